#include "served_name.h"

#include <optional>

#include "common/cp1250.h"
#include "common/text.h"

namespace voq::refserver {
namespace {

// The characters of a UTF-8 text, or nothing when it is not well-formed UTF-8.
std::optional<std::wstring> DecodeUtf8(std::string_view s) {
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // no overlong forms
  std::wstring out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    if (b >= 0x80) {
      if ((b & 0xE0) == 0xC0) {
        extra = 1;
      } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
      } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
      } else {
        return std::nullopt;
      }
    }
    if (s.size() - i <= extra) return std::nullopt;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (t & 0x3F);
    }
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    // Characters beyond 16 bits are not in Windows-1250 and come out as "?" either way.
    out += static_cast<wchar_t>(c > 0xFFFF ? 0xFFFD : c);
    i += extra + 1;
  }
  return out;
}

}  // namespace

std::string Cp1250OfServedName(std::string_view name) {
  auto wide = DecodeUtf8(name);
  return wide ? Cp1250FromWide(*wide) : std::string(name);
}

bool SameServedName(std::string_view requested, std::string_view served) {
  return EqualsNoCase(requested, Cp1250OfServedName(served));
}

}  // namespace voq::refserver
