// The real voqupd.exe started as a process, as a user or the scheduler starts it.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/file.h"
#include "platform/files.h"
#include "support/log_lines.h"
#include "support/refserver_control.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

using test::Program;

constexpr const char* kTitle = "VOQ update (v2.41)";

// A client folder with its own copy of the program, a settings file with a client number, and
// the test server as the update server (an automatic run ends with the report-only check,
// which needs one that answers).
class ClientFolder {
 public:
  explicit ClientFolder(const std::string& sub = "client") {
    path_ = temp_.Path() + "\\" + sub;
    CreateFolder(path_);
    exe_ = path_ + "\\voqupd.exe";
    ::CopyFileW(Wide(test::BuildFile("voqupd.exe")).c_str(), Wide(exe_).c_str(), FALSE);
    test::RefServer server;
    WriteFileBytes(path_ + "\\Update.ini",
                   "[Main]\r\nBroj=1001\r\nServer=" + server.Address() + "\r\n");
    WriteFileBytes(path_ + "\\voqupd.dep", "[Deploy]\r\nServer=" + server.Address() + "\r\n");
  }
  const std::string& Exe() const { return exe_; }
  const std::string& Path() const { return path_; }
  std::string Log() const { return ReadFileBytes(path_ + "\\update.log").value_or(""); }
  std::string Copy(const std::string& sub) const {
    std::string other = temp_.Path() + "\\" + sub;
    CreateFolder(other);
    ::CopyFileW(Wide(exe_).c_str(), Wide(other + "\\voqupd.exe").c_str(), FALSE);
    WriteFileBytes(other + "\\Update.ini", "[Main]\r\nBroj=1001\r\n");
    return other;
  }

 private:
  test::TempFolder temp_;
  std::string path_;
  std::string exe_;
};

using test::LogTexts;

// Closes the main window with its close box and expects the process to end with status 0.
void CloseMainWindow(Program& p) {
  HWND win = p.WaitWindow(kTitle, false);
  ASSERT_NE(win, nullptr);
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  auto code = p.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
}

TEST(Startup, AutomaticModeArgumentsRunWithoutBoxAndEnd) {
  for (const char* arg : {"START", "start", "Start", "/start", "/START"}) {
    SCOPED_TRACE(arg);
    ClientFolder client;
    Program p(client.Exe(), arg, client.Path());
    ASSERT_TRUE(p.Started());
    auto code = p.WaitExit(std::chrono::seconds(60));
    ASSERT_TRUE(code.has_value()) << "the automatic run did not end";
    EXPECT_EQ(*code, 0u);
    auto texts = LogTexts(client.Log());
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front(), "Start programa");
    EXPECT_EQ(texts.back(), "Izlaz iz programa.");
  }
}

TEST(Startup, OtherArgumentsShowTheHintThenRunInteractively) {
  for (const char* arg : {"\"START \"", "START1", "-START", "\" START\"", "x"}) {
    SCOPED_TRACE(arg);
    ClientFolder client;
    Program p(client.Exe(), arg, client.Path());
    HWND box = p.WaitWindow("", true);
    ASSERT_NE(box, nullptr);
    test::BoxSeen seen = test::ReadBox(box);
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(seen.text, "VOQUPD START za automatsko pokretanje.");
    ASSERT_TRUE(test::PressButton(box, "OK"));
    CloseMainWindow(p);
    auto texts = LogTexts(client.Log());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Start programa");
    EXPECT_EQ(texts.back(), "Izlaz iz programa.");
  }
}

TEST(Startup, NoArgumentRunsInteractivelyWithoutBox) {
  ClientFolder client;
  Program p(client.Exe(), "", client.Path());
  HWND win = p.WaitWindow(kTitle, false);
  ASSERT_NE(win, nullptr);
  for (HWND h : test::TopWindowsOf(p.Pid())) EXPECT_FALSE(test::IsDialogBox(h));
  CloseMainWindow(p);
}

TEST(Startup, SecondInstanceOfTheSamePathIsRefused) {
  ClientFolder client;
  Program first(client.Exe(), "", client.Path());
  ASSERT_NE(first.WaitWindow(kTitle, false), nullptr);
  std::string log_before = client.Log();

  // Refused even in automatic mode: the instance test comes before the command line.
  Program second(client.Exe(), "START", client.Path());
  HWND box = second.WaitWindow("Stop", true);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(test::ReadBox(box).text, "Program je već pokrenut");
  for (HWND h : test::TopWindowsOf(second.Pid())) EXPECT_NE(test::WindowText(h), kTitle);
  ASSERT_TRUE(test::PressButton(box, "OK"));
  auto code = second.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  EXPECT_EQ(client.Log(), log_before);  // the refused instance wrote nothing

  // A copy in another folder is another program: it runs beside the first.
  std::string other = client.Copy("other");
  Program third(other + "\\voqupd.exe", "", other);
  ASSERT_NE(third.WaitWindow(kTitle, false), nullptr);
  CloseMainWindow(third);
  CloseMainWindow(first);
}

}  // namespace
}  // namespace voq
