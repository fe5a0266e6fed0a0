#include "platform/files.h"

#include <windows.h>

#include "common/whole_file_text.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"

namespace voq {

bool FileExists(std::string_view path) {
  DWORD a = ::GetFileAttributesW(Wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(std::string_view path) {
  DWORD a = ::GetFileAttributesW(Wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
  UniqueFile f(::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(f.Get(), &size)) return std::nullopt;
  std::string bytes;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(f.Get(), bytes.data() + done, chunk, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

namespace {

bool WriteAll(HANDLE h, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(h, bytes.data() + done, chunk, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

}  // namespace

bool WriteFileBytes(std::string_view path, std::string_view bytes) {
  std::string temp = std::string(path) + ".part";
  {
    UniqueFile f(::CreateFileW(Wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return false;
    if (!WriteAll(f.Get(), bytes)) {
      f.Reset();
      DeleteFilePath(temp);
      return false;
    }
  }
  if (!MoveReplacing(temp, path)) {
    DeleteFilePath(temp);
    return false;
  }
  return true;
}

std::string ReadWholeText(std::string_view path) {
  auto bytes = ReadFileBytes(path);
  return bytes ? WithoutEndByte(*bytes) : std::string();
}

bool WriteWholeText(std::string_view path, std::string_view text) {
  return WriteFileBytes(path, WithEndByte(text));
}

bool DeleteFilePath(std::string_view path) { return ::DeleteFileW(Wide(path).c_str()) != 0; }

bool RenameFile(std::string_view from, std::string_view to) {
  return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0) != 0;
}

bool MoveReplacing(std::string_view from, std::string_view to) {
  return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool CreateFolder(std::string_view path) {
  if (::CreateDirectoryW(Wide(path).c_str(), nullptr)) return true;
  return FolderExists(path);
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
