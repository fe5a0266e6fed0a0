#include "gui/gui.h"
#include "install/install.h"
#include "install/install_rules.h"
#include "install/install_steps.h"
#include "platform/shell_copy.h"
#include "shell/shell.h"

namespace voq {

int CopyIntoPlace(std::string_view from, std::string_view to) {
  HWND owner =
      gui::WindowExists(kMainWindowName) ? gui::GetWindow(kMainWindowName).Hwnd() : nullptr;
  return ShellCopyFile(owner, from, to, LSTART);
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
