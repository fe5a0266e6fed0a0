// The real voqupd.exe at the keyboard, as a person uses it: Tab to a button and Enter presses
// it; the focus, read from this process as another program reads it, is on a control of the
// window after the update check, after each window over the main window or the settings
// dialog closes, and after a window comes back from being minimised.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "platform/file.h"
#include "platform/files.h"
#include "support/gui_probe.h"
#include "support/install_fixtures.h"
#include "support/refserver_control.h"
#include "support/stamps.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"
#include "zip/zip_writer.h"

namespace voq {
namespace {

using std::chrono::seconds;
using test::Describe;
using test::FocusOf;
using test::Program;

constexpr const char* kTitle = "VOQ update (v2.41)";
constexpr const char* kScanEnd =
    "Vaše verzije su prikazane u tablici\r\nkliknite na 'PROVJERI' za provjeru novih verzija "
    "programa";
constexpr const char* kSettingsTitle = "Parametri programa";
constexpr const char* kVersionListTitle = "Pregled 'VERZIJE.TXT'";
constexpr const char* kLogTitle = "Pregled update.log datoteke";

// The button of `window` with this caption, shown or not.
HWND Button(HWND window, const std::string& caption) {
  for (HWND c : test::Children(window)) {
    if (test::ClassOf(c) == "Button" && test::WindowText(c) == caption) return c;
  }
  return nullptr;
}

bool FocusIs(HWND window, HWND control, seconds limit = seconds(5)) {
  return control && test::WaitFor([&] { return FocusOf(window) == control; }, limit);
}

// Tab until the focus is on `control` (each press waits for the focus to move).
bool TabTo(HWND window, HWND control) {
  for (int n = 0; n < 20; ++n) {
    if (FocusOf(window) == control) return true;
    HWND before = FocusOf(window);
    test::PressKey(VK_TAB);
    test::WaitFor([&] { return FocusOf(window) != before; }, seconds(2));
  }
  return FocusOf(window) == control;
}

// A client folder with one text-stamped program in its one folder slot; the test server is
// its update server.
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    test::TempFolder::RemoveTree(server_.Root() + "\\update");
    client_ = temp_.Path() + "\\client";
    CreateFolder(client_);
    exe_ = client_ + "\\voqupd.exe";
    ASSERT_TRUE(
        ::CopyFileW(Wide(test::BuildFile("voqupd.exe")).c_str(), Wide(exe_).c_str(), FALSE));
    ASSERT_TRUE(test::PutFile(client_ + "\\programi\\BLAG.EXE",
                              test::StampedExe(test::TextStamp("Blagajna (v3.0)"))));
    ASSERT_TRUE(WriteFileBytes(client_ + "\\Update.ini",
                               "[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\n"
                               "Server=" +
                                   server_.Address() + "\r\nOpis1=Blagajna\r\nDir1=" + client_ +
                                   "\\programi\r\n"));
    ASSERT_TRUE(WriteFileBytes(client_ + "\\voqupd.dep",
                               "[Deploy]\r\nServer=" + server_.Address() + "\r\n"));
    ASSERT_TRUE(WriteFileBytes(client_ + "\\update.log", "16.12.26 10:00:00 : Redak\t\r\n"));
  }

  // A newer version of the program on the server: its page and its package.
  void OfferNewVersion() {
    const std::string page =
        "Program :Blagajna (v3.1)\r\nOpis    :Blagajna\r\nGlVer   :3.1\r\nVer1    :\r\n"
        "Ver2    :\r\nZip     :x\r\nVrijeme :11:12:13\r\nDatum   :02.03.24\r\n";
    const std::string path = "update/Demo/Centar/Blagajna/BLAG/BLAG.EXE";
    ASSERT_TRUE(server_.PutFile(path + ".html", page));
    const ZipInput entries[] = {{"BLAG.EXE", test::StampedExe(test::TextStamp("Blagajna (v3.1)")),
                                 DosFromDateTime({2024, 7, 15, 10, 0, 0})}};
    auto archive = BuildZipArchive(entries);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(server_.PutFile(path + ".zip", *archive));
  }

  // The main window once its first scan has ended, in front and waiting for the user.
  HWND StartAndWaitForTheScan(Program& p) {
    HWND win = p.WaitWindow(kTitle, false);
    if (!win) return nullptr;
    if (!test::WaitFor([&] {
          HWND label = test::ChildAt(win, "Static", 10, 332);
          return label && test::WindowText(label) == kScanEnd;
        }))
      return nullptr;
    ::SetForegroundWindow(win);
    if (!test::WaitFor([&] { return ::GetForegroundWindow() == win; })) return nullptr;
    // The label is written inside the scan's last message pass: let the pass end, as a person
    // reads the window before typing.
    ::Sleep(500);
    return test::WaitAnswering(win) ? win : nullptr;
  }

  // The window of this title once it waits for the user.
  static HWND Opened(Program& p, const std::string& title, bool dialog = false) {
    HWND w = p.WaitWindow(title, dialog);
    return w && test::WaitAnswering(w) ? w : nullptr;
  }

  static bool Gone(HWND w) {
    return test::WaitFor([&] { return !::IsWindow(w) || !::IsWindowVisible(w); });
  }

  test::RefServer server_;
  test::TempFolder temp_;
  std::string client_;
  std::string exe_;
};

// Tab to "Provjeri" and Enter: the check runs; at its end the focus is on the button that has
// taken the place of "Provjeri", and Enter presses that one too.
TEST_F(Keyboard, EnterPressesTheButtonsAndTheCheckLeavesTheFocusOnTheNextOne) {
  struct Case {
    const char* what;
    bool new_version;
    const char* button;
  };
  const Case cases[] = {{"nothing new", false, "Izlaz"}, {"a new version", true, "Instaliraj"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Reset();
    test::TempFolder::RemoveTree(server_.Root() + "\\update");
    if (c.new_version) OfferNewVersion();
    Program p(exe_, "", client_);
    HWND win = StartAndWaitForTheScan(p);
    ASSERT_NE(win, nullptr);
    HWND check = Button(win, "Provjeri"), next = Button(win, c.button);
    ASSERT_TRUE(TabTo(win, check)) << "the focus is on " << Describe(FocusOf(win));
    test::PressKey(VK_RETURN);
    EXPECT_TRUE(test::WaitFor([&] { return !::IsWindowVisible(check); }, seconds(5)))
        << "Enter did not start the check";
    EXPECT_TRUE(
        test::WaitFor([&] { return ::IsWindowVisible(next) && FocusOf(win) == next; }, seconds(60)))
        << "the focus is on " << Describe(FocusOf(win));
    test::SaveWindowBitmap(win, test::BuildFile(std::string("keyboard_after_check_") +
                                                (c.new_version ? "new" : "nothing") + ".bmp"));
    ASSERT_TRUE(test::WaitAnswering(win));
    ::Sleep(300);  // the check's last message pass has ended
    test::PressKey(VK_RETURN);
    if (c.new_version) {
      // The installation: its success box.
      HWND box = p.WaitWindow("OK", true, seconds(30));
      ASSERT_NE(box, nullptr) << "Enter did not start the installation";
      EXPECT_EQ(test::ReadBox(box).text.substr(0, 15), "Nove verzije su");
      // The box closes itself; the rescan and the report-only check follow, which end with
      // "Izlaz": the focus is on a shown, enabled control of the window.
      HWND exit = Button(win, "Izlaz");
      ASSERT_TRUE(test::WaitFor([&] { return ::IsWindowVisible(exit) != FALSE; }, seconds(60)));
      ASSERT_TRUE(test::WaitAnswering(win));
      EXPECT_TRUE(test::WaitFor([&] {
        HWND f = FocusOf(win);
        return f && ::GetParent(f) == win && ::IsWindowVisible(f) && ::IsWindowEnabled(f);
      })) << "the focus is on "
          << Describe(FocusOf(win));
      ::PostMessageW(win, WM_CLOSE, 0, 0);
      EXPECT_TRUE(p.WaitExit().has_value());
    } else {
      EXPECT_TRUE(p.WaitExit(seconds(10)).has_value()) << "Enter on \"Izlaz\" did not end it";
    }
  }
}

// Each window opened over the main window and closed again (Esc, the close box), and a
// viewer minimised and restored: the focus is on the control that had it.
TEST_F(Keyboard, TheMainWindowsFocusComesBackAfterEachWindowOverIt) {
  struct Case {
    const char* what;
    WORD key, modifier;  // opens the window
    const char* title;
    std::function<void(HWND window)> inside;  // then closes it
  };
  auto esc = [](HWND) { test::PressKey(VK_ESCAPE); };
  auto close_box = [](HWND w) { ::PostMessageW(w, WM_CLOSE, 0, 0); };
  const Case cases[] = {
      {"version-list viewer, Esc", 'E', VK_MENU, kVersionListTitle, esc},
      {"log viewer, its close box", 'L', VK_MENU, kLogTitle, close_box},
      {"settings dialog, Esc", VK_F9, 0, kSettingsTitle, esc},
      {"version-list viewer minimised and restored", 'E', VK_MENU, kVersionListTitle,
       [](HWND w) {
         HWND edit = test::ChildAt(w, "Edit", 30, 30);
         EXPECT_TRUE(FocusIs(w, edit)) << "the focus is on " << Describe(FocusOf(w));
         ::PostMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
         EXPECT_TRUE(test::WaitFor([&] { return ::IsIconic(w) != FALSE; }));
         ::PostMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
         EXPECT_TRUE(test::WaitFor([&] { return !::IsIconic(w); }));
         EXPECT_TRUE(FocusIs(w, edit)) << "the focus is on " << Describe(FocusOf(w));
         test::PressKey(VK_ESCAPE);
       }},
  };
  Program p(exe_, "", client_);
  HWND win = StartAndWaitForTheScan(p);
  ASSERT_NE(win, nullptr);
  HWND check = Button(win, "Provjeri");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(TabTo(win, check)) << "the focus is on " << Describe(FocusOf(win));
    test::PressKey(c.key, c.modifier);
    HWND w = Opened(p, c.title);
    ASSERT_NE(w, nullptr);
    c.inside(w);
    ASSERT_TRUE(Gone(w));
    EXPECT_TRUE(FocusIs(win, check)) << "the focus is on " << Describe(FocusOf(win));
    // Space presses what has the focus: a check would hide the button.
    EXPECT_TRUE(::IsWindowVisible(check));
  }
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit().has_value());
}

// The settings dialog at the keyboard: restored from being minimised, Enter from the last
// text box to "+", a cancelled folder chooser, the folder-entry window filled and saved with
// Enter alone, the preparation question answered No, each time the focus on its control.
TEST_F(Keyboard, TheSettingsDialogKeepsItsFocusThroughTheWindowsOverIt) {
  Program p(exe_, "", client_);
  HWND win = StartAndWaitForTheScan(p);
  ASSERT_NE(win, nullptr);
  test::PressKey(VK_F9);
  HWND dialog = Opened(p, kSettingsTitle);
  ASSERT_NE(dialog, nullptr);
  HWND server_box = test::ChildAt(dialog, "Edit", 110, 90);
  HWND plus = test::ChildAt(dialog, "Button", 380, 160);
  HWND prepare = test::ChildAt(dialog, "Button", 320, 30);
  HWND grid = test::ChildAt(dialog, "SysListView32", 20, 120);
  auto focus = [&] { return "the focus is on " + Describe(FocusOf(dialog)); };
  ASSERT_TRUE(TabTo(dialog, server_box)) << focus();

  ::PostMessageW(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(test::WaitFor([&] { return ::IsIconic(dialog) != FALSE; }));
  ::PostMessageW(dialog, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(test::WaitFor([&] { return !::IsIconic(dialog); }));
  EXPECT_TRUE(FocusIs(dialog, server_box)) << "restored: " << focus();

  test::PressKey(VK_RETURN);  // the Enter rule: on as Tab, to "+"
  ASSERT_TRUE(FocusIs(dialog, plus)) << focus();
  test::PressKey(VK_RETURN);
  HWND chooser = Opened(p, "Browse for Folder", true);
  ASSERT_NE(chooser, nullptr) << "Enter on \"+\" opened no folder chooser";
  test::PressKey(VK_ESCAPE);
  ASSERT_TRUE(Gone(chooser));
  EXPECT_TRUE(FocusIs(dialog, plus)) << "chooser cancelled: " << focus();

  test::PressKey(VK_RETURN);
  chooser = Opened(p, "Browse for Folder", true);
  ASSERT_NE(chooser, nullptr);
  for (HWND c : test::Children(chooser)) {
    if (test::ClassOf(c) == "Edit") gui::SetWindowText(c, client_);
  }
  test::PressKey(VK_RETURN);  // the chooser's own default button, "OK"
  HWND entry = Opened(p, "Unos direktorija za pregled verzija");
  ASSERT_NE(entry, nullptr);
  LRESULT rows = ::SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0);
  test::PressKey('K');
  test::PressKey(VK_RETURN);  // "Opis" to "Direktorij"
  test::PressKey(VK_RETURN);  // to "Spremi"
  ASSERT_TRUE(FocusIs(entry, Button(entry, "Spremi")))
      << "the focus is on " << Describe(FocusOf(entry));
  test::PressKey(VK_RETURN);
  ASSERT_TRUE(Gone(entry)) << "Enter on \"Spremi\" did not save";
  EXPECT_EQ(::SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0), rows + 1);
  EXPECT_TRUE(FocusIs(dialog, plus)) << "entry saved: " << focus();

  ASSERT_TRUE(TabTo(dialog, prepare)) << focus();
  test::PressKey(VK_RETURN);
  HWND question = Opened(p, "", true);
  ASSERT_NE(question, nullptr) << "Enter on the preparation button asked nothing";
  EXPECT_EQ(test::ReadBox(question).text, "Želiš pripremiti nove verzije?");
  test::PressKey(VK_TAB);  // from "Yes" to "No"
  ASSERT_TRUE(test::WaitFor([&] {
    std::string caption = test::WindowText(FocusOf(question));
    return caption == "No" || caption == "&No";
  })) << "the focus is on "
      << Describe(FocusOf(question));
  test::PressKey(VK_RETURN);
  ASSERT_TRUE(Gone(question));
  EXPECT_TRUE(FocusIs(dialog, prepare)) << "question answered: " << focus();

  test::PressKey(VK_ESCAPE);
  ASSERT_TRUE(Gone(dialog));
  HWND table = test::ChildAt(win, "SysListView32", 10, 90);
  EXPECT_TRUE(FocusIs(win, table)) << "the focus is on " << Describe(FocusOf(win));
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit().has_value());
}

}  // namespace
}  // namespace voq
