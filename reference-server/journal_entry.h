#pragma once
// The journal's line form of a request, read back: "\r", "\n", "\\" and "\xHH" stand for the
// bytes they name. Header-only and portable, so that the Windows tests read the journal with
// the same rule the server writes it by.
#include <string>
#include <string_view>

namespace voq::refserver {

inline int JournalHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

inline std::string UnescapeJournalEntry(std::string_view e) {
  std::string out;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i] != '\\' || i + 1 >= e.size()) {
      out += e[i];
      continue;
    }
    char k = e[++i];
    if (k == 'r') {
      out += '\r';
    } else if (k == 'n') {
      out += '\n';
    } else if (k == 'x' && i + 2 < e.size() && JournalHexDigit(e[i + 1]) >= 0 &&
               JournalHexDigit(e[i + 2]) >= 0) {
      out += static_cast<char>(JournalHexDigit(e[i + 1]) * 16 + JournalHexDigit(e[i + 2]));
      i += 2;
    } else {
      out += k;
    }
  }
  return out;
}

}  // namespace voq::refserver
