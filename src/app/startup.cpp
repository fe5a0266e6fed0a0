#include "app/startup.h"

#include "app/main_window.h"
#include "app/settings_loader.h"
#include "common/text.h"
#include "gui/gui.h"
#include "install/install.h"
#include "platform/single_instance.h"
#include "server/server.h"
#include "shell/shell.h"

namespace voq {
namespace {

bool IsAutomaticArgument(const std::string& argument) {
  std::string upper = Upper(argument);
  return upper == "START" || upper == "/START";
}

// Runs once, inside the opening of "Win", after it is shown and before its message loop.
void OnOpenMainWindow() {
  // Settings, client number (asked for when missing), version-list header, folder scan.
  LoadSettingsAtStart();
  if (LSTART) AUTOUPDATE();
}

}  // namespace

int MAIN(const std::string& first_argument) {
  ResetGlobals();
  // The texts, the date format ("dd.mm.yy") and the Enter-key rule are those of the kit and
  // of the text rules; there is nothing to select at run time.
  if (AnotherInstanceRuns()) {
    gui::MsgStop("Program je već pokrenut");
    return 0;
  }
  if (IsAutomaticArgument(first_argument)) {
    LSTART = true;
  } else if (!IsEmptyText(first_argument)) {
    gui::MsgBox("VOQUPD START za automatsko pokretanje.");
  }
  DefineMainWindow();
  gui::Window& win = gui::GetWindow(kMainWindowName);
  win.SetOnOpen(OnOpenMainWindow);
  win.SetOnRelease(IZLAZ);
  LOGFILE(kLogFileName, {"Start programa"});
  win.Centre();
  win.Activate();  // returns never: releasing "Win" ends the process
  return 0;
}

void AUTOUPDATE() {
  YEBUPDATE(true);
  INSTALIRAJ();
  gui::GetWindow(kMainWindowName).Release();
}

void IZLAZ() { LOGFILE(kLogFileName, {"Izlaz iz programa."}); }

}  // namespace voq
