#pragma once
// The Windows shell's "open" operation: a web address opens in the default browser; and the
// start of a file by its default action: a batch file runs in a console window of its own.
#include <functional>
#include <string_view>

namespace voq {

// Asks the shell to open `target` with the verb "open", no owner window, no parameters and no
// working folder, shown with `show_command` (SW_*). Its result is not examined and nothing
// waits for the program that opens it.
void ShellOpen(std::string_view target, int show_command);

// Asks the shell to start `file` with its default action (no verb), owned by the active
// window, with no parameters and no working folder (the process's current folder), shown with
// `show_command`. Its result is not examined and nothing waits for what it starts.
void ShellStart(std::string_view file, int show_command);

// Tests: `opener` receives every request instead of the shell (nullptr puts the shell back).
using ShellOpener = std::function<void(std::string_view target, int show_command)>;
void SetShellOpenerForTests(ShellOpener opener);

}  // namespace voq
