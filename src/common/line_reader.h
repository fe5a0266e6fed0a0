#pragma once
// The line reader: how the program reads a text line by line (version pages, definition
// files). Lines are cut at CR LF only, TABs are widened to multiples of 4 columns, long lines
// are wrapped at 79 columns, and every line is padded to 79 columns.
#include <string>
#include <string_view>
#include <vector>

namespace voq {

inline constexpr size_t kLineWidth = 79;

class LineReader {
 public:
  explicit LineReader(std::string_view text);

  // Number of lines the text gives (after wrapping).
  size_t Count() const { return lines_.size(); }
  // Line n, counted from 1: 79 columns for a line of the text, 79 blanks for the line after
  // the last one, and an empty text for every later line.
  std::string Line(size_t n) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace voq
