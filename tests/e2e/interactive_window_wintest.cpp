// The real voqupd.exe started interactively, looked at and typed at as a person would: the
// main window's frame as the system reports it, and its Alt+T pressed quickly.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"
#include "support/install_fixtures.h"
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
  static HWND Label4(HWND win) {
    for (HWND c : test::Children(win)) {
      RECT r;
      ::GetWindowRect(c, &r);
      ::MapWindowPoints(HWND_DESKTOP, win, reinterpret_cast<POINT*>(&r), 2);
      if (test::ClassOf(c) == "Static" && r.left == 10 && r.top == 332) return c;
    }
    return nullptr;
  }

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

}  // namespace
}  // namespace voq
