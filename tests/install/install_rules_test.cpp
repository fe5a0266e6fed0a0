/*
 * Table-driven checks of the pure install rules: the paths derived from a row's URL and program
 * field, how an archive entry relates to the program and to its own package, which hook a file's
 * path end selects, the order a row's entries are installed in, and the texts the install window
 * shows. Each table loop wraps its checks in SCOPED_TRACE, so a failure names the case that broke.
 */
#include "install/install_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace voq {
namespace {

TEST(InstallRules, PathsOfARow) {
  struct Case {
    const char* url;
    const char* executable;
    const char* package;
    const char* package_folder;
    const char* program_folder;
  };
  // Traced through the rows: "a/b.zip" gets the "VOQUPD\UPDATE\" prefix with "/" turned into "\";
  // a blank in the URL becomes "_"; an empty URL leaves only the prefix, for both package and
  // folder.
  const Case cases[] = {
      {"Klijent/Centrala/Financije/FIN/FIN.EXE.zip", "C:\\PROG\\FIN\\FIN.EXE",
       "VOQUPD\\UPDATE\\Klijent\\Centrala\\Financije\\FIN\\FIN.EXE.zip",
       "VOQUPD\\UPDATE\\Klijent\\Centrala\\Financije\\FIN\\", "C:\\PROG\\FIN\\"},
      // Blanks as the update check stored the package; a "/" in the program's path.
      {"Moja firma/Centrala/Plaće/win/PLA/PLA.EXE.zip", "C:/PROG/PLA.EXE",
       "VOQUPD\\UPDATE\\Moja_firma\\Centrala\\Plaće\\win\\PLA\\PLA.EXE.zip",
       "VOQUPD\\UPDATE\\Moja_firma\\Centrala\\Plaće\\win\\PLA\\", "C:\\PROG\\"},
      // The placeholder row: no package.
      {"", "", "VOQUPD\\UPDATE\\", "VOQUPD\\UPDATE\\", ""},
      // No "\" in the program's path: the whole field.
      {"a/b.zip", "FIN.EXE", "VOQUPD\\UPDATE\\a\\b.zip", "VOQUPD\\UPDATE\\a\\", "FIN.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(PackagePath(c.url), c.package);
    // The folder is taken from the package path, not from the URL, so it always ends at the
    // package's last "\".
    EXPECT_EQ(PackageFolder(PackagePath(c.url)), c.package_folder);
    // "C:/PROG/PLA.EXE" yields "C:\PROG\": the folder keeps its separator, normalized to "\".
    EXPECT_EQ(ProgramFolder(c.executable), c.program_folder);
  }
}

// Which entries hold the program (a substring test, which decides whether the package is
// unpacked), and which one is the program's file itself (copied last, its version checked).
TEST(InstallRules, EntryNamesTheProgramBySubstringAndIsItByName) {
  struct Case {
    const char* entry;
    const char* executable;
    bool names;
    bool is;
  };
  // "IN.EXE" against "...\FIN.EXE" names the program, being a case-insensitive substring, but is
  // not it; an empty program field matches nothing.
  const Case cases[] = {
      {"FIN.EXE", "C:\\PROG\\FIN\\FIN.EXE", true, true},
      {"fin.exe", "  C:\\Prog\\Fin\\Fin.Exe  ", true, true},
      {"IN.EXE", "C:\\PROG\\FIN\\FIN.EXE", true, false},
      {"PROG", "C:\\PROG\\FIN\\FIN.EXE", true, false},  // a part of the folder counts too
      {" FIN.EXE ", "C:\\PROG\\FIN.EXE", true, false},
      {"FIN.DBF", "C:\\PROG\\FIN\\FIN.EXE", false, false},
      {"ČAŠA.EXE", "C:\\PROG\\čaša.exe", true, true},
      {"FIN.EXE", "C:/PROG/FIN.EXE", true, true},
      {"FIN.EXE", "FIN.EXE", true, true},
      {"FIN.EXE", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " in " + c.executable);
    EXPECT_EQ(EntryNamesProgram(c.entry, c.executable), c.names);
    EXPECT_EQ(EntryIsProgram(c.entry, c.executable), c.is);
  }
}

TEST(InstallRules, AnEntryOfThePackagesOwnName) {
  const char* package = "VOQUPD\\UPDATE\\K\\C\\Fin\\FIN\\FIN.EXE.zip";
  // Only the whole last component of the package path counts, in any case: "FIN.EXE.zip.bak" and
  // "IN.EXE.zip" do not.
  EXPECT_TRUE(EntryIsPackage("FIN.EXE.zip", package));
  EXPECT_TRUE(EntryIsPackage("fin.exe.ZIP", package));
  EXPECT_FALSE(EntryIsPackage("FIN.EXE", package));
  EXPECT_FALSE(EntryIsPackage("FIN.EXE.zip.bak", package));
  EXPECT_FALSE(EntryIsPackage("IN.EXE.zip", package));
  EXPECT_TRUE(EntryIsPackage("x.zip", "x.zip"));  // a package without a folder
}

TEST(InstallRules, HooksByTheEndOfThePath) {
  struct Case {
    const char* source;
    EntryHook hook;
  };
  // The hook follows the path's end: "OLDVOQUPD.EXE" still ends in VOQUPD.EXE, while
  // "VOQUPD.EXE.BAK" does not; a bare "DBF" has no name to match.
  const Case cases[] = {
      {"VOQUPD\\UPDATE\\a\\VOQUPD.EXE", EntryHook::kSelfUpdate},
      {"VOQUPD\\UPDATE\\a\\voqupd.exe", EntryHook::kSelfUpdate},
      {"VOQUPD\\UPDATE\\a\\OLDVOQUPD.EXE", EntryHook::kSelfUpdate},
      {"VOQUPD\\UPDATE\\a\\VOQUPD.EXE.BAK", EntryHook::kNone},
      {"x\\QENDEF.DBF", EntryHook::kQenTables},
      {"x\\qendef.ntx", EntryHook::kQenTables},
      {"x\\QENDEFUI.DBF", EntryHook::kQenTables},
      {"x\\QENDEFUI.NTX", EntryHook::kQenTables},
      {"x\\XQENDEF.DBF", EntryHook::kQenTables},
      {"x\\WEXLOSF.DBF", EntryHook::kWexloTables},
      {"x\\wexlosf.ntx", EntryHook::kWexloTables},
      {"x\\WEXLOSF.TXT", EntryHook::kNone},
      {"x\\FIN.EXE", EntryHook::kNone},
      {"DBF", EntryHook::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(HookOf(c.source), c.hook);
  }
  // "XVOQUPD.EXE" ends in the updater's name; "OQUPD.EXE" is too short to.
  EXPECT_TRUE(IsUpdaterFile("C:\\PROG\\XVOQUPD.EXE"));
  EXPECT_FALSE(IsUpdaterFile("OQUPD.EXE"));
}

// The order of a row's entries: the others as the archive lists them, then the program's own
// file, then whatever replaces the updater (its process ends there).
TEST(InstallRules, TheProgramsFileAndThenTheUpdaterGoLast) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    std::optional<size_t> program;
    std::vector<size_t> first, last;
  };
  // Traced: {"VOQUPD.EXE","ALFA.EXE","ALFA.HLP"} with program 1 gives first {2}, then last {1, 0}:
  // the program, then the updater; two updater entries stay in archive order after the program, as
  // {1, 0, 2}.
  const Case cases[] = {
      {"a program's package", {"FIN.HLP", "FIN.EXE", "FIN.DLL"}, 1, {0, 2}, {1}},
      {"the updater in a program's package, before the program",
       {"VOQUPD.EXE", "ALFA.EXE", "ALFA.HLP"},
       1,
       {2},
       {1, 0}},
      {"the updater's own package", {"VOQUPD.HLP", "voqupd.exe", "LAST.TXT"}, 1, {0, 2}, {1}},
      {"two entries that replace the updater",
       {"OLDVOQUPD.EXE", "A.EXE", "VOQUPD.EXE"},
       1,
       {},
       {1, 0, 2}},
      {"no entry is the program", {"README.TXT", "IN.EXE"}, std::nullopt, {0, 1}, {}},
      {"no entry is the program, an updater", {"VOQUPD.EXE", "X.TXT"}, std::nullopt, {1}, {0}},
      {"no entries", {}, std::nullopt, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EntryOrder order = InstallOrder(c.entries, c.program);
    EXPECT_EQ(order.first, c.first);
    EXPECT_EQ(order.last, c.last);
  }
}

TEST(InstallRules, TextsOfTheWindow) {
  // The caption counts down from 10: tick 1 shows 9, tick 9 shows 1, and 0 shows 10.
  EXPECT_EQ(CountdownCaption(1), "Instaliraj[9]");
  EXPECT_EQ(CountdownCaption(9), "Instaliraj[1]");
  EXPECT_EQ(CountdownCaption(0), "Instaliraj[10]");
  // The literal is split after each hex escape so the following letter is not read as part of that
  // escape.
  EXPECT_EQ(InUseText("FIN (v2.1)"),
            "Program FIN (v2.1) nije mogu\xe6"
            "e instalirati jer korisnici rade. Zavr\x9aite rad "
            "u programu i kliknite INSTALIRAJ");
  // Each of CR, LF and tab becomes one "?"; other characters are kept as they are.
  EXPECT_EQ(LoggableName("a\r\nb\tč"), "a??b?č");
}

}  // namespace
}  // namespace voq
