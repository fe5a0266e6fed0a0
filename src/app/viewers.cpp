/*
 * Two modal, sizable text viewers, each one edit box "edit1" that follows the window's size and
 * takes the keyboard focus as the window opens. The log viewer first checks that the log exists
 * and is placed at the main window's left edge, 80 pixels below its top. The version-list viewer
 * is centred, closes on Esc and shows an empty box for a missing list.
 */
#include "app/viewers.h"

#include <windows.h>

#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "shell/shell.h"

namespace voq {
namespace {

// The keys (PgDn, the arrows, what is typed) reach the text from the start, without a click.
void FocusTextOnOpen(gui::Window& viewer) {
  // The handler keeps a reference to the window, so the window must still be defined when its
  // opening runs.
  viewer.SetOnOpen([&viewer] { viewer.GetEditBox("edit1").SetFocus(); });
}

}  // namespace

void POKAZILOG() {
  // The position is taken from the main window as it stands when the key is pressed.
  gui::Rect main = gui::GetWindow(kMainWindowName).OuterRect();
  if (!FileExists(kLogFileName)) {
    gui::MsgBox("Log nije pronađen!");
    return;
  }
  std::string log = ReadWholeText(kLogFileName);
  gui::Window& viewer = gui::DefineWindow({.name = "winlog",
                                           .title = "Pregled update.log datoteke",
                                           .at = {main.left, main.top + 80, 840, 340},
                                           .kind = gui::WindowKind::kModal,
                                           .sizable = true});
  viewer.AddEditBox(
      {.name = "edit1", .at = {20, 10, 800, 280}, .value = log, .follows_window = true});
  FocusTextOnOpen(viewer);
  viewer.Activate();
}

void POKAZITXT() {
  gui::Window& viewer = gui::DefineWindow({.name = "Win_e",
                                           .title = "Pregled 'VERZIJE.TXT'",
                                           .at = {0, 0, 800, 600},
                                           .kind = gui::WindowKind::kModal,
                                           .sizable = true});
  viewer.AddEditBox({.name = "edit1", .at = {30, 30, 700, 500}, .follows_window = true});
  viewer.AddHotKey(0, VK_ESCAPE, [&viewer] { viewer.Release(); });
  // No existence test: a missing list shows an empty box.
  viewer.GetEditBox("edit1").SetValue(ReadWholeText(kVersionListFileName));
  FocusTextOnOpen(viewer);
  viewer.Centre();
  viewer.Activate();
}

}  // namespace voq
