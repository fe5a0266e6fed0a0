#include "platform/file_copy.h"

#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/wide.h"

namespace voq {
namespace {

std::string Failure(std::string_view call, std::string_view from, std::string_view to, DWORD code) {
  return "[" + std::string(call) + " failed][from=" + std::string(from) +
         "][to=" + std::string(to) + "][error=" + std::to_string(code) + " " +
         SystemErrorText(code) + "]";
}

DWORD Attributes(std::string_view path) { return ::GetFileAttributesW(Wide(path).c_str()); }

bool IsReadOnlyFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The temporary copy of a read-only source is read-only too, and DeleteFileW refuses it.
void RemoveTemp(const std::string& temp) {
  DWORD attributes = Attributes(temp);
  if (IsReadOnlyFile(attributes)) {
    ::SetFileAttributesW(Wide(temp).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  DeleteFilePath(temp);
}

// Puts the temporary copy in place: ERROR_SUCCESS, or the code of the failed call.
// Windows' move refuses to replace a read-only file. The shell's copy, told to ask nothing,
// replaces it, and the copy takes the source's attributes: the target loses its read-only
// mark for the move, and gets it back when the move fails all the same.
DWORD MoveIntoPlace(const std::string& temp, std::string_view target, PlaceFile place) {
  if (place(temp, target)) return ERROR_SUCCESS;
  const DWORD code = ::GetLastError();
  const DWORD attributes = Attributes(target);
  if (!IsReadOnlyFile(attributes)) return code;
  const std::wstring wide_target = Wide(target);
  if (!::SetFileAttributesW(wide_target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
    return code;
  }
  if (place(temp, target)) return ERROR_SUCCESS;
  const DWORD retry = ::GetLastError();
  ::SetFileAttributesW(wide_target.c_str(), attributes);
  return retry;
}

}  // namespace

bool MakeFolderPath(std::string_view folder) {
  while (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  if (folder.empty() || FolderExists(folder)) return !folder.empty();
  size_t slash = folder.rfind('\\');
  // A drive ("C:") or a share's server cannot be made; its folders can.
  if (slash != std::string_view::npos) MakeFolderPath(folder.substr(0, slash));
  return CreateFolder(folder);
}

CopyOutcome CopyFileReplacing(std::string_view source, std::string_view target, PlaceFile place) {
  CopyOutcome outcome;
  size_t slash = target.rfind('\\');
  if (slash != std::string_view::npos) MakeFolderPath(target.substr(0, slash));
  const std::string temp = std::string(target) + ".voqtmp";
  RemoveTemp(temp);  // one left by a copy that was cut off
  if (!::CopyFileW(Wide(source).c_str(), Wide(temp).c_str(), FALSE)) {
    outcome.error = Failure("CopyFileW", source, temp, ::GetLastError());
    RemoveTemp(temp);
    return outcome;
  }
  auto size = FileSize(temp);
  if (!size) {
    outcome.error = Failure("GetFileAttributesExW", source, temp, ::GetLastError());
    RemoveTemp(temp);
    return outcome;
  }
  if (DWORD code = MoveIntoPlace(temp, target, place); code != ERROR_SUCCESS) {
    outcome.error = Failure("MoveFileExW", temp, target, code);
    RemoveTemp(temp);
    return outcome;
  }
  outcome.copied = true;
  outcome.bytes = *size;
  return outcome;
}

uint64_t CopyFileInto(std::string_view source, std::string_view target) {
  CopyOutcome outcome = CopyFileReplacing(source, target);
  return outcome.copied ? outcome.bytes : 0;
}

}  // namespace voq
