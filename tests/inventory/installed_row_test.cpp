/*
 * Checks the builders of a grid row and of a version-list line from a text or resource stamp, and
 * the joining of folder blocks, on values alone, with no files or windows.
 */
#include "inventory/installed_row.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

// The path's doubled backslash passes into the row unchanged.
const ScannedFile kFile{"C:\\VOQ\\\\voqupd.exe", "15.12.26", "19:42:07"};

TEST(InstalledRow, TextProgramRowAndProgramLine) {
  TextStamp own{"VOQ update (v2.41)", "2.41", " ", " "};
  // A text-stamped row has "T" and an empty definition column.
  EXPECT_EQ(TextProgramRow(own, "Updater", kFile),
            (InstalledRow{"VOQ update (v2.41)", "Updater", "2.41", " ", " ", kFile.path, "15.12.26",
                          "19:42:07", "T", ""}));
  // Nothing trimmed: the blank sub-versions leave four blanks after the program text.
  EXPECT_EQ(ProgramLine("Updater", "C:\\VOQ\\", own),
            "Updater C:\\VOQ\\ VOQ update (v2.41)    \r\n");
  TextStamp bare{"Gama 3)", "", "", ""};
  // An empty description and folder still leave their separating blanks.
  EXPECT_EQ(ProgramLine("", "", bare), "  Gama 3)  \r\n");
}

TEST(InstalledRow, WindowsProgramRow) {
  // Blanks around the program text and version are kept; the sub-version columns stay empty and
  // the kind is "W".
  ResourceStamp stamp{"Računovodstvo ", " 5.10", "BAZ(3.12),MNU(2.05)"};
  InstalledRow row = WindowsProgramRow(stamp, "Racun", kFile);
  ASSERT_EQ(row.size(), kInstalledColumns);
  EXPECT_EQ(row, (InstalledRow{"Računovodstvo ", "Racun", " 5.10", "", "", kFile.path, "15.12.26",
                               "19:42:07", "W", "BAZ(3.12),MNU(2.05)"}));
}

TEST(InstalledRow, FolderBlocksFollowEachOther) {
  // Each call appends a CRLF and then the block, so an empty block adds a lone CRLF.
  std::string text = WithFolderBlock("header\r\n", "a\r\nb\r\n");
  text = WithFolderBlock(text, "");
  EXPECT_EQ(text, "header\r\n\r\na\r\nb\r\n\r\n");
  EXPECT_EQ(WithFolderBlock("", ""), "\r\n");
}

}  // namespace
}  // namespace voq
