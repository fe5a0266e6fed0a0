/*
 * Copies one file through SHFileOperationW. Both paths are first made full, checked against
 * MAX_PATH and ended by two zero characters. A cancelled copy is turned into ERROR_CANCELLED, and
 * ShellCopyErrorText names a result from the shell's own codes, or else from the system's text.
 */
#include "platform/shell_copy.h"

#include <shellapi.h>

#include <optional>
#include <string>

#include "platform/files.h"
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
    // When either call fails, or the second one needs more room than the first reported, the path
    // goes on as it was given.
    if (got > 0 && got < n) wide.assign(full.data(), got);
  }
  // A full path of 260 characters, which equals MAX_PATH, is refused; one of 259 passes.
  if (wide.size() >= MAX_PATH) return std::nullopt;
  // The string already ends in one zero character, and this second one ends the shell's list after
  // its single path.
  wide.push_back(L'\0');
  return wide;
}

// The shell's own result codes, as its documentation names them.
struct ShellCode {
  int code;
  const char* name;
};
constexpr ShellCode kShellCodes[] = {
    {0x71, "DE_SAMEFILE"},        {0x72, "DE_MANYSRC1DEST"},     {0x73, "DE_DIFFDIR"},
    {0x74, "DE_ROOTDIR"},         {0x75, "DE_OPCANCELLED"},      {0x76, "DE_DESTSUBTREE"},
    {0x78, "DE_ACCESSDENIEDSRC"}, {0x79, "DE_PATHTOODEEP"},      {0x7A, "DE_MANYDEST"},
    {0x7C, "DE_INVALIDFILES"},    {0x7D, "DE_DESTSAMETREE"},     {0x7E, "DE_FLDDESTISFILE"},
    {0x80, "DE_FILEDESTISFLD"},   {0x81, "DE_FILENAMETOOLONG"},  {0x82, "DE_DEST_IS_CDROM"},
    {0x83, "DE_DEST_IS_DVD"},     {0x84, "DE_DEST_IS_CDRECORD"}, {0x85, "DE_FILE_TOO_LARGE"},
    {0x86, "DE_SRC_IS_CDROM"},    {0x87, "DE_SRC_IS_DVD"},       {0x88, "DE_SRC_IS_CDRECORD"},
    {0x402, "an unknown error"},  {0x10000, "ERRORONDEST"},
};

}  // namespace

std::string ShellCopyErrorText(int result) {
  // A result that matches one of the table's codes gets its name; any other result goes to the
  // system's text.
  for (const ShellCode& c : kShellCodes) {
    if (c.code == result) return std::string("shell code ") + c.name;
  }
  return SystemErrorText(static_cast<unsigned long>(result));
}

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
  // The shell can return 0 even though the user stopped the copy, so the aborted flag is checked
  // too.
  if (result == 0 && op.fAnyOperationsAborted) result = ERROR_CANCELLED;
  return result;
}

}  // namespace voq
