/*
 * Looks up the main window by name on each call, then stops the count-down's timer, caption and
 * tick count together.
 */
#include "shell/countdown.h"

#include "gui/gui.h"
#include "shell/globals.h"
#include "shell/window_names.h"

namespace voq {

void StopInstallCountdown() {
  gui::Window& win = gui::GetWindow(kMainWindowName);
  win.GetTimer("brojac").Disable();
  win.GetButton("instaliraj").SetCaption("Instaliraj");
  nInstallTicks = 0;
}

}  // namespace voq
