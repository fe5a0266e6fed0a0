#pragma once
// Texts written as a whole file end with one byte 0x1A; reading drops one trailing 0x1A.
#include <string>
#include <string_view>

namespace voq {

inline constexpr char kEndOfText = '\x1A';

std::string WithEndByte(std::string_view text);
std::string WithoutEndByte(std::string_view file_bytes);

}  // namespace voq
