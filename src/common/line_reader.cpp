#include "common/line_reader.h"

namespace voq {
namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Wraps one line of the text (no CR LF inside) into lines of at most 79 columns.
void WrapInto(std::string_view line, std::vector<std::string>& out) {
  std::string current;
  size_t i = 0;
  auto emit = [&](std::string text) {
    text.resize(kLineWidth, ' ');
    out.push_back(std::move(text));
  };
  while (i < line.size()) {
    char c = line[i];
    if (current.size() == kLineWidth) {
      if (IsBlankOrTab(c)) {
        // A blank or TAB that falls in column 80 at the break is dropped.
        emit(std::move(current));
        current.clear();
        ++i;
        continue;
      }
      // Break after the last blank of the first 79 columns (column 1 does not count).
      size_t blank = current.find_last_of(' ');
      if (blank != std::string::npos && blank > 0) {
        std::string rest = current.substr(blank + 1);
        current.resize(blank + 1);
        emit(std::move(current));
        current = std::move(rest);
      } else {
        emit(std::move(current));
        current.clear();
      }
      continue;
    }
    if (c == '\t') {
      // Widen to the next multiple of 4; blanks past column 79 are dropped at the break.
      size_t target = (current.size() / 4 + 1) * 4;
      if (target > kLineWidth) target = kLineWidth;
      current.append(target - current.size(), ' ');
    } else {
      current.push_back(c);
    }
    ++i;
  }
  emit(std::move(current));
}

}  // namespace

LineReader::LineReader(std::string_view text) {
  // The byte pair 0x8D 0x0A (a soft line break) is ignored.
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) == 0x8D && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    clean.push_back(text[i]);
  }
  std::string_view rest = clean;
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) {
      WrapInto(rest, lines_);
      break;
    }
    WrapInto(rest.substr(0, end), lines_);
    rest.remove_prefix(end + 2);
  }
}

std::string LineReader::Line(size_t n) const {
  if (n >= 1 && n <= lines_.size()) return lines_[n - 1];
  if (n == lines_.size() + 1) return std::string(kLineWidth, ' ');
  return std::string();
}

}  // namespace voq
