#pragma once
// One long operation at a time. The update check, an installer run, the preparation request
// and the folder scan let the window's events run at their pending-message points; the roads
// into another operation (the main window's buttons and keys, the settings dialog's buttons)
// go through UnlessBusy, so that such an event does nothing until the operation has ended.
#include "gui/gui.h"

namespace voq {

// Marks the program busy for as long as it lives. At its end the program is as busy as it
// found it: an operation started inside another (the installer's rescan and report-only
// check, the preparation request's two checks) leaves the outer one marked.
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool outer_;
};

// True while a long operation runs.
bool OperationRunning();

// `action` behind the guard: it runs only when no long operation runs, and otherwise the
// event does nothing.
gui::Handler UnlessBusy(gui::Handler action);

}  // namespace voq
