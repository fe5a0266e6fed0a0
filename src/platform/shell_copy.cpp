#include "platform/shell_copy.h"

#include <shellapi.h>

#include <optional>
#include <string>

#include "platform/wide.h"

namespace voq {
namespace {

// The shell takes full paths only (a relative one depends on its own idea of the current
// folder), each ended by two zero characters, and none of MAX_PATH characters or more.
std::optional<std::wstring> ShellPath(std::string_view path) {
  std::wstring wide = Wide(path);
  DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n > 0) {
    std::wstring full(n, L'\0');
    DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (got > 0 && got < n) wide.assign(full.data(), got);
  }
  if (wide.size() >= MAX_PATH) return std::nullopt;
  wide.push_back(L'\0');
  return wide;
}

}  // namespace

int ShellCopyFile(HWND owner, std::string_view from, std::string_view to, bool quiet) {
  std::optional<std::wstring> source = ShellPath(from);
  std::optional<std::wstring> target = ShellPath(to);
  if (!source || !target) return ERROR_FILENAME_EXCED_RANGE;
  SHFILEOPSTRUCTW op{};
  op.hwnd = owner;
  op.wFunc = FO_COPY;
  op.pFrom = source->c_str();
  op.pTo = target->c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
  if (quiet) op.fFlags |= FOF_SILENT | FOF_NOERRORUI;
  int result = ::SHFileOperationW(&op);
  if (result == 0 && op.fAnyOperationsAborted) result = ERROR_CANCELLED;
  return result;
}

}  // namespace voq
