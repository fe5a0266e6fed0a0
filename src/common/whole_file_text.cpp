/*
 * Adds or strips one trailing 0x1A; reading removes at most one, so a second trailing 0x1A stays.
 */
#include "common/whole_file_text.h"

namespace voq {

std::string WithEndByte(std::string_view text) {
  std::string out(text);
  out.push_back(kEndOfText);
  return out;
}

std::string WithoutEndByte(std::string_view file_bytes) {
  if (!file_bytes.empty() && file_bytes.back() == kEndOfText) file_bytes.remove_suffix(1);
  return std::string(file_bytes);
}

}  // namespace voq
