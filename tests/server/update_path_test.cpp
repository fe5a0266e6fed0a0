#include "server/update_path.h"

#include <gtest/gtest.h>

#include "server/new_version_row.h"

namespace voq {
namespace {

// Gives a row with program "Prog" and main version "1.0". The braces follow the field order
// program, opis, main_version, sub1, sub2, file, kind, definitions, so file and kind swap places
// against this helper's parameters.
InstalledProgram Row(std::string kind, std::string file, std::string sub1 = "",
                     std::string sub2 = "", std::string opis = "Racun") {
  return InstalledProgram{"Prog", opis, "1.0", sub1, sub2, file, kind, ""};
}

// The name is the part after the last backslash, and the stem drops its last four characters. For
// example, "C:\PROG\PROG.EXE" has the name "PROG.EXE" and the stem "PROG", so kind "T" with "12"
// and "3" gives K1/PJ1/Racun/PROG/12/3/PROG.EXE.
TEST(UpdatePath, KindsAndSubVersions) {
  struct Case {
    InstalledProgram row;
    const char* stranka;
    const char* poslovnica;
    const char* path;
  } cases[] = {
      {Row("W", "C:\\PROG\\PROG.EXE"), "K1", "PJ1", "K1/PJ1/Racun/win/PROG/PROG.EXE"},
      {Row("T", "C:\\PROG\\PROG.EXE", "12", "3"), "K1", "PJ1", "K1/PJ1/Racun/PROG/12/3/PROG.EXE"},
      {Row("T", "C:\\PROG\\PROG.EXE", "12"), "K1", "PJ1", "K1/PJ1/Racun/PROG/12/PROG.EXE"},
      {Row("T", "C:\\PROG\\PROG.EXE", "", "3"), "K1", "PJ1", "K1/PJ1/Racun/PROG/3/PROG.EXE"},
      {Row("T", "C:\\PROG\\PROG.EXE"), "K1", "PJ1", "K1/PJ1/Racun/PROG/PROG.EXE"},
      // Sub-versions are trimmed; a blank-only one counts as none.
      {Row("T", "C:\\PROG\\PROG.EXE", " 12 ", "  "), "K1", "PJ1", "K1/PJ1/Racun/PROG/12/PROG.EXE"},
      // Only "W" exactly gives "win/".
      {Row("w", "C:\\PROG\\PROG.EXE"), "K1", "PJ1", "K1/PJ1/Racun/PROG/PROG.EXE"},
      // Client and branch office as read, description and name unchanged.
      {Row("T", "C:\\a b\\My Prog.exe", "", "", "Opis X"), " K 1", "PJ1 ",
       " K 1/PJ1 /Opis X/My Prog/My Prog.exe"},
      // A path without "\" is the name; a name of four characters or less has no stem.
      {Row("T", "PROG.EXE"), "K", "P", "K/P/Racun/PROG/PROG.EXE"},
      {Row("T", "C:\\X\\.EXE"), "K", "P", "K/P/Racun//.EXE"},
      {Row("T", "C:\\X\\"), "K", "P", "K/P/Racun//"},
  };
  for (const auto& c : cases) {
    // Streaming the row's file names the failing case, since several cases share stranka and
    // poslovnica.
    EXPECT_EQ(UpdatePath(c.stranka, c.poslovnica, c.row), c.path) << c.row.file;
  }
}

TEST(UpdatePath, ServerPathsUrlAndLocalFiles) {
  const std::string path = "K1/PJ1/Racun/win/PROG/PROG.EXE";
  EXPECT_EQ(ServerPagePath(path), "/update/K1/PJ1/Racun/win/PROG/PROG.EXE.html");
  EXPECT_EQ(ServerPackagePath(path), "/update/K1/PJ1/Racun/win/PROG/PROG.EXE.zip");
  EXPECT_EQ(PackageUrl(path), "K1/PJ1/Racun/win/PROG/PROG.EXE.zip");
  EXPECT_EQ(UpdateFolderFile(PackageUrl(path)),
            "voqupd\\update\\K1\\PJ1\\Racun\\win\\PROG\\PROG.EXE.zip");
  // Blanks as DOWNLOAD1 stores them, so that a page or package with a blank in its path is
  // found where it was written.
  EXPECT_EQ(UpdateFolderFile("K 1/PJ1/Opis X/P/P.EXE.html"),
            "voqupd\\update\\K_1\\PJ1\\Opis_X\\P\\P.EXE.html");
  EXPECT_EQ(UpdateFolderName("K 1/PJ1/P/P.EXE.zip"), "K_1\\PJ1\\P\\P.EXE.zip");
  EXPECT_EQ(UpdateFolderName(""), "");
}

// The grid row's ten columns are program, opis, main version, sub1, sub2, file, two date and time
// columns that are not kept, kind and definitions. A row with one column leaves all later fields
// empty.
TEST(UpdatePath, RowOfGrid1) {
  InstalledProgram p = InstalledProgramOfRow(
      {"Prog (v2)", "Opis", "2", "a", "b", "C:\\P.EXE", "01.01.24", "10:00:00", "T", "BAZ(1)"});
  EXPECT_EQ(p.program, "Prog (v2)");
  EXPECT_EQ(p.opis, "Opis");
  EXPECT_EQ(p.main_version, "2");
  EXPECT_EQ(p.sub1, "a");
  EXPECT_EQ(p.sub2, "b");
  EXPECT_EQ(p.file, "C:\\P.EXE");
  EXPECT_EQ(p.kind, "T");
  EXPECT_EQ(p.definitions, "BAZ(1)");
  InstalledProgram short_row = InstalledProgramOfRow({"X"});
  EXPECT_EQ(short_row.program, "X");
  EXPECT_EQ(short_row.definitions, "");
}

// The program, description, versions, time and date come from the page, not from the installed
// row. The file comes from the installed row and is trimmed. Definitions are not carried over, so
// the last column is empty. Every row starts with "0".
TEST(NewVersionRow, FieldsInColumnOrder) {
  VersionPage page{"Prog (v5.9)", "Opis stranice", "5.9", "1", "2", "10:11:12", "01.02.24"};
  InstalledProgram installed{"Prog (v5.1)",         "Racun", "5.1",   "", "",
                             "  C:\\P\\PROG.EXE  ", "T",     "BAZ(1)"};
  NewVersionRow row = MakeNewVersionRow(page, installed, "K/P/Racun/PROG/PROG.EXE.zip");
  EXPECT_EQ(row,
            (NewVersionRow{"0", "Prog (v5.9)", "Opis stranice", "5.9", "1", "2", "C:\\P\\PROG.EXE",
                           "10:11:12", "01.02.24", "K/P/Racun/PROG/PROG.EXE.zip", "T", ""}));
  // kNewUrlColumn counts columns from one, so subtracting one indexes the URL in the row.
  EXPECT_EQ(row[kNewUrlColumn - 1], "K/P/Racun/PROG/PROG.EXE.zip");
  EXPECT_EQ(MakePlaceholderRow(kNothingNewRowText),
            (NewVersionRow{"0", "Trenutno nema novih verzija...", "", "", "", "", "", "", "", "",
                           "", ""}));
}

}  // namespace
}  // namespace voq
