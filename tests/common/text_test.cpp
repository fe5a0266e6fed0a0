/*
 * Tests the shared text helpers: blank detection and trimming, reading a leading number from text,
 * case mapping that also covers Windows-1250 national letters, and replacing or removing blanks.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

TEST(TextRules, EmptyAndTrim) {
  EXPECT_TRUE(IsEmptyText(""));
  EXPECT_TRUE(IsEmptyText(" \t\r\n "));
  EXPECT_FALSE(IsEmptyText(" x "));
  EXPECT_EQ(Trim("\t\r\n ab c \t"), "ab c \t");  // only blanks go at the end
  EXPECT_EQ(Trim("  ab  "), "ab");
}

TEST(TextRules, ReadNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},        {"abc", 0},  {"  \t\r\n12", 12}, {"-3.5x", -3.5}, {"+7", 7},  {"5.10", 5.1},
      {"1.2.3", 1.2}, {".5", 0.5}, {"-", 0},           {"2.41)", 2.41}, {"1 2", 1}, {"0010", 10},
  };
  // Reading stops at the first character that cannot continue the number: "1.2.3" gives 1.2, and
  // "-" alone gives 0; the failing input is printed with the error.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << c.text;
  // Exact equality, not just the near-equality that EXPECT_DOUBLE_EQ allows.
  EXPECT_EQ(ReadNumber("5.10"), ReadNumber("5.1"));
}

TEST(TextRules, CaseMappingCoversNationalLetters) {
  EXPECT_EQ(Upper("start"), "START");
  // č ć š ž đ in Windows-1250 and their capitals.
  EXPECT_EQ(Upper("\xE8\xE6\x9A\x9E\xF0"), "\xC8\xC6\x8A\x8E\xD0");
  EXPECT_EQ(Lower("\xC8\xC6\x8A\x8E\xD0"), "\xE8\xE6\x9A\x9E\xF0");
  EXPECT_TRUE(EqualsNoCase("Grid_1", "GRID_1"));
  EXPECT_FALSE(EqualsNoCase("Grid_1", "Grid_2"));
}

TEST(TextRules, ReplaceAndRemoveBlanks) {
  EXPECT_EQ(ReplaceAll("a/b/c", "/", "\\"), "a\\b\\c");
  // Blanks inside the text go too, not only at its ends.
  EXPECT_EQ(RemoveBlanks(" a b  c "), "abc");
}

}  // namespace
}  // namespace voq
