/*
 * Shows two modal notice windows, each with a flat "Button_1" that releases it and a one-second
 * timer whose tick runs CountDown. Both share the single counter UKVRIJEME: each opening sets it
 * to 90, and each tick lowers it by one and writes it into the button caption. At zero the window
 * is released and the counter is set back to 90. IMALINOVO shows nothing when the download fails,
 * and it keeps the package-list window's timer off for the whole call.
 */
#include "app/notice_windows.h"

#include <windows.h>

#include <string>

#include "gui/gui.h"
#include "platform/file.h"
#include "server/server.h"
#include "shell/shell.h"

namespace voq {

int UKVRIJEME = 90;

namespace {

constexpr int kCountdownSeconds = 90;
constexpr std::string_view kNewsWindow = "novo";
constexpr std::string_view kNoticeWindow = "Obavijest";
constexpr std::string_view kNewsFile = "voqupd\\novo.txt";
constexpr gui::Rect kNewsButton{200, 400, 107, 24};
constexpr gui::Rect kNoticeButton{120, 90, 107, 24};

// The timer the news window stops while it is shown: that of the package-list window, when
// that window exists.
void PackageListTimer(bool on) {
  // The check keeps GetWindow from being asked for a window that was never defined.
  if (!gui::WindowExists(kPackageListWindowName)) return;
  gui::Timer& t = gui::GetWindow(kPackageListWindowName).GetTimer("timer_10");
  on ? t.Enable() : t.Disable();
}

gui::Window& DefineNoticeWindow(std::string_view name, std::string title, int width, int height) {
  return gui::DefineWindow({.name = std::string(name),
                            .title = std::move(title),
                            .at = {0, 0, width, height},
                            .kind = gui::WindowKind::kModal});
}

// GCC 12 warns of an uninitialized std::string member of this designated-initializer
// temporary on its exception clean-up path: a known false positive of that compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void AddOkButton(gui::Window& w, const gui::Rect& at, std::string caption) {
  // The name is copied into the click handler, which runs after this function has returned and
  // finds the window again by name when clicked.
  const std::string name = w.Name();
  w.AddButton({.name = "Button_1",
               .at = at,
               .caption = std::move(caption),
               .flat = true,
               .on_click = [name] { gui::GetWindow(name).Release(); }});
}
#pragma GCC diagnostic pop

void ShowAndWait(gui::Window& w) {
  w.Centre();
  w.Activate();
}

// One second of the count-down of the window `name`.
void CountDown(std::string_view name) {
  gui::Window& w = gui::GetWindow(name);
  // Example: from 90, the first tick shows "OK [89]", and the ninetieth shows "OK [0]" and
  // releases the window.
  --UKVRIJEME;
  w.GetButton("Button_1").SetCaption("OK [" + std::to_string(UKVRIJEME) + "]");
  if (UKVRIJEME <= 0) {
    w.Release();
    UKVRIJEME = kCountdownSeconds;
  }
}

}  // namespace

void IMALINOVO() {
  PackageListTimer(false);
  // This is set before the download, so a count left by an earlier window cannot shorten this one.
  UKVRIJEME = kCountdownSeconds;
  if (DOWNLOAD("NOVO.TXT")) {
    const std::string news = ReadWholeText(kNewsFile);
    gui::Window& w = DefineNoticeWindow(kNewsWindow, "VOQ nova verzija programa", 480, 460);
    w.AddEditBox({.name = "edit_1", .at = {10, 20, 450, 350}, .value = news, .read_only = true});
    AddOkButton(w, kNewsButton, "&OK");
    w.AddTimer({.name = "timer_2", .interval_ms = 1000, .on_tick = NOVOOK});
    ShowAndWait(w);
  }
  // This runs whether or not the download succeeded, and only after ShowAndWait has returned.
  PackageListTimer(true);
}

void NOVOOK() { CountDown(kNewsWindow); }

void OBAVIJEST(std::string_view cText) {
  UKVRIJEME = kCountdownSeconds;
  gui::Window& w = DefineNoticeWindow(kNoticeWindow, "VOQ", 360, 160);
  w.AddLabel({.name = "lab_1",
              .at = {10, 20, 340, 24},
              .text = std::string(cText),
              .align = gui::Align::kCenter});
  // The news button starts as plain "&OK" and this one with the full count; the first tick
  // replaces either caption.
  AddOkButton(w, kNoticeButton, "&OK [" + std::to_string(kCountdownSeconds) + "]");
  w.AddTimer({.name = "timer_ob", .interval_ms = 1000, .on_tick = OBAVOK});
  ShowAndWait(w);
}

void OBAVOK() { CountDown(kNoticeWindow); }

void PROCESSNOTIFY() {
  gui::Window& win = gui::GetWindow(kMainWindowName);
  ::ShowWindow(win.Hwnd(), SW_RESTORE);
  win.Show();
  ::SetFocus(win.Hwnd());
}

}  // namespace voq
