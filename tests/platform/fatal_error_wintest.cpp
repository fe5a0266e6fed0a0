// The fatal-error report: its entry in "ErrorLog.htm" and the kit's own descriptions, in
// Croatian, from a process that really reaches a missing window.
#include <gtest/gtest.h>

#include <string>

#include "gui/gui.h"
#include "platform/fatal_error.h"
#include "platform/file.h"
#include "platform/files.h"

namespace voq {
namespace {

TEST(FatalErrorReport, EntryHoldsTheCroatianDescriptionAndEscapedTexts) {
  EXPECT_EQ(FatalErrorEntry("16.12.26 10:00:00", "Prozor <Win> & ostalo", "voqupd.exe+0x10"),
            "<p><b>16.12.26 10:00:00</b><br>\r\nOpis greške: Prozor &lt;Win&gt; &amp; ostalo"
            "<br>\r\n<pre>voqupd.exe+0x10</pre></p>\r\n");
}

std::string ReportFile() {
  std::string exe = ExecutablePath();
  return exe.substr(0, exe.find_last_of('\\') + 1) + "ErrorLog.htm";
}

TEST(FatalErrorReport, KitErrorsAreDescribedInCroatian) {
  struct Case {
    const char* what;
    void (*fault)();
    const char* description;
  };
  const Case cases[] = {
      {"a window that was never defined", [] { gui::GetWindow("Nema"); },
       "Prozor Nema nije definiran"},
      {"a control that was never defined",
       [] { gui::DefineWindow({.name = "Prazan"}).GetLabel("lab9"); },
       "Kontrola lab9 prozora Prazan nije definirana"},
      {"a window defined twice",
       [] {
         gui::DefineWindow({.name = "Dva"});
         gui::DefineWindow({.name = "Dva"});
       },
       "Prozor Dva već je definiran"},
  };
  for (const Case& c : cases) {
    DeleteFilePath(ReportFile());
    // The test processes' shower prints the report and ends the process with status 4.
    EXPECT_EXIT(c.fault(), testing::ExitedWithCode(4), "fatal error in test process") << c.what;
    std::string report = ReadFileBytes(ReportFile()).value_or("");
    EXPECT_NE(report.find(std::string("Opis greške: ") + c.description), std::string::npos)
        << c.what << "\n"
        << report;
  }
  DeleteFilePath(ReportFile());
}

}  // namespace
}  // namespace voq
