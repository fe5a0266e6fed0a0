#include "install/self_update_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace voq {
namespace {

// The whole batch file, written out byte by byte: the remark's Windows-1250 letter as its code
// (0x9A is "š"), every line ended by CR LF. It names no path itself: the updater's variables
// do, whatever the folder.
constexpr std::string_view kBatch =
    "@echo off\r\n"
    "rem Ovo se radi da se dobije 3 sekunde vremena tako da program normalno zavr\x9ai\r\n"
    "cls\r\n"
    "echo Instaliram novu verziju ...\r\n"
    "ping 127.0.0.1 -n 2 >>nul\r\n"
    "cls\r\n"
    "echo Instaliram novu verziju ......\r\n"
    "ping 127.0.0.1 -n 2 >>nul\r\n"
    "cls\r\n"
    "echo Instaliram novu verziju .........\r\n"
    "ping 127.0.0.1 -n 2 >>nul\r\n"
    "if exist \"%VOQUPD_NOVA%\" goto pokreni\r\n"
    "echo %VOQUPD_PORUKA1%\r\n"
    "echo %VOQUPD_PORUKA2%\r\n"
    "echo Pritisnite ENTER za nastavak\r\n"
    "pause >>nul\r\n"
    "goto kraj\r\n"
    ":pokreni\r\n"
    " move /Y \"%VOQUPD_EXE%\" \"%VOQUPD_STARA%\"\r\n"
    " if not exist \"%VOQUPD_EXE%\" move /Y \"%VOQUPD_NOVA%\" \"%VOQUPD_EXE%\"\r\n"
    " if not exist \"%VOQUPD_EXE%\" move /Y \"%VOQUPD_STARA%\" \"%VOQUPD_EXE%\"\r\n"
    " if exist \"%VOQUPD_EXE%\" if exist \"%VOQUPD_STARA%\" del /F \"%VOQUPD_STARA%\"\r\n"
    " start \"\" \"%VOQUPD_POKRENI%\"\r\n"
    ":kraj\r\n";

using Variables = SelfUpdateBatch::Variables;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  for (size_t end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
    lines.push_back(text.substr(pos, end - pos));
  }
  EXPECT_EQ(pos, text.size()) << "text after the last CR LF";
  return lines;
}

TEST(SelfUpdateBatch, IsTheTwentyFourLinesByteForByte) {
  const SelfUpdateBatch batch = MakeSelfUpdateBatch("C:\\PROG\\VOQUPD.EXE", "C:\\PROG\\");
  EXPECT_EQ(batch.text, kBatch);
  EXPECT_EQ(Lines(batch.text).size(), 24u);
  // Every line the command interpreter acts on is ASCII, so it reads the same in every console
  // code page (852, 437, 1250, 65001); only the remark holds a national letter.
  const auto lines = Lines(batch.text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 1) continue;
    for (char c : lines[i]) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << lines[i];
  }
}

// The variables carry the paths as the updater names them, national letters, blanks and
// parentheses included (the lines quote each one), and the texts with national letters.
TEST(SelfUpdateBatch, TheVariablesNameThePathsAndTheTexts) {
  struct Case {
    const char* target;
    const char* folder;
    Variables paths;  // VOQUPD_NOVA, VOQUPD_EXE, VOQUPD_STARA, VOQUPD_POKRENI
  };
  const Case cases[] = {
      {"C:\\Program Files (x86)\\Prog\\VOQUPD.EXE",
       "C:\\Program Files (x86)\\Prog\\",
       {{"VOQUPD_NOVA", "C:\\Program Files (x86)\\Prog\\VOQUPD.EXE.NEW"},
        {"VOQUPD_EXE", "C:\\Program Files (x86)\\Prog\\voqupd.exe"},
        {"VOQUPD_STARA", "C:\\Program Files (x86)\\Prog\\voqupd.exe.old"},
        {"VOQUPD_POKRENI", "C:\\Program Files (x86)\\Prog\\VOQUPD.EXE"}}},
      {"D:\\Računovodstvo Đakovo\\voqupd.exe",
       "D:\\Računovodstvo Đakovo\\",
       {{"VOQUPD_NOVA", "D:\\Računovodstvo Đakovo\\voqupd.exe.NEW"},
        {"VOQUPD_EXE", "D:\\Računovodstvo Đakovo\\voqupd.exe"},
        {"VOQUPD_STARA", "D:\\Računovodstvo Đakovo\\voqupd.exe.old"},
        {"VOQUPD_POKRENI", "D:\\Računovodstvo Đakovo\\voqupd.exe"}}},
      // An entry that only ends in the updater's name: the batch file replaces voqupd.exe
      // and starts the file the entry named.
      {"D:\\P\\OLDVOQUPD.EXE",
       "D:\\P\\",
       {{"VOQUPD_NOVA", "D:\\P\\OLDVOQUPD.EXE.NEW"},
        {"VOQUPD_EXE", "D:\\P\\voqupd.exe"},
        {"VOQUPD_STARA", "D:\\P\\voqupd.exe.old"},
        {"VOQUPD_POKRENI", "D:\\P\\OLDVOQUPD.EXE"}}},
      // A target without a folder (relative to the current folder).
      {"voqupd.exe",
       "",
       {{"VOQUPD_NOVA", "voqupd.exe.NEW"},
        {"VOQUPD_EXE", "voqupd.exe"},
        {"VOQUPD_STARA", "voqupd.exe.old"},
        {"VOQUPD_POKRENI", "voqupd.exe"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const SelfUpdateBatch batch = MakeSelfUpdateBatch(c.target, c.folder);
    EXPECT_EQ(batch.text, kBatch);
    EXPECT_EQ(batch.paths, c.paths);
    EXPECT_EQ(
        batch.messages,
        (Variables{{"VOQUPD_PORUKA1", "Nova verzije NIJE instalirana zbog gre\x9ake u instalaciji"},
                   {"VOQUPD_PORUKA2",
                    "Poku\x9a"
                    "ajte ponoviti instalaciju"}}));
  }
}

// Every path the batch file names (the longest: the folder + "voqupd.exe.old", and the target +
// ".NEW") must be shorter than 260 characters, as the command interpreter takes them.
TEST(SelfUpdateBatch, PathsOf260CharactersOrMoreAreRefused) {
  struct Case {
    size_t folder;  // the folder's length, with its trailing "\"
    bool fits;
  };
  const Case cases[] = {{10, true}, {245, true}, {246, false}, {400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = "C:\\" + std::string(c.folder - 4, 'd') + "\\";
    ASSERT_EQ(folder.size(), c.folder);
    EXPECT_EQ(BatchPathsFit(MakeSelfUpdateBatch(folder + "VOQUPD.EXE", folder)), c.fits);
  }
  // A target whose name is longer than the folder's voqupd.exe.
  const std::string folder = "C:\\" + std::string(239, 'd') + "\\";  // 243 characters
  EXPECT_TRUE(BatchPathsFit(MakeSelfUpdateBatch(folder + "VOQUPD.EXE", folder)));
  EXPECT_FALSE(BatchPathsFit(MakeSelfUpdateBatch(folder + "OLDVOQUPD.EXE", folder)));
}

TEST(SelfUpdateBatch, APercentSignIsRefused) {
  EXPECT_TRUE(BatchSafePath("C:\\Program Files (x86)\\Prog & Co\\VOQUPD.EXE"));
  EXPECT_TRUE(BatchSafePath("C:\\Računi\\VOQUPD.EXE"));
  EXPECT_FALSE(BatchSafePath("C:\\100%\\VOQUPD.EXE"));
  EXPECT_FALSE(BatchSafePath("C:\\%PATH%\\VOQUPD.EXE"));
}

}  // namespace
}  // namespace voq
