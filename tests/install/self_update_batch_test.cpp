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

using Variables = std::vector<std::pair<std::string, std::string>>;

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
    Variables expected = c.paths;
    expected.push_back(
        {"VOQUPD_PORUKA1", "Nova verzije NIJE instalirana zbog gre\x9ake u instalaciji"});
    expected.push_back({"VOQUPD_PORUKA2",
                        "Poku\x9a"
                        "ajte ponoviti instalaciju"});
    EXPECT_EQ(batch.variables, expected);
  }
}

TEST(SelfUpdateBatch, APercentSignIsRefused) {
  EXPECT_TRUE(BatchSafePath("C:\\Program Files (x86)\\Prog & Co\\VOQUPD.EXE"));
  EXPECT_TRUE(BatchSafePath("C:\\Računi\\VOQUPD.EXE"));
  EXPECT_FALSE(BatchSafePath("C:\\100%\\VOQUPD.EXE"));
  EXPECT_FALSE(BatchSafePath("C:\\%PATH%\\VOQUPD.EXE"));
}

}  // namespace
}  // namespace voq
