#include "server/version_page.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

// Ends every line with CRLF, the last one included, as a page stored on the server would.
std::string Page(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

TEST(VersionPage, ValuesFromColumnTen) {
  std::string page = Page({"Program :Racun (v5.10)", "Opis    :  Financije  ", "GlVer   :5.10",
                           "Ver1    :12", "Ver2    :3", "Line6   :ignored", "Vrijeme :10:11:12",
                           "Datum   :01.02.24", "Line9   :not read"});
  VersionPage p = ReadVersionPage(page + "\x1A");
  EXPECT_EQ(p.program, "Racun (v5.10)");
  EXPECT_EQ(p.description, "Financije");
  EXPECT_EQ(p.main_version, "5.10");
  EXPECT_EQ(p.sub1, "12");
  EXPECT_EQ(p.sub2, "3");
  EXPECT_EQ(p.time, "10:11:12");
  EXPECT_EQ(p.date, "01.02.24");
}

TEST(VersionPage, ShortLongAndWrappedLines) {
  // At most 50 characters from column 10; a line shorter than ten columns gives nothing; a
  // line longer than 79 columns wraps and shifts the lines after it.
  std::string long_value(60, 'x');
  LineReader lines(Page(
      {"Program :" + long_value, "abc", "GlVer   :1.5", "", std::string(85, 'y'), "Vrijeme :t"}));
  EXPECT_EQ(PageValue(lines, 1), std::string(50, 'x'));
  EXPECT_EQ(PageValue(lines, 2), "");
  EXPECT_EQ(PageValue(lines, 3), "1.5");
  EXPECT_EQ(PageValue(lines, 4), "");
  EXPECT_EQ(PageValue(lines, 5), std::string(50, 'y'));
  EXPECT_EQ(PageValue(lines, 6), "");  // the wrapped rest of line 5 ("yyyyyy")
  EXPECT_EQ(PageValue(lines, 7), "t");
  EXPECT_EQ(PageValue(lines, 8), "");  // past the end
  EXPECT_EQ(PageValue(lines, 99), "");
}

// A page that ends early leaves the fields of its missing lines empty, and an empty page leaves
// every field empty.
TEST(VersionPage, ThreeLinesLeaveTheRestEmpty) {
  VersionPage p = ReadVersionPage(Page({"Program :P", "Opis    :O", "GlVer   :2"}));
  EXPECT_EQ(p.main_version, "2");
  EXPECT_EQ(p.sub1 + p.sub2 + p.time + p.date, "");
  VersionPage none = ReadVersionPage("");
  EXPECT_EQ(none.program + none.main_version, "");
}

// Each side is read as a decimal number from its start, after any leading whitespace and sign, and
// text after the number is dropped. So "5.10" equals 5.1 and is below 5.9, "2.41a" equals 2.41,
// and "1.2.3" equals 1.2. Text with no leading number counts as 0. Only an offered number strictly
// greater than the installed one gives true.
TEST(VersionPage, NumericComparison) {
  struct Case {
    const char* offered;
    const char* installed;
    bool higher;
  } cases[] = {
      {"5.10", "5.9", false},  {"5.9", "5.10", true},    {"5.10", "5.1", false},
      {"5.1", "5.10", false},  {"2.41a", "2.41", false}, {"2.42", "2.41a", true},
      {"1.2.3", "1.2", false}, {"1.3", "1.2.9", true},   {"v2", "1", false},
      {"1", "", true},         {"0", "", false},         {"", "", false},
      {"0.01", "  ", true},    {" \t2", "1", true},      {"1", " 2", false},
      {"-1", "0", false},      {"+3", "2", true},        {"10", "9.99", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHigherVersion(c.offered, c.installed), c.higher)
        << c.offered << " against " << c.installed;
  }
}

}  // namespace
}  // namespace voq
