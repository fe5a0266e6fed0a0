#include <string>

#include "gui/gui.h"
#include "install/install.h"
#include "install/install_rules.h"
#include "install/install_steps.h"
#include "platform/files.h"
#include "platform/shell_copy.h"
#include "shell/shell.h"

namespace voq {

int CopyIntoPlace(std::string_view from, std::string_view to) {
  HWND owner =
      gui::WindowExists(kMainWindowName) ? gui::GetWindow(kMainWindowName).Hwnd() : nullptr;
  int result = ShellCopyFile(owner, from, to, LSTART);
  // A path the shell cannot take never reaches it, nor its error display: the log says why.
  if (result == ERROR_FILENAME_EXCED_RANGE) {
    LOGFILE(kLogFileName, {"Kopiranje nije uspjelo " + std::string(from) + "->" + std::string(to) +
                           " [path too long for SHFileOperationW][error=" + std::to_string(result) +
                           " " + SystemErrorText(result) + "]"});
  }
  return result;
}

StepEnd RunInstallStep(std::string_view source, std::string_view target) {
  switch (HookOf(source)) {
    case EntryHook::kSelfUpdate:
      return SelfUpdate(source, target);
    case EntryHook::kQenTables:
      RefreshTable(QenTables(), source, target);
      break;
    case EntryHook::kWexloTables:
      RefreshTable(WexloTables(), source, target);
      break;
    case EntryHook::kNone:
      break;
  }
  return StepEnd::kGoOn;
}

void INSTALLUPDATE(std::string_view cSource, std::string_view cTarget) {
  RunInstallStep(cSource, cTarget);
}

}  // namespace voq
