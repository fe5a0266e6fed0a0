#include "install/self_update_batch.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

// The whole batch file for C:\PROG\VOQUPD.EXE, written out byte by byte: Windows-1250 letters
// as their codes (0x9A is "š"), every line ended by CR LF.
constexpr std::string_view kForProg =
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
    "if exist \"C:\\PROG\\VOQUPD.EXE.NEW\" goto pokreni\r\n"
    "echo Nova verzije NIJE instalirana zbog gre\x9ake u instalaciji\r\n"
    "echo Poku\x9a"
    "ajte ponoviti instalaciju\r\n"
    "echo Pritisnite ENTER za nastavak\r\n"
    "pause >>nul\r\n"
    "goto kraj\r\n"
    ":pokreni\r\n"
    " move /Y \"C:\\PROG\\voqupd.exe\" \"C:\\PROG\\voqupd.exe.old\"\r\n"
    " if not exist \"C:\\PROG\\voqupd.exe\" move /Y \"C:\\PROG\\VOQUPD.EXE.new\" "
    "\"C:\\PROG\\voqupd.exe\"\r\n"
    " if not exist \"C:\\PROG\\voqupd.exe\" move /Y \"C:\\PROG\\voqupd.exe.old\" "
    "\"C:\\PROG\\voqupd.exe\"\r\n"
    " if exist \"C:\\PROG\\voqupd.exe\" if exist \"C:\\PROG\\voqupd.exe.old\" del /F "
    "\"C:\\PROG\\voqupd.exe.old\"\r\n"
    " start \"\" \"C:\\PROG\\VOQUPD.EXE\"\r\n"
    ":kraj\r\n";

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
  EXPECT_EQ(SelfUpdateBatchText("C:\\PROG\\VOQUPD.EXE", "C:\\PROG\\"), kForProg);
  EXPECT_EQ(Lines(std::string(kForProg)).size(), 24u);
}

TEST(SelfUpdateBatch, QuotesEveryPath) {
  struct Case {
    const char* target;
    const char* folder;
    const char* test_line;  // line 12
    const char* lines_19_to_23[5];
  };
  const Case cases[] = {
      {"C:\\Program Files (x86)\\Prog\\VOQUPD.EXE",
       "C:\\Program Files (x86)\\Prog\\",
       "if exist \"C:\\Program Files (x86)\\Prog\\VOQUPD.EXE.NEW\" goto pokreni",
       {" move /Y \"C:\\Program Files (x86)\\Prog\\voqupd.exe\" \"C:\\Program Files "
        "(x86)\\Prog\\voqupd.exe.old\"",
        " if not exist \"C:\\Program Files (x86)\\Prog\\voqupd.exe\" move /Y \"C:\\Program Files "
        "(x86)\\Prog\\VOQUPD.EXE.new\" \"C:\\Program Files (x86)\\Prog\\voqupd.exe\"",
        " if not exist \"C:\\Program Files (x86)\\Prog\\voqupd.exe\" move /Y \"C:\\Program Files "
        "(x86)\\Prog\\voqupd.exe.old\" \"C:\\Program Files (x86)\\Prog\\voqupd.exe\"",
        " if exist \"C:\\Program Files (x86)\\Prog\\voqupd.exe\" if exist \"C:\\Program Files "
        "(x86)\\Prog\\voqupd.exe.old\" del /F \"C:\\Program Files (x86)\\Prog\\voqupd.exe.old\"",
        " start \"\" \"C:\\Program Files (x86)\\Prog\\VOQUPD.EXE\""}},
      // An entry that only ends in the updater's name: the batch file replaces voqupd.exe
      // and starts the file the entry named.
      {"D:\\P\\OLDVOQUPD.EXE",
       "D:\\P\\",
       "if exist \"D:\\P\\OLDVOQUPD.EXE.NEW\" goto pokreni",
       {" move /Y \"D:\\P\\voqupd.exe\" \"D:\\P\\voqupd.exe.old\"",
        " if not exist \"D:\\P\\voqupd.exe\" move /Y \"D:\\P\\OLDVOQUPD.EXE.new\" "
        "\"D:\\P\\voqupd.exe\"",
        " if not exist \"D:\\P\\voqupd.exe\" move /Y \"D:\\P\\voqupd.exe.old\" "
        "\"D:\\P\\voqupd.exe\"",
        " if exist \"D:\\P\\voqupd.exe\" if exist \"D:\\P\\voqupd.exe.old\" del /F "
        "\"D:\\P\\voqupd.exe.old\"",
        " start \"\" \"D:\\P\\OLDVOQUPD.EXE\""}},
      // A target without a folder (relative to the current folder).
      {"voqupd.exe",
       "",
       "if exist \"voqupd.exe.NEW\" goto pokreni",
       {" move /Y \"voqupd.exe\" \"voqupd.exe.old\"",
        " if not exist \"voqupd.exe\" move /Y \"voqupd.exe.new\" \"voqupd.exe\"",
        " if not exist \"voqupd.exe\" move /Y \"voqupd.exe.old\" \"voqupd.exe\"",
        " if exist \"voqupd.exe\" if exist \"voqupd.exe.old\" del /F \"voqupd.exe.old\"",
        " start \"\" \"voqupd.exe\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto lines = Lines(SelfUpdateBatchText(c.target, c.folder));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[11], c.test_line);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[18 + i], c.lines_19_to_23[i]);
    EXPECT_EQ(lines[23], ":kraj");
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
