/*
 * Checks LineReader, which splits text at CR LF pairs into 1-based lines exactly 79 wide. Short
 * lines are padded with blanks, tabs expand to the next multiple of 4, and a 0x8D byte before LF
 * is dropped together with it. Longer lines wrap after their last blank. A table of texts runs
 * through a parameterised test, and a separate test covers lines past the end.
 */
#include "common/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voq {
namespace {

// Pads to kLineWidth, the width at which LineReader returns every line inside the text.
std::string Pad(std::string s) {
  s.resize(kLineWidth, ' ');
  return s;
}

std::vector<std::string> AllLines(const LineReader& r) {
  std::vector<std::string> out;
  for (size_t i = 1; i <= r.Count(); ++i) out.push_back(r.Line(i));
  return out;
}

struct LineCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

class LineReaderCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReaderCases, GivesTheLines) {
  const LineCase& c = GetParam();
  LineReader r(c.text);
  EXPECT_EQ(AllLines(r), c.lines);
}

const std::string k79(79, 'x');

// Wrap examples: 70 a's, a blank and 20 b's break after the blank in column 71. A blank in column
// 1 is no break point, so 86 bytes give 79 and then 7. 160 bytes without blanks give 79, 79 and 2.
INSTANTIATE_TEST_SUITE_P(
    Table, LineReaderCases,
    ::testing::Values(LineCase{"empty", "", {}}, LineCase{"one line", "abc", {Pad("abc")}},
                      LineCase{"final crlf adds no line", "abc\r\n", {Pad("abc")}},
                      LineCase{"empty line inside", "a\r\n\r\nb", {Pad("a"), Pad(""), Pad("b")}},
                      LineCase{"lone cr and lf are bytes", "a\rb\nc", {Pad("a\rb\nc")}},
                      LineCase{"soft break ignored", "ab\x8D\ncd", {Pad("abcd")}},
                      LineCase{"tab to multiple of 4", "a\tb\tc", {Pad("a   b   c")}},
                      LineCase{"tab at a multiple", "abcd\te", {Pad("abcd    e")}},
                      LineCase{"exactly 79", k79, {k79}},
                      LineCase{"80 without blank", k79 + "y", {k79, Pad("y")}},
                      LineCase{"blank in column 80 dropped", k79 + " z", {k79, Pad("z")}},
                      LineCase{"break after last blank",
                               std::string(70, 'a') + " " + std::string(20, 'b'),
                               {Pad(std::string(70, 'a') + " "), Pad(std::string(20, 'b'))}},
                      LineCase{"blank in column 1 does not count",
                               " " + std::string(85, 'c'),
                               {" " + std::string(78, 'c'), Pad(std::string(7, 'c'))}},
                      LineCase{"long wrap twice",
                               std::string(160, 'd'),
                               {std::string(79, 'd'), std::string(79, 'd'), Pad("dd")}}),
    [](const auto& info) {
      // GoogleTest names may hold only letters, digits and underscores, so every other character
      // becomes _.
      std::string n = info.param.name;
      for (char& ch : n) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(LineReader, LinesPastTheEnd) {
  LineReader r("one\r\ntwo");
  EXPECT_EQ(r.Line(3), std::string(79, ' '));
  EXPECT_EQ(r.Line(4), "");
  EXPECT_EQ(r.Line(0), "");
  LineReader empty("");
  EXPECT_EQ(empty.Line(1), std::string(79, ' '));
  EXPECT_EQ(empty.Line(2), "");
}

}  // namespace
}  // namespace voq
