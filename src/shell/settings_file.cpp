#include "shell/settings_file.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "common/profile.h"
#include "gui/boxes.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"

namespace voq {
namespace {

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::optional<std::string> ReadAll(HANDLE file) {
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

// Rewritten in place, as the profile functions do, so that the file keeps its attributes
// and a read-only file refuses the write.
bool WriteInPlace(std::string_view path, std::string_view bytes) {
  UniqueFile f(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, kShareReadWrite, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!::WriteFile(f.Get(), bytes.data() + done, chunk, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return ::SetEndOfFile(f.Get()) != FALSE;
}

}  // namespace

std::string ProfileOpenErrorText(unsigned long error) {
  std::string number = std::to_string(error);
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return "Error opening a file INI. DOS ERROR: " + number;
}

ProfileFile::ProfileFile(std::string_view path) : path_(path) {
  std::wstring wide = Wide(path);
  UniqueFile f(FileExists(path)
                   ? ::CreateFileW(wide.c_str(), GENERIC_READ, kShareReadWrite, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                   : ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareReadWrite,
                                   nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::optional<std::string> bytes;
  if (f) bytes = ReadAll(f.Get());
  // A file that cannot be read whole is not written either: a write would lose its rest.
  if (!bytes) {
    gui::MsgInfo(ProfileOpenErrorText(::GetLastError()));
    return;
  }
  opened_ = true;
  text_ = std::move(*bytes);
}

ProfileFile::~ProfileFile() { Close(); }

std::string ProfileFile::Get(std::string_view section, std::string_view key) const {
  return ProfileValue(text_, section, key);
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  SetText(WithProfileValue(text_, section, key, value));
}

void ProfileFile::SetText(std::string text) {
  if (!opened_) return;
  text_ = std::move(text);
  changed_ = true;
}

bool ProfileFile::Close() {
  if (!changed_) return opened_;
  changed_ = false;
  return WriteInPlace(path_, text_);
}

std::string ReadProfileEntry(std::string_view file, std::string_view section,
                             std::string_view key) {
  return ProfileFile(file).Get(section, key);
}

bool WriteProfileEntry(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view value) {
  ProfileFile f(file);
  f.Set(section, key, value);
  return f.Close();
}

}  // namespace voq
