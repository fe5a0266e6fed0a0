// The log viewer and the version-list viewer over a main window, in a temporary folder.
#include "app/viewers.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

#include "app/main_window.h"
#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "support/gui_probe.h"
#include "support/main_window_test.h"
#include "support/scripted_presenter.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

class Viewers : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    win_->Move({100, 50, 549, 420});
    win_->Show();
    win_->BringToFront();
  }
  test::TempFolder dir_;
};

TEST_F(Viewers, MissingLogShowsOnlyItsBox) {
  test::ScriptedPresenter boxes;
  POKAZILOG();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Log nije pronađen!");
  EXPECT_EQ(boxes.Shown()[0].title, "");
  EXPECT_EQ(boxes.Shown()[0].flags, 0x41000u);  // OK, no icon, system-modal, on top
  EXPECT_FALSE(gui::WindowExists("winlog"));
}

TEST_F(Viewers, LogViewerShowsTheLogBelowTheMainWindowsTopEdge) {
  std::string log = "15.12.26 10:00:00 : Start programa\t\r\n15.12.26 10:00:01 : Brojač\t\r\n";
  ASSERT_TRUE(WriteFileBytes("update.log", log));
  std::string shown;
  gui::Rect outer, edit;
  bool main_enabled = true;
  test::WindowProbe probe("WINLOG", [&](gui::Window& viewer) {
    shown = viewer.GetEditBox("edit1").Value();
    outer = viewer.OuterRect();
    edit = viewer.GetEditBox("edit1").Position();
    main_enabled = ::IsWindowEnabled(win_->Hwnd());
    EXPECT_EQ(viewer.Title(), "Pregled update.log datoteke");
    ::PostMessageW(viewer.Hwnd(), WM_CLOSE, 0, 0);  // its close button
  });
  POKAZILOG();
  ASSERT_TRUE(probe.Done());
  EXPECT_EQ(shown, log);
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.top, 50 + 80);
  EXPECT_EQ(outer.width, 840);
  EXPECT_EQ(outer.height, 340);
  EXPECT_EQ(edit.left, 20);
  EXPECT_EQ(edit.top, 10);
  EXPECT_EQ(edit.width, 800);
  EXPECT_EQ(edit.height, 280);
  EXPECT_FALSE(main_enabled);  // modal over the main window
  EXPECT_TRUE(::IsWindowEnabled(win_->Hwnd()));
  EXPECT_FALSE(gui::WindowExists("winlog"));
}

// The log viewer has no key of its own: Esc in its text leaves it open; its close button
// closes it.
TEST_F(Viewers, LogViewerStaysOpenOnEsc) {
  ASSERT_TRUE(WriteFileBytes("update.log", "15.12.26 10:00:00 : Start programa\t\r\n"));
  bool open_after_esc = false;
  test::WindowProbe probe("winlog", [&](gui::Window& viewer) {
    viewer.GetEditBox("edit1").SetFocus();
    test::PressKey(VK_ESCAPE);
    test::PumpUntil([] { return false; }, 500);
    open_after_esc = gui::WindowExists("winlog");
    ::PostMessageW(viewer.Hwnd(), WM_CLOSE, 0, 0);
  });
  POKAZILOG();
  ASSERT_TRUE(probe.Done());
  EXPECT_TRUE(open_after_esc);
  EXPECT_FALSE(gui::WindowExists("winlog"));
}

// Alt+E's viewer: the list without its end byte, an empty box without a list; Esc closes it.
TEST_F(Viewers, VersionListViewerClosesWithEsc) {
  struct Case {
    const char* file;  // nullptr: no list
    const char* expected;
  };
  const Case cases[] = {
      {"Stranka\r\n\r\nProgram (v1.0)\r\n\x1A", "Stranka\r\n\r\nProgram (v1.0)\r\n"},
      {nullptr, ""}};
  for (const Case& c : cases) {
    DeleteFilePath("Verzije.txt");
    if (c.file) {
      ASSERT_TRUE(WriteFileBytes("Verzije.txt", c.file));
    }
    std::string shown = "<not shown>";
    gui::Rect outer;
    test::WindowProbe probe("win_e", [&](gui::Window& viewer) {
      shown = viewer.GetEditBox("EDIT1").Value();
      outer = viewer.OuterRect();
      EXPECT_EQ(viewer.Title(), "Pregled 'VERZIJE.TXT'");
      test::PressKey(VK_ESCAPE);
    });
    POKAZITXT();
    EXPECT_TRUE(probe.Done());
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(outer.width, 800);
    EXPECT_EQ(outer.height, 600);
    EXPECT_EQ(outer.left, (gui::ScreenWidth() - 800) / 2);
    EXPECT_FALSE(gui::WindowExists("Win_e"));
    gui::GetWindow("_Probe").Release();
  }
}

// Each viewer sized larger and smaller than it opens, as its sizing frame does: its text keeps
// the place and the margins to the right and bottom edges of the client area that it opens
// with, so that the text and its scroll bars stay within the window. Screenshots of each size
// are kept in the build folder ("viewer_*.bmp").
TEST_F(Viewers, TextFollowsTheViewersSize) {
  std::string log;
  for (int n = 1; n <= 60; ++n) {
    log += "16.12.26 10:00:00 : Redak " + std::to_string(n) + " dnevnika s dužim tekstom\t\r\n";
  }
  ASSERT_TRUE(WriteFileBytes("update.log", log));
  ASSERT_TRUE(WriteFileBytes("Verzije.txt", log));
  struct Case {
    const char* name;
    void (*open)();
  };
  struct Size {
    int width, height;
  };
  for (const Case& c : {Case{"winlog", POKAZILOG}, Case{"Win_e", POKAZITXT}}) {
    SCOPED_TRACE(c.name);
    test::WindowProbe probe(c.name, [&](gui::Window& viewer) {
      gui::EditBox& edit = viewer.GetEditBox("edit1");
      auto margins = [&] {
        RECT client;
        ::GetClientRect(viewer.Hwnd(), &client);
        gui::Rect at = edit.Position();
        return std::pair{client.right - (at.left + at.width), client.bottom - (at.top + at.height)};
      };
      const gui::Rect opened = edit.Position();
      const auto opened_margins = margins();
      for (Size size : {Size{1100, 650}, Size{420, 260}}) {
        std::string shot = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(shot);
        viewer.Move({20, 20, size.width, size.height});
        ::SetWindowPos(viewer.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        test::PumpUntil([] { return false; }, 300);
        EXPECT_EQ(edit.Position().left, opened.left);
        EXPECT_EQ(edit.Position().top, opened.top);
        EXPECT_EQ(margins(), opened_margins);
        EXPECT_TRUE(test::SaveWindowBitmap(
            viewer.Hwnd(), test::BuildFile("viewer_" + viewer.Name() + "_" + shot + ".bmp")));
      }
      ::PostMessageW(viewer.Hwnd(), WM_CLOSE, 0, 0);
    });
    c.open();
    EXPECT_TRUE(probe.Done());
    gui::GetWindow("_Probe").Release();
  }
}

// The main window's keys act only while it is the active window: Delete over the viewer
// reaches neither the main window's handler nor its table.
TEST_F(Viewers, MainWindowKeysDoNothingWhileAViewerIsActive) {
  test::ScriptedPresenter boxes;
  gui::Table& grid1 = win_->GetTable("Grid_1");
  grid1.SetRow(1, {"Program X"});
  grid1.Select(1);
  test::WindowProbe probe("Win_e", [&](gui::Window&) {
    test::PressKey(VK_DELETE);
    test::PumpUntil([] { return false; }, 500);
    test::PressKey(VK_ESCAPE);
  });
  POKAZITXT();
  EXPECT_TRUE(probe.Done());
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(grid1.RowCount(), 1);
  // Back in the main window the key works again.
  win_->BringToFront();
  test::PumpUntil([] { return false; }, 300);
  boxes.Answer(IDNO);
  test::PressKey(VK_DELETE);
  EXPECT_TRUE(test::PumpUntil([&] { return !boxes.Shown().empty(); }));
}

}  // namespace
}  // namespace voq
