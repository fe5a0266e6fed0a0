#pragma once
// String entries of a file's Win32 version resource.
#include <string>
#include <string_view>

namespace voq {

// The value of the string entry `name` (for example "FileDescription") of the version
// resource of `file`, looked up under the language and code page of the first entry of the
// resource's translation table, up to its first zero character, in Windows-1250. An empty
// text when the file, its version resource, its translation table or the entry is missing,
// or the resource is damaged.
std::string VersionResourceString(std::string_view file, std::string_view name);

// The eight lower-case hexadecimal digits of a translation entry (a 32-bit little-endian word:
// language identifier in the low half, code page in the high half): the language, then the
// code page, for example 041a04e2.
std::wstring TranslationDigits(unsigned long entry);

}  // namespace voq
