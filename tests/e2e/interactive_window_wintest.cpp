// The real voqupd.exe started interactively, looked at and typed at as a person would: the
// main window's frame as the system reports it, its Alt+T pressed quickly, the windows its
// keys open taking what is typed at once, and the preparation window while the server works.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"
#include "support/gui_probe.h"
#include "support/install_fixtures.h"
#include "support/refserver_control.h"
#include "support/stamps.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

using test::Program;

constexpr const char* kTitle = "VOQ update (v2.41)";
constexpr const char* kScanEnd =
    "Vaše verzije su prikazane u tablici\r\nkliknite na 'PROVJERI' za provjeru novih verzija "
    "programa";

// A client folder with one text-stamped program in its one folder slot.
class Client : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = temp_.Path() + "\\client";
    CreateFolder(client_);
    exe_ = client_ + "\\voqupd.exe";
    ASSERT_TRUE(
        ::CopyFileW(Wide(test::BuildFile("voqupd.exe")).c_str(), Wide(exe_).c_str(), FALSE));
    ASSERT_TRUE(test::PutFile(client_ + "\\programi\\BLAG.EXE",
                              test::StampedExe(test::TextStamp("Blagajna (v3.0)"))));
    ASSERT_TRUE(WriteFileBytes(client_ + "\\Update.ini",
                               "[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\n"
                               "Opis1=Blagajna\r\nDir1=" +
                                   client_ + "\\programi\r\n"));
  }

  // The main window once its first scan has ended, in front.
  HWND StartAndWaitForTheScan(Program& p) {
    HWND win = p.WaitWindow(kTitle, false);
    if (!win) return nullptr;
    if (!test::WaitFor([&] { return Label4(win) && test::WindowText(Label4(win)) == kScanEnd; }))
      return nullptr;
    ::SetForegroundWindow(win);
    if (!test::WaitFor([&] { return ::GetForegroundWindow() == win; })) return nullptr;
    // The label is read inside the scan's last message pass, and a key pressed there belongs
    // to a scan still running (refused as any second operation is): let the pass end, as a
    // person reads the window before typing.
    ::Sleep(500);
    return win;
  }

  // The status label "Label_4": the label at its place, 10, 332 of the client area.
  static HWND Label4(HWND win) { return test::ChildAt(win, "Static", 10, 332); }

  // The version list's size, asked without opening the file: a reader's open handle would
  // make the program's replacing of the list fail under Wine, whatever the reader shares.
  uint64_t VersionListSize() const {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(Wide(client_ + "\\Verzije.txt").c_str(), GetFileExInfoStandard,
                                &data))
      return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  }

  // How many scans have written their program line into the version list (read while no
  // scan runs).
  int ScansInVersionList() const {
    std::string list = ReadFileBytes(client_ + "\\Verzije.txt").value_or("");
    int n = 0;
    for (size_t at = 0; (at = list.find("Blagajna (v3.0)", at)) != std::string::npos; ++at) ++n;
    return n;
  }

  test::TempFolder temp_;
  std::string client_;
  std::string exe_;
};

TEST_F(Client, MainWindowHasItsFrameAndTheClientAreaWhatTheFrameLeaves) {
  Program p(exe_, "", client_);
  HWND win = StartAndWaitForTheScan(p);
  ASSERT_NE(win, nullptr);
  LONG_PTR style = ::GetWindowLongPtrW(win, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT outer, client;
  ::GetWindowRect(win, &outer);
  ::GetClientRect(win, &client);
  EXPECT_EQ(outer.right - outer.left, 549);
  EXPECT_EQ(outer.bottom - outer.top, 420);
  RECT frame{0, 0, 0, 0};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(style), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(win, GWL_EXSTYLE)));
  EXPECT_EQ(client.right, 549 - (frame.right - frame.left));
  EXPECT_EQ(client.bottom, 420 - (frame.bottom - frame.top));
  EXPECT_LT(client.bottom, 420 - ::GetSystemMetrics(SM_CYCAPTION));
  // The caption answers as a caption: a press there would move the window.
  LPARAM in_caption = MAKELPARAM(outer.left + 200, outer.top - frame.top / 2);
  EXPECT_EQ(::SendMessageW(win, WM_NCHITTEST, 0, in_caption), HTCAPTION);
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit().has_value());
}

// Alt+T with both keys pressed and let go at once, in both orders of letting go: the rescan
// runs to its end, and the window is not left in the keyboard mode of its system menu.
TEST_F(Client, QuickAltTRescansAndLeavesNoMenuMode) {
  struct Keys {
    const char* what;
    std::vector<std::pair<WORD, bool>> strokes;  // key, released
  };
  const Keys cases[] = {
      {"Alt let go first", {{VK_MENU, false}, {'T', false}, {VK_MENU, true}, {'T', true}}},
      {"T let go first", {{VK_MENU, false}, {'T', false}, {'T', true}, {VK_MENU, true}}},
  };
  for (const Keys& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFilePath(client_ + "\\Verzije.txt");
    Program p(exe_, "", client_);
    HWND win = StartAndWaitForTheScan(p);
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(ScansInVersionList(), 1);
    std::vector<INPUT> in;
    for (auto [key, up] : c.strokes) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = key;
      i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      in.push_back(i);
    }
    uint64_t after_first_scan = VersionListSize();
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    EXPECT_TRUE(test::WaitFor([&] { return VersionListSize() > after_first_scan; },
                              std::chrono::seconds(10)))
        << "the rescan did not end; the status label reads: " << test::WindowText(Label4(win));
    ::Sleep(500);  // whatever the key messages still start has started
    EXPECT_EQ(ScansInVersionList(), 2);
    GUITHREADINFO gui{sizeof gui};
    ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(win, nullptr), &gui));
    EXPECT_EQ(gui.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE), 0u);
    EXPECT_EQ(test::WindowText(Label4(win)), kScanEnd);
    ::PostMessageW(win, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitExit().has_value());
  }
}

// Each window that a key of the main window opens has the keyboard focus on its first control
// as soon as it waits for the user: a key pressed at once, with no click, arrives there. The
// folder-entry window comes from the settings dialog's "+" button and the system's folder
// chooser.
TEST_F(Client, WindowsTakeWhatIsTypedAtOnce) {
  std::string log;
  for (int n = 1; n <= 100; ++n) log += "16.12.26 10:00:00 : Redak " + std::to_string(n) + "\t\r\n";
  ASSERT_TRUE(WriteFileBytes(client_ + "\\update.log", log));
  auto text_of = [](HWND window, int left, int top) {
    return test::CurrentText(test::ChildAt(window, "Edit", left, top));
  };
  auto caret_line = [](HWND edit) { return ::SendMessageW(edit, EM_LINEFROMCHAR, -1, 0); };
  struct Case {
    const char* name;
    const char* title;
    std::function<void(Program&)> open;  // from the main window in front
    WORD key;
    std::function<bool(HWND window)> arrived;
  };
  const Case cases[] = {
      {"Win1", "Parametri programa", [](Program&) { test::PressKey(VK_F9); }, 'K',
       [&](HWND w) { return text_of(w, 110, 30).find('k') != std::string::npos; }},
      {"Win_6", "Unos direktorija za pregled verzija",
       [&](Program& p) {
         test::PressKey(VK_F9);
         HWND win1 = p.WaitWindow("Parametri programa", false);
         if (!win1 || !test::WaitAnswering(win1)) return;
         ::PostMessageW(test::ChildAt(win1, "Button", 380, 160), BM_CLICK, 0, 0);
         HWND chooser = p.WaitWindow("Browse for Folder", true);
         if (!chooser || !test::WaitAnswering(chooser)) return;
         for (HWND c : test::Children(chooser)) {
           if (test::ClassOf(c) == "Edit") gui::SetWindowText(c, client_);
         }
         test::PressButton(chooser, "OK");
       },
       'K', [&](HWND w) { return text_of(w, 70, 30) == "k"; }},
      {"winlog", "Pregled update.log datoteke", [](Program&) { test::PressKey('L', VK_MENU); },
       VK_NEXT,
       [&](HWND w) {
         HWND edit = test::ChildAt(w, "Edit", 20, 10);
         return ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0) > 0 && caret_line(edit) > 0;
       }},
      {"Win_e", "Pregled 'VERZIJE.TXT'", [](Program&) { test::PressKey('E', VK_MENU); }, VK_NEXT,
       [&](HWND w) { return caret_line(test::ChildAt(w, "Edit", 30, 30)) > 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(exe_, "", client_);
    HWND win = StartAndWaitForTheScan(p);
    ASSERT_NE(win, nullptr);
    c.open(p);
    HWND window = p.WaitWindow(c.title, false);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::WaitAnswering(window));
    test::PressKey(c.key);
    EXPECT_TRUE(test::WaitFor([&] { return c.arrived(window); }, std::chrono::seconds(5)))
        << "the key did not reach the first control";
    test::SaveWindowBitmap(window,
                           test::BuildFile(std::string("typed_at_once_") + c.name + ".bmp"));
    ::PostMessageW(win, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitExit().has_value());
  }
}

// "Win2" is on the screen with its text while the server holds the preparation request (the
// program takes no message until the answer): the label's place shows the window's face with
// the label's dark text on it, not the black of a window never painted. Asked for as a person
// does: the settings dialog's "Stavi zadnje verzije" button, and Yes.
TEST_F(Client, PreparationWindowIsPaintedWhileTheServerWorks) {
  test::RefServer server;
  ASSERT_TRUE(server.Available()) << "needs the test server fixture";
  server.Reset();
  server.Behave("silent", "voqupd.cgi");
  ASSERT_TRUE(WriteFileBytes(
      client_ + "\\Update.ini",
      "[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\nServer=" + server.Address() +
          "\r\nOpis1=Blagajna\r\nDir1=" + client_ + "\\programi\r\n"));
  ASSERT_TRUE(WriteFileBytes(client_ + "\\voqupd.dep", "[Deploy]\r\nServer=" + server.Address() +
                                                           "\r\nToken=" + server.Token() + "\r\n"));
  Program p(exe_, "", client_);
  HWND win = StartAndWaitForTheScan(p);
  ASSERT_NE(win, nullptr);
  test::PressKey(VK_F9);
  HWND win1 = p.WaitWindow("Parametri programa", false);
  ASSERT_NE(win1, nullptr);
  ASSERT_TRUE(test::WaitAnswering(win1));
  ::PostMessageW(test::ChildAt(win1, "Button", 320, 30), BM_CLICK, 0, 0);
  HWND question = p.WaitWindow("", true);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(test::ReadBox(question).text, "Želiš pripremiti nove verzije?");
  test::PressButton(question, "Yes");
  HWND win2 = p.WaitWindow("Priprema novih verzija", false);
  ASSERT_NE(win2, nullptr);
  ASSERT_TRUE(test::WaitFor([&] {
    for (const std::string& r : server.Journal()) {
      if (r.find("/cgi-bin/voqupd.cgi?") != std::string::npos) return true;
    }
    return false;
  })) << "the preparation request was not sent";
  HWND label = ::GetWindow(win2, GW_CHILD);
  ASSERT_NE(label, nullptr);
  test::TextOnFace seen;
  EXPECT_TRUE(test::WaitFor([&] { return (seen = test::LookAtTextOnFace(label)).Painted(); },
                            std::chrono::seconds(5)))
      << "of " << seen.pixels << " pixels of the label " << seen.face << " show the face, "
      << seen.dark << " are dark";
  EXPECT_TRUE(::IsWindow(win2));  // still waiting for the answer
  test::SaveWindowBitmap(win2, test::BuildFile("preparation_window_while_waiting.bmp"));
  p.Kill();  // the request would wait minutes for the silent server
  server.Reset();
}

}  // namespace
}  // namespace voq
