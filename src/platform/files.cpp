#include "platform/files.h"

#include <windows.h>

#include "platform/unique_handle.h"
#include "platform/wide.h"

namespace voq {
namespace {

// The volume's serial number and the file's number on it. The file is opened for no access
// at all, so no other program's sharing keeps it from being identified.
std::optional<BY_HANDLE_FILE_INFORMATION> Identity(std::string_view path) {
  UniqueFile file(::CreateFileW(Wide(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !::GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  return info;
}

// The full path, or the path itself when it has none. Wine's ReplaceFileW takes the folder for
// its temporary name from the path and fails on a bare file name (ERROR_DIRECTORY).
std::wstring FullPath(std::string_view path) {
  std::wstring wide = Wide(path);
  DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return wide;
  full.resize(got);
  return full;
}

}  // namespace

bool FileExists(std::string_view path) {
  DWORD a = ::GetFileAttributesW(Wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(std::string_view path) {
  DWORD a = ::GetFileAttributesW(Wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFilePath(std::string_view path) { return ::DeleteFileW(Wide(path).c_str()) != 0; }

bool RenameFile(std::string_view from, std::string_view to) {
  return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0) != 0;
}

bool MoveReplacing(std::string_view from, std::string_view to) {
  return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool ReplaceExisting(std::string_view target, std::string_view replacement) {
  // A merge that fails (no WRITE_DAC on a network share, a file system without ACLs or named
  // streams) is ignored: the file's new bytes matter more than its metadata, and refusing the
  // save there would lose what a plain move kept. Write-through is not supported by the call.
  return ::ReplaceFileW(FullPath(target).c_str(), FullPath(replacement).c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
}

bool CreateFolder(std::string_view path) {
  if (::CreateDirectoryW(Wide(path).c_str(), nullptr)) return true;
  return FolderExists(path);
}

bool RemoveEmptyFolder(std::string_view path) {
  return ::RemoveDirectoryW(Wide(path).c_str()) != 0;
}

bool SameFile(std::string_view a, std::string_view b) {
  auto first = Identity(a);
  if (!first) return false;
  auto second = Identity(b);
  return second && first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
         first->nFileIndexHigh == second->nFileIndexHigh &&
         first->nFileIndexLow == second->nFileIndexLow;
}

std::optional<uint64_t> FileSize(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string CurrentFolder() {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(std::size(buf)), buf);
  if (n == 0 || n >= std::size(buf)) return std::string();
  return Narrow(std::wstring_view(buf, n));
}

bool SetCurrentFolder(std::string_view path) {
  return ::SetCurrentDirectoryW(Wide(path).c_str()) != 0;
}

std::string ExecutablePath() {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = ::GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
  if (n == 0 || n >= std::size(buf)) return std::string();
  return Narrow(std::wstring_view(buf, n));
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* buf = nullptr;
  DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text;
  if (n && buf) text = Narrow(std::wstring_view(buf, n));
  if (buf) ::LocalFree(buf);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace voq
