/*
 * Tests how a fiscal module page's third line is picked out, how two pages are compared by it, and
 * when it names a module. The third line is found by splitting on CR LF and padding to 79 columns
 * with blanks. A page of fewer than two ended lines gives an empty string, while exactly two lines
 * give 79 blanks. FiscalPagesDiffer and FiscalPageNamesAModule both work on that third line.
 */
#include "server/fiscal_page.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

// Pads to the 79 columns that FiscalThirdLine returns, so that expected lines compare whole,
// trailing blanks included.
std::string Padded(std::string line) {
  line.resize(79, ' ');
  return line;
}

TEST(FiscalPage, StubPage) {
  // The stub page is 48 bytes, and its third line holds the zero version.
  EXPECT_EQ(kFiscalStubPage.size(), 48u);
  EXPECT_EQ(FiscalThirdLine(kFiscalStubPage), Padded("GlVer   :0.00"));
}

// Only CR LF ends a line, and a line longer than 79 characters wraps. So 100 'x' become lines of
// 79 and 21 characters, and "b" becomes the third line.
TEST(FiscalPage, ThirdLine) {
  struct Case {
    const char* what;
    std::string page;
    std::string third;
  } cases[] = {
      {"a page", "Program :T\r\nOpis    :\r\nGlVer   :1.20\r\nx\r\n", Padded("GlVer   :1.20")},
      {"a third line without CR LF", "a\r\nb\r\nGlVer   :1.20", Padded("GlVer   :1.20")},
      {"two lines", "a\r\nb\r\n", std::string(79, ' ')},
      {"two lines, the last unended", "a\r\nb", std::string(79, ' ')},
      {"one line", "a\r\n", ""},
      {"empty", "", ""},
      {"LF alone does not end a line", "a\nb\nc\n", ""},
      {"a wrapped first line pushes the version down",
       std::string(100, 'x') + "\r\nb\r\nGlVer   :2\r\n", Padded("b")},
  };
  for (const auto& c : cases) EXPECT_EQ(FiscalThirdLine(c.page), c.third) << c.what;
}

// Any difference in the padded third line counts, even an older version on the server. An
// installed page with no third line, or a blank one, never differs, while an empty downloaded page
// always differs from v1.
TEST(FiscalPage, WhenTheModuleIsReplaced) {
  const std::string v1 = Padded("GlVer   :1.00");
  const std::string v2 = Padded("GlVer   :2.00");
  const std::string blanks(79, ' ');
  struct Case {
    const char* what;
    std::string downloaded;
    std::string installed;
    bool differ;
  } cases[] = {
      {"equal", v1, v1, false},
      {"newer on the server", v2, v1, true},
      {"older on the server replaces too", v1, v2, true},
      {"installed stub", v1, Padded("GlVer   :0.00"), true},
      {"installed page of two lines", v1, blanks, false},
      {"installed page of fewer than two lines", v1, "", false},
      {"downloaded page empty or missing", "", v1, true},
      {"downloaded page of two lines", blanks, v1, true},
      {"both empty", "", "", false},
      {"trailing blanks count", "GlVer   :1.00", v1, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FiscalPagesDiffer(c.downloaded, c.installed), c.differ) << c.what;
  }
}

// A third line of only blanks and tabs names no module, even when a version line follows it. A
// label with an empty value still names one.
TEST(FiscalPage, APageWithoutAThirdLineNamesNoModule) {
  struct Case {
    const char* what;
    std::string page;
    bool names;
  } cases[] = {
      {"a page", "a\r\nb\r\nGlVer   :1.00\r\n", true},
      {"a label without a value", "a\r\nb\r\nGlVer   :\r\n", true},
      {"empty", "", false},
      {"one line", "Program :Tolvarn.bat\r\n", false},
      {"two lines", "a\r\nb\r\n", false},
      {"a blank third line", "a\r\nb\r\n \t  \r\nGlVer   :1.00\r\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FiscalPageNamesAModule(FiscalThirdLine(c.page)), c.names) << c.what;
  }
}

}  // namespace
}  // namespace voq
