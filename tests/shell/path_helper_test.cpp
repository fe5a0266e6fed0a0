/*
 * Checks DATOTEKA(path, part) against a table. Part 1 is the folder up to and including the last
 * backslash. Part 2 is the name after it. Part 3 is the text after the last dot anywhere in the
 * path, so "C:\V1.2\PROG" gives "2\PROG". Part 4 is the name without its extension, with some
 * leading and trailing characters trimmed as the second test shows. Any other part, or a missing
 * one, gives "". EHA is checked for its exact output.
 */
#include "shell/path_helper.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

struct PathCase {
  const char* path;
  const char* part1;
  const char* part2;
  const char* part3;
  const char* part4;
};

TEST(Datoteka, TableOfCases) {
  const PathCase cases[] = {
      {"C:\\APP\\DATA\\PROG.EXE", "C:\\APP\\DATA\\", "PROG.EXE", "EXE", "PROG"},
      {"C:\\APP\\PROG", "C:\\APP\\", "PROG", "", "PROG"},
      {"PROG.EXE", "", "PROG.EXE", "EXE", "PROG"},
      {"C:\\APP\\ARHIVA.V2.ZIP", "C:\\APP\\", "ARHIVA.V2.ZIP", "ZIP", "ARHIVA.V2"},
      {"C:\\V1.2\\PROG", "C:\\V1.2\\", "PROG", "2\\PROG", "PROG"},
      {"C:\\APP\\", "C:\\APP\\", "", "", ""},
      {"\\PROG.EXE", "\\", "PROG.EXE", "EXE", "PROG"},
      {"C:\\APP\\PROG.EXE ", "C:\\APP\\", "PROG.EXE ", "EXE ", "PROG"},
      {"C:\\APP\\ PROG .EXE", "C:\\APP\\", " PROG .EXE", "EXE", "PROG "},
      {"C:\\APP\\.INI", "C:\\APP\\", ".INI", "INI", ""},
      {"PROG.", "", "PROG.", "", "PROG"},
      {"", "", "", "", ""},
      // Windows-1250 letters are ordinary bytes.
      {"C:\\Ra\xE8un\\\x8Aifra.txt", "C:\\Ra\xE8un\\", "\x8Aifra.txt", "txt", "\x8Aifra"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(DATOTEKA(c.path, 1), c.part1) << c.path;
    EXPECT_EQ(DATOTEKA(c.path, 2), c.part2) << c.path;
    EXPECT_EQ(DATOTEKA(c.path, 3), c.part3) << c.path;
    EXPECT_EQ(DATOTEKA(c.path, 4), c.part4) << c.path;
    // Parts outside 1 to 4 and a missing part give "" for every path.
    for (int other : {0, 5, -1}) EXPECT_EQ(DATOTEKA(c.path, other), "") << c.path << other;
    EXPECT_EQ(DATOTEKA(c.path), "") << c.path;
  }
  EXPECT_EQ(DATOTEKA(), "");
}

TEST(Datoteka, PartFourTrimsTabsAndLineBreaksInFrontButOnlyBlanksAtTheEnd) {
  // Tab, CR and LF in front of the name are trimmed from part 4, but a trailing TAB stays.
  EXPECT_EQ(DATOTEKA("C:\\\t\r\nPROG.EXE", 4), "PROG");
  EXPECT_EQ(DATOTEKA("C:\\PROG\t", 4), "PROG\t");
}

TEST(Eha, WritesALineBreakAndEha) {
  testing::internal::CaptureStdout();
  EHA();
  // A line break comes before the word, with none after.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\neha");
}

}  // namespace
}  // namespace voq
