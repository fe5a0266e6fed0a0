/*
 * Byte-level text rules for Windows-1250: white-space tests, trimming, number reading, case
 * mapping and replacement. Trimming is lopsided: the front loses blanks, TABs, CRs and LFs, while
 * the end loses only blanks. Comparisons without regard to case map both sides through UpperByte,
 * byte for byte.
 */
#include "common/text.h"

#include <charconv>

namespace voq {

bool IsWhiteByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An empty text counts as empty too, since the loop finds no byte to reject.
bool IsEmptyText(std::string_view text) {
  for (char c : text) {
    if (!IsWhiteByte(c)) return false;
  }
  return true;
}

std::string_view TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsWhiteByte(text[i])) ++i;
  return text.substr(i);
}

// Only 0x20 is dropped here, so a trailing TAB or CR LF stays in the result.
std::string_view TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string Trim(std::string_view text) { return std::string(TrimRight(TrimLeft(text))); }

// The scan stops at the first byte that is not a digit or the first point: "  -12.5kg" reads as
// -12.5 and "1.2.3" as 1.2, while a lone sign or point gives 0.
double ReadNumber(std::string_view text) {
  std::string_view t = TrimLeft(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool any_digit = false;
  bool seen_point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      any_digit = true;
    } else if (t[i] == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return 0;
  std::string_view number = t.substr(0, i);
  // std::from_chars does not accept a leading plus sign, so it is removed here; a minus sign is
  // kept.
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return value;
}

char UpperByte(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
  // From 0xE0 up, each lowercase letter sits 0x20 above its capital (0xE8 maps to 0xC8); 0xF7 and
  // 0xFF are left as they are.
  if (b >= 0xE0 && b != 0xF7 && b != 0xFF) return static_cast<char>(b - 0x20);
  // The remaining letters pair irregularly, so each one is listed on its own.
  switch (b) {
    case 0x9A:
      return static_cast<char>(0x8A);  // š
    case 0x9C:
      return static_cast<char>(0x8C);  // ś
    case 0x9D:
      return static_cast<char>(0x8D);  // ť
    case 0x9E:
      return static_cast<char>(0x8E);  // ž
    case 0x9F:
      return static_cast<char>(0x8F);  // ź
    case 0xB3:
      return static_cast<char>(0xA3);  // ł
    case 0xB9:
      return static_cast<char>(0xA5);  // ą
    case 0xBA:
      return static_cast<char>(0xAA);  // ş
    case 0xBE:
      return static_cast<char>(0xBC);  // ľ
    case 0xBF:
      return static_cast<char>(0xAF);  // ż
    default:
      return c;
  }
}

char LowerByte(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 0x20);
  // This is the mirror of UpperByte: 0xC0 to 0xDE move up by 0x20, except 0xD7, the counterpart of
  // the 0xF7 that UpperByte leaves alone.
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 0x20);
  switch (b) {
    case 0x8A:
      return static_cast<char>(0x9A);
    case 0x8C:
      return static_cast<char>(0x9C);
    case 0x8D:
      return static_cast<char>(0x9D);
    case 0x8E:
      return static_cast<char>(0x9E);
    case 0x8F:
      return static_cast<char>(0x9F);
    case 0xA3:
      return static_cast<char>(0xB3);
    case 0xA5:
      return static_cast<char>(0xB9);
    case 0xAA:
      return static_cast<char>(0xBA);
    case 0xBC:
      return static_cast<char>(0xBE);
    case 0xAF:
      return static_cast<char>(0xBF);
    default:
      return c;
  }
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperByte(c);
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerByte(c);
  return out;
}

// Sizes are compared first because the mapping is one byte to one byte; after that, 0x9A and 0x8A
// count as equal.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperByte(a[i]) != UpperByte(b[i])) return false;
  }
  return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would match at every position without advancing, so the text is returned
  // unchanged.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // The search resumes after the inserted text, so replacements are never rescanned: "aaa" with
    // "aa" replaced by "x" gives "xa".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Only blanks are removed; TABs, CRs and LFs stay.
std::string RemoveBlanks(std::string_view text) { return ReplaceAll(text, " ", ""); }

}  // namespace voq
