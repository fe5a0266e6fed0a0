#include "zip/entry_name.h"

#include <array>
#include <cstdint>

#include "common/cp1250.h"
#include "common/text.h"

namespace voq {

namespace {

// Decodes one UTF-8 sequence at `pos`; returns U+FFFD for a broken one and moves past it.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xf0 && lead < 0xf5 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc2 ? 1 : -1;
  if (lead >= 0xf5) extra = -1;
  if (extra < 0) return 0xfffd;
  char32_t cp = lead & (0x3f >> extra);
  for (int i = 0; i < extra; ++i) {
    if (pos >= s.size() || (byte(pos) & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (byte(pos++) & 0x3f);
  }
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0xfffd;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

bool IsDeviceName(std::string_view name) {
  // Windows opens these devices whatever the extension and trailing blanks.
  std::string stem = Upper(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN",    "AUX",
                                                             "NUL", "CONIN$", "CONOUT$"};
  for (auto device : kPlain) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string Cp1250FromUtf8(std::string_view utf8) {
  std::wstring wide;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = NextCodePoint(utf8, pos);
    wide += cp > 0xffff || cp == 0xfffd ? L'?' : static_cast<wchar_t>(cp);
  }
  return Cp1250FromWide(wide);
}

std::string Utf8FromCp1250(std::string_view cp1250) {
  std::string out;
  for (wchar_t c : WideFromCp1250(cp1250)) AppendUtf8(out, static_cast<char32_t>(c));
  return out;
}

std::string_view ZipBareName(std::string_view stored) {
  size_t cut = stored.find_last_of("/\\");
  return cut == std::string_view::npos ? stored : stored.substr(cut + 1);
}

bool IsPlainZipName(std::string_view stored) {
  // Windows drops a trailing dot or blank when it opens a path, so "VOQUPD.EXE." would reach
  // the file VOQUPD.EXE under a name that no test on the name's end recognises.
  return !stored.empty() && stored.find_first_of("/\\:") == std::string_view::npos &&
         stored.find("..") == std::string_view::npos && stored.back() != '.' &&
         stored.back() != ' ';
}

std::optional<std::string> ZipWritableName(std::string_view stored) {
  std::string_view bare = ZipBareName(stored);
  // Windows drops trailing dots and blanks, so ". ." would name the folder itself.
  if (bare.find_last_not_of(". ") == std::string_view::npos) return std::nullopt;
  // Control bytes and the characters Windows refuses in a file name; "*" and "?" would also
  // turn the name into a pattern wherever it is listed.
  for (char c : bare) {
    if (static_cast<uint8_t>(c) < 0x20 ||
        std::string_view(":*?\"<>|").find(c) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  if (IsDeviceName(bare)) return std::nullopt;
  return std::string(bare);
}

}  // namespace voq
