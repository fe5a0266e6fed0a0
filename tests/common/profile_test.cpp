/*
 * Checks the profile readers and writer on INI-style texts. FindProfileValue gives no value for a
 * missing key, ProfileValue gives an empty string in its place, and WithProfileValue returns the
 * text with one key of a section set. One table of read cases runs through both readers. The edit
 * table checks the new text and that reading it back gives the written value.
 */
#include "common/profile.h"

#include <gtest/gtest.h>

#include <string>

namespace voq {
namespace {

// An expected value of nullopt marks a key the readers must not find.
struct ReadCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST(Profile, ReadsAsTheWindowsProfileFunctions) {
  // Read rules shown by the cases: section and key names compare without regard to case, national
  // letters included. Blanks and tabs around names and values are cut, and one matching pair of
  // quotes is removed. The first duplicate key and the first of duplicate sections win. A value
  // ends at a NUL byte, and one UTF-8 byte-order mark is skipped, only at the very start.
  const ReadCase cases[] = {
      {"plain", "[Main]\r\nBroj=1234\r\n", "Main", "Broj", "1234"},
      {"names in any case", "[MAIN]\r\nbroj=1\r\n", "main", "BROJ", "1"},
      {"national letters fold case", "[Glavna]\r\n\xC8\xE9=x\r\n", "GLAVNA", "\xE8\xC9", "x"},
      {"blanks and TABs around name and value", "  [Main]  \r\n \t Broj \t=  12 3 \t\r\n", "Main",
       "Broj", "12 3"},
      {"one pair of double quotes", "[Main]\r\nA=\" x \"\r\n", "Main", "A", " x "},
      {"one pair of single quotes", "[Main]\r\nA='x'\r\n", "Main", "A", "x"},
      {"only one pair is removed", "[Main]\r\nA=\"\"x\"\"\r\n", "Main", "A", "\"x\""},
      {"quotes that do not match stay", "[Main]\r\nA=\"x'\r\n", "Main", "A", "\"x'"},
      {"a lone quote stays", "[Main]\r\nA=\"\r\n", "Main", "A", "\""},
      {"empty quotes", "[Main]\r\nA=''\r\n", "Main", "A", ""},
      {"empty value", "[Main]\r\nA=\r\n", "Main", "A", ""},
      {"value holding =", "[Main]\r\nA=b=c\r\n", "Main", "A", "b=c"},
      {"missing key", "[Main]\r\nA=1\r\n", "Main", "B", std::nullopt},
      {"missing section", "[Other]\r\nA=1\r\n", "Main", "A", std::nullopt},
      {"empty text", "", "Main", "A", std::nullopt},
      {"key of another section", "[Main]\r\nA=1\r\n[Other]\r\nB=2\r\n", "Main", "B", std::nullopt},
      {"no section line at all", "Broj=1\r\n", "Main", "Broj", std::nullopt},
      {"keys before the section do not count", "A=0\r\n[Main]\r\nA=1\r\n", "Main", "A", "1"},
      {"first of duplicate keys", "[Main]\r\nA=1\r\na=2\r\n", "Main", "A", "1"},
      {"only the first of duplicate sections", "[Main]\r\nA=1\r\n[main]\r\nB=2\r\n", "Main", "B",
       std::nullopt},
      {"line without = is a key without value", "[Main]\r\nBroj\r\n", "Main", "Broj", ""},
      {"missing final line break", "[Main]\r\nA=last", "Main", "A", "last"},
      {"lone LF lines", "[Main]\nA=1\nB=2\n", "Main", "B", "2"},
      {"lone CR lines", "[Main]\rA=1\rB=2", "Main", "B", "2"},
      {"trailing end-of-file byte", "[Main]\r\nA=1\x1A", "Main", "A", "1"},
      {"text after the closing bracket", "[Main] ; note\r\nA=1\r\n", "Main", "A", "1"},
      {"section without closing bracket is a key", "[Main\r\nA=1\r\n", "Main", "A", std::nullopt},
      {"blanks inside brackets are part of the name", "[ Main ]\r\nA=1\r\n", "Main", "A",
       std::nullopt},
      {"bytes outside ASCII kept", "[Main]\r\nStranka=\x8A\x9E\xE8 d.o.o.\r\n", "Main", "Stranka",
       "\x8A\x9E\xE8 d.o.o."},
      {"value ends at a NUL byte", std::string("[Main]\r\nA=ab\0cd\r\n", 16), "Main", "A", "ab"},
      {"empty key name never matches", "[Main]\r\n=1\r\n", "Main", "", std::nullopt},
      {"a UTF-8 byte-order mark before the first section", "\xEF\xBB\xBF[Main]\r\nBroj=7\r\n",
       "Main", "Broj", "7"},
      {"a byte-order mark before a first key",
       "\xEF\xBB\xBF"
       "A=1\r\n[Main]\r\nA=2\r\n",
       "Main", "A", "2"},
      {"only one mark is skipped", "\xEF\xBB\xBF\xEF\xBB\xBF[Main]\r\nA=1\r\n", "Main", "A",
       std::nullopt},
      {"a mark after the start is a byte of the line",
       "[Main]\r\n\xEF\xBB\xBF"
       "A=1\r\n",
       "Main", "A", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(FindProfileValue(c.text, c.section, c.key), c.expected) << c.what;
    // ProfileValue must give the same text, with an empty string where FindProfileValue gives
    // none.
    EXPECT_EQ(ProfileValue(c.text, c.section, c.key), c.expected.value_or("")) << c.what;
  }
}

TEST(Profile, VeryLongValueIsReadWhole) {
  // A 100000-byte value must come back whole, and dir1 finds Dir1 without regard to case.
  std::string value(100000, 'v');
  EXPECT_EQ(ProfileValue("[Main]\r\nDir1=" + value + "\r\n", "Main", "dir1"), value);
}

struct EditCase {
  const char* what;
  std::string before;
  const char* key;
  const char* value;
  std::string after;
};

TEST(Profile, WritesInPlaceOrAppends) {
  // Edit rules shown by the cases: a replaced line keeps its key spelling and what stands before
  // =, but not the old value's blanks. A new key goes after the section's last key line, ahead of
  // blank lines before the next section. A missing section is added at the end after a line break.
  // Only the first duplicate changes, and files with lone LF keep LF.
  const EditCase cases[] = {
      {"new section in an empty text", "", "Broj", "", "[Main]\r\nBroj=\r\n"},
      {"replace keeps the key's spelling and the other lines",
       "; note\r\n[main]\r\nBROJ = 5  \r\nServer=x\r\n", "Broj", "1234",
       "; note\r\n[main]\r\nBROJ =1234\r\nServer=x\r\n"},
      {"replace with an empty value", "[Main]\r\nBroj=5\r\n", "Broj", "", "[Main]\r\nBroj=\r\n"},
      {"append at the end of the section, before the next one",
       "[Main]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n", "C", "3",
       "[Main]\r\nA=1\r\nC=3\r\n\r\n[Other]\r\nB=2\r\n"},
      {"append after a last line without line break", "[Main]\r\nA=1", "B", "2",
       "[Main]\r\nA=1\r\nB=2\r\n"},
      {"append to a bare section header", "[Main]", "B", "2", "[Main]\r\nB=2\r\n"},
      {"new section after a text without line break", "[Other]\r\nX=1", "B", "2",
       "[Other]\r\nX=1\r\n[Main]\r\nB=2\r\n"},
      {"key without = gets one", "[Main]\r\nBroj\r\nA=1\r\n", "broj", "7",
       "[Main]\r\nBroj=7\r\nA=1\r\n"},
      {"only the first duplicate changes", "[Main]\r\nA=1\r\nA=2\r\n", "A", "9",
       "[Main]\r\nA=9\r\nA=2\r\n"},
      {"a line break in the value is not written", "[Main]\r\n", "A", "x\r\nServer=evil",
       "[Main]\r\nA=x\r\n"},
      {"lone LF lines keep theirs", "[Main]\nA=1\nB=2\n", "A", "3", "[Main]\nA=3\nB=2\n"},
      {"a byte-order mark stays and its section is found", "\xEF\xBB\xBF[Main]\r\nBroj=\r\n",
       "Broj", "5", "\xEF\xBB\xBF[Main]\r\nBroj=5\r\n"},
  };
  for (const EditCase& c : cases) {
    std::string after = WithProfileValue(c.before, "Main", c.key, c.value);
    EXPECT_EQ(after, c.after) << c.what;
    // Only the part before the first CR or LF is expected back, because the writer drops the rest
    // of a value that holds a line break; the Server=evil text never becomes a line of its own.
    std::string read = c.value;
    read = read.substr(0, read.find_first_of("\r\n"));
    EXPECT_EQ(ProfileValue(after, "Main", c.key), read) << c.what;
  }
}

}  // namespace
}  // namespace voq
