/*
 * Sends every ShellOpen request to a test hook when one is set, and otherwise to ShellExecuteW;
 * ShellStart always goes to the shell.
 */
#include "platform/shell_open.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "platform/wide.h"

namespace voq {
namespace {

// This is a function-local static, so the hook exists before its first use and starts out empty.
ShellOpener& TestOpener() {
  static ShellOpener opener;
  return opener;
}

}  // namespace

void ShellOpen(std::string_view target, int show_command) {
  if (TestOpener()) {
    TestOpener()(target, show_command);
    return;
  }
  std::wstring wide = Wide(target);
  ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, show_command);
}

void ShellStart(std::string_view file, int show_command) {
  std::wstring wide = Wide(file);
  ::ShellExecuteW(::GetActiveWindow(), nullptr, wide.c_str(), nullptr, nullptr, show_command);
}

void SetShellOpenerForTests(ShellOpener opener) { TestOpener() = std::move(opener); }

}  // namespace voq
