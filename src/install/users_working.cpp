// The users-are-working warning "Win_6": a program that cannot be installed because its
// users are working in it, a new try on request and by itself every ten seconds.
#include <string>

#include "gui/gui.h"
#include "install/install.h"
#include "shell/shell.h"

namespace voq {
namespace {

// The settings dialog's folder-entry window has the same name; only one of the two can
// exist at a time.
constexpr std::string_view kWarningWindow = "Win_6";
constexpr int kRetrySeconds = 10;
const gui::FontSpec kLabelFont{.face = "MS Sans Serif", .points = 9, .bold = true};

// The warning itself, not the folder-entry window of the same name.
bool WarningShown() {
  return gui::WindowExists(kWarningWindow) && gui::GetWindow(kWarningWindow).HasControl("Tim1");
}

// GCC 12 warns of an uninitialized std::string member of this designated-initializer
// temporary on its exception clean-up path: a known false positive of that compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void DefineWarning(const std::string& file) {
  gui::Window& w = gui::DefineWindow({.name = std::string(kWarningWindow),
                                      .title = "Upozorenje!",
                                      .at = {0, 0, 440, 200},
                                      .kind = gui::WindowKind::kModal});
  w.AddLabel({.name = "Label_3",
              .at = {20, 50, 350, 60},
              .text = "Program " + file +
                      "\r\nnije moguće instalirati jer korisnici rade. Završite rad u programu i "
                      "kliknite 'Pokušaj ponovo'",
              .font = kLabelFont,
              .align = gui::Align::kCenter});
  w.AddButton({.name = "Button_1",
               .at = {45, 100, 160, 40},
               .caption = "Pokušaj ponovo",
               .flat = true,
               .on_click = [file] {
                 if (POKUSAJ(file)) gui::GetWindow(kWarningWindow).Release();
               }});
  w.AddButton({.name = "Button_2",
               .at = {220, 100, 100, 40},
               .caption = "Odustani",
               .flat = true,
               .on_click = [] {
                 if (ODUSTANI()) gui::GetWindow(kWarningWindow).Release();
               }});
  w.AddTimer({.name = "Tim1", .interval_ms = 1000, .on_tick = [file] { BROJAC(file); }});
}
#pragma GCC diagnostic pop

}  // namespace

bool UPOZORI(std::string_view cFile) {
  if (!FAJLOTVOREN(cFile)) return true;
  // While the folder-entry window is open the warning cannot be shown.
  if (gui::WindowExists(kWarningWindow)) return false;
  DefineWarning(std::string(cFile));
  gui::Window& w = gui::GetWindow(kWarningWindow);
  w.Centre();
  w.Activate();
  return false;
}

void BROJAC(std::string_view cFile) {
  if (--nRetryCountdown <= 0) {
    nRetryCountdown = kRetrySeconds;
    // A try that finds the program free closes the window, as "Pokušaj ponovo" does.
    if (POKUSAJ(cFile) && WarningShown()) {
      gui::GetWindow(kWarningWindow).Release();
      return;
    }
  }
  if (WarningShown()) {
    gui::GetWindow(kWarningWindow)
        .GetButton("Button_1")
        .SetCaption("Pokušaj ponovo (" + std::to_string(nRetryCountdown) + ")");
  }
  gui::DoEvents();
}

bool POKUSAJ(std::string_view cFile) {
  if (!FAJLOTVOREN(cFile)) return true;
  if (WarningShown()) gui::GetWindow(kWarningWindow).GetTimer("Tim1").Enable();
  nRetryCountdown = kRetrySeconds;
  return false;
}

bool ODUSTANI() { return true; }

}  // namespace voq
