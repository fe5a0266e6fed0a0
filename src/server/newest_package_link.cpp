// The newest updater package, opened in the web browser, which then fetches it.
#include "platform/shell_open.h"
#include "server/server.h"
#include "shell/shell.h"

namespace voq {

void YEBZADNJA() {
  // Show command 0: the shell's answer is not looked at, and the browser shows itself.
  ShellOpen(NewestPackageAddress(), 0);
}

}  // namespace voq
