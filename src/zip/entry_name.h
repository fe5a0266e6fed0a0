#pragma once
// Entry names: how they are stored (Windows-1250 bytes, or UTF-8 when the entry says so) and
// which of them may become a file name.
#include <optional>
#include <string>
#include <string_view>

namespace voq {

// UTF-8 bytes as Windows-1250; what Windows-1250 cannot hold, or a broken sequence, is '?'.
std::string Cp1250FromUtf8(std::string_view utf8);
std::string Utf8FromCp1250(std::string_view cp1250);

// The stored name after its last "/" or "\".
std::string_view ZipBareName(std::string_view stored);

// A plain file name: not empty, without "/", "\", "..", ":" (so no drive letter either), and
// not ending in a dot or a blank (Windows would open it under another name). The installer
// refuses packages with entries that are not plain.
bool IsPlainZipName(std::string_view stored);

// The file name under which an entry may be written into a folder: its bare name, unless that
// could name something other than a file in that folder (empty, "." or "..", or a name that
// Windows trims to nothing, a ":" (drive or stream), a control byte, a character Windows
// refuses in file names ("*", "?", quote, "<", ">", "|"), or a device name such as "CON" or
// "nul.txt"); then nothing.
std::optional<std::string> ZipWritableName(std::string_view stored);

}  // namespace voq
