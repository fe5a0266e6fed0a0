#pragma once
// The profile (INI) format of the settings and deployment files, on Windows-1250 bytes, read
// and edited in memory by the rules of the Windows profile functions: section and key names
// match without regard to case, only the first section of a name is searched and the first
// key of a name in it counts, a value loses the white space around it and one pair of
// matching quotation marks ('...' or "..."), a line without "=" is a key without a value.
#include <optional>
#include <string>
#include <string_view>

namespace voq {

// The value of `key` in `section`, or nullopt when the section or the key is missing.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);
// The same, with a missing section or key read as "".
std::string ProfileValue(std::string_view text, std::string_view section, std::string_view key);

// The text with `key` of `section` set to `value`: the value is replaced where the key
// stands, or the key is added after the last line of the section, or the section with the
// key is added at the end of the text. Every other byte stays as it was. New lines end in
// CR LF; an empty value is written as the key and "=". A value cannot hold a line break:
// it is written up to its first CR or LF.
std::string WithProfileValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value);

}  // namespace voq
