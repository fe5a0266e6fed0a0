#pragma once
// Profile files on disk, opened the way the GUI kit's profile helpers open them: a missing
// file is created empty; a file that can be neither opened nor created shows the box
// "Error opening a file INI. DOS ERROR: " with the error number, then reads as "" and takes
// no writes. The whole file is read at the opening and written back whole at the close: the
// new text goes to a file beside it, is flushed to the disk and only then replaces the old
// file, whose attributes and permissions (a hidden mark, an administrator's ACL) it keeps; a
// write that fails halfway, or a power cut, leaves the old file as it was.
#include <string>
#include <string_view>

namespace voq {

class ProfileFile {
 public:
  explicit ProfileFile(std::string_view path);
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;
  ~ProfileFile();

  bool Opened() const { return opened_; }
  const std::string& Text() const { return text_; }
  std::string Get(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Replaces the whole text (kept until the close).
  void SetText(std::string text);
  // Writes the changes back. False when they could not be written (a read-only file, one
  // that another program holds open without letting others replace it); nothing is reported,
  // and Error() gives the system's error number.
  bool Close();
  // The system's error number of the failed opening or close; 0 when nothing failed.
  unsigned long Error() const { return error_; }

 private:
  std::string path_;
  std::string text_;
  bool opened_ = false;
  bool changed_ = false;
  unsigned long error_ = 0;
};

// The text of the box shown when a profile file cannot be opened: the error number
// right-aligned in two characters.
std::string ProfileOpenErrorText(unsigned long error);
// Shows that box (title "Information").
void ShowProfileOpenError(unsigned long error);

// One value of a profile file, read afresh (the file is created empty when missing).
std::string ReadProfileEntry(std::string_view file, std::string_view section, std::string_view key);
// One value written into a profile file; false when it could not be written.
bool WriteProfileEntry(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view value);

}  // namespace voq
