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
  if (result == 0) return 0;
  // Logged in every mode: an automatic run shows no error display. A path the shell cannot
  // take never reaches it, nor its error display.
  const char* call = result == ERROR_FILENAME_EXCED_RANGE ? "[path too long for SHFileOperationW]"
                                                          : "[SHFileOperationW failed]";
  LOGFILE(kLogFileName,
          {"Kopiranje nije uspjelo " + std::string(from) + "->" + std::string(to) + " " + call +
           "[error=" + std::to_string(result) + " " + ShellCopyErrorText(result) + "]"});
  return result;
}

StepEnd RunInstallStep(std::string_view source, std::string_view target, TableRefreshes& tables) {
  switch (HookOf(source)) {
    case EntryHook::kSelfUpdate:
      return SelfUpdate(source, target);
    case EntryHook::kQenTables:
      return RefreshTable(QenTables(), source, target, tables) ? StepEnd::kGoOn : StepEnd::kFailed;
    case EntryHook::kWexloTables:
      return RefreshTable(WexloTables(), source, target, tables) ? StepEnd::kGoOn
                                                                 : StepEnd::kFailed;
    case EntryHook::kNone:
      break;
  }
  return StepEnd::kGoOn;
}

// Outside an installation run: a backup it makes is a run's of its own.
void INSTALLUPDATE(std::string_view cSource, std::string_view cTarget) {
  TableRefreshes tables;
  RunInstallStep(cSource, cTarget, tables);
}

}  // namespace voq
