/*
 * Opens profile files as ProfileFile objects: the whole file is read in the constructor, values
 * are read and changed in memory, and the text is written back only by Close, which the destructor
 * also calls. After a failed opening the error box is shown and the object stays closed, so Set
 * and SetText do nothing and Close answers false.
 */
#include "shell/settings_file.h"

#include <windows.h>

#include <optional>

#include "common/profile.h"
#include "gui/boxes.h"
#include "platform/file.h"
#include "platform/files.h"

namespace voq {

std::string ProfileOpenErrorText(unsigned long error) {
  std::string number = std::to_string(error);
  // Pads to two characters: error 5 gives " 5", while 32 or 123 stay as they are.
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return "Error opening a file INI. DOS ERROR: " + number;
}

void ShowProfileOpenError(unsigned long error) { gui::MsgInfo(ProfileOpenErrorText(error)); }

ProfileFile::ProfileFile(std::string_view path) : path_(path) {
  // A missing file is created new, and an existing one is only opened for reading; the write-back
  // goes through WriteFileBytes at the close.
  auto f = FileExists(path)
               ? File::OpenForReading(path, FileShare::kReadWrite)
               : File::OpenForUpdate(path, FileCreation::kCreateNew, FileShare::kReadWrite);
  std::optional<std::string> bytes;
  if (f) bytes = f->ReadToEnd();
  // A file that cannot be read whole is not written either: a write would lose its rest.
  if (!bytes) {
    error_ = ::GetLastError();
    ShowProfileOpenError(error_);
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

// The replacement refuses a read-only file, as a write in place would.
bool ProfileFile::Close() {
  // With nothing changed this reports whether the opening succeeded, so a failed opening still
  // answers false without a write.
  if (!changed_) return opened_;
  // Cleared before the write, so a failed write is not tried again by the destructor's Close.
  changed_ = false;
  if (WriteFileBytes(path_, text_)) return true;
  error_ = ::GetLastError();
  return false;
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
