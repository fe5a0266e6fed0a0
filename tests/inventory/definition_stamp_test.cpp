#include "inventory/definition_stamp.h"

#include <gtest/gtest.h>

#include <string>

#include "common/line_reader.h"
#include "common/text.h"

namespace voq {
namespace {

TEST(DefinitionStamp, FirstLineFromTheTenthCharacter) {
  struct {
    const char* name;
    std::string text;
    std::string stamp;
  } cases[] = {
      {"label and stamp", "Verzija: 3.12\r\nsecond line\r\n", "3.12"},
      {"blanks around the stamp", "Verzija:    3.12   \r\n", "3.12"},
      {"shorter than ten characters", "Verzija\r\n3.12\r\n", ""},
      {"exactly nine characters", "Verzija: \r\n", ""},
      {"empty file", "", ""},
      {"LF-only lines run on", "Verzija: 2.05\nnext\nthird\n", "2.05\nnext\nthird\n"},
      {"lone CR is an ordinary byte", "Verzija: 1\r2\r\n", "1\r2"},
      {"TAB widened before the tenth column", "Ver:\t\t1.0\r\n", "1.0"},
      {"TAB widened after it", "Verzija: 1.0\tx\r\n", "1.0    x"},
      {"soft line break ignored",
       "Verzija: 4.\x8D\n"
       "01\r\n",
       "4.01"},
      {"long line wrapped at a blank",
       "Verzija: " + std::string(60, 'a') + " " + std::string(30, 'b'), std::string(60, 'a')},
      {"long line without a blank wrapped at column 79", "Verzija:_" + std::string(100, 'c'),
       std::string(70, 'c')},
      {"the label's blank is where a long line breaks", "Verzija: " + std::string(100, 'c'), ""},
      {"national letters stay bytes", "Verzija: \x9A\xE8\r\n", "\x9A\xE8"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefinitionStamp(c.text), c.stamp) << c.name;
}

// However long the text, only its beginning is handed to the line reader; what it gives must
// be what the line reader gives for the whole text.
TEST(DefinitionStamp, LongTextsGiveTheLineReadersFirstLine) {
  std::string soft_breaks;
  for (int i = 0; i < 300; ++i) soft_breaks += "\x8D\n";
  const std::string texts[] = {
      "Verzija: 9.9" + std::string(100000, ' ') + "x",
      soft_breaks + "Verzija:  5.5\r\n",
      "Verzija: " + soft_breaks + std::string(75, 'z') + " tail\r\n",
      std::string(78, 'q') + "\r\n",
      std::string(79, 'q') + "\r\n",
      std::string(80, 'q') + "\r\n",
      std::string(79, 'q') + " \r\nnext",
      "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t" + std::string(200, 'w'),
      std::string(99, 'r') + "\x8D\n" + "s",
  };
  for (const std::string& text : texts) {
    std::string whole = LineReader(text).Line(1);
    EXPECT_EQ(DefinitionStamp(text), Trim(std::string_view(whole).substr(9)));
  }
}

// A file's start read so far decides the stamp only when every longer start gives the same one.
TEST(DefinitionStamp, DecidedStartGivesTheWholeTextsStamp) {
  std::string soft_breaks;
  for (int i = 0; i < 60; ++i) soft_breaks += "\x8D\n";
  const std::string texts[] = {
      "Verzija: 3.12\r\n" + std::string(500, 'x'),
      soft_breaks + "Verzija:  5.5" + soft_breaks + std::string(120, 'y'),
      std::string(99, 'r') + "\x8D\n" + "s" + std::string(50, 't'),
      std::string(100, 'r') + "\x8D\n\x8D\nuvw",
      "Verzija:\t\t" + std::string(200, '\x8D'),
  };
  for (const std::string& text : texts) {
    std::string whole = DefinitionStamp(text);
    bool decided_before_end = false;
    for (size_t n = 0; n <= text.size(); ++n) {
      std::string_view start = std::string_view(text).substr(0, n);
      if (!DefinitionStampDecided(start)) continue;
      decided_before_end = true;
      EXPECT_EQ(DefinitionStamp(start), whole) << n;
    }
    EXPECT_TRUE(decided_before_end);
    EXPECT_FALSE(DefinitionStampDecided(text.substr(0, 100)));
  }
}

TEST(DefinitionStamp, BaseAndPart) {
  EXPECT_EQ(DefinitionBase("C:\\Alfa\\ALFA.EXE"), "C:\\Alfa\\ALFA");
  EXPECT_EQ(DefinitionBase(".exe"), "");
  EXPECT_EQ(DefinitionBase("ab"), "");
  EXPECT_EQ(DefinitionPart(".BAZ", "3.12"), "BAZ(3.12)");
  EXPECT_EQ(DefinitionPart(".MNU", ""), "MNU()");
}

}  // namespace
}  // namespace voq
