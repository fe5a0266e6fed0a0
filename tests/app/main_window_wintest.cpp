// The main window as DefineMainWindow leaves it, read back from the real windows, and the
// Delete key's question.
#include "app/main_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include "gui/gui.h"
#include "gui/window_text.h"
#include "platform/wide.h"
#include "shell/globals.h"
#include "support/control_checks.h"
#include "support/gui_probe.h"
#include "support/main_window_test.h"
#include "support/scripted_presenter.h"
#include "support/win_driver.h"

namespace voq {
namespace {

using test::FontOf;

// win_ holds the window the MainWindowTest fixture sets up; Hwnd gives a named control's native
// handle, so tests check the real Win32 state rather than the wrapper's.
class MainWindow : public test::MainWindowTest {
 protected:
  HWND Hwnd(const char* name) { return win_->GetControl(name).Hwnd(); }
};

// Checks the title, the fixed outer size of 549 by 420, the starting place, and a frame with
// caption and system menu but no minimise, maximise or sizing border, not topmost and with a big
// icon.
TEST_F(MainWindow, FrameTitleAndSize) {
  EXPECT_EQ(gui::WindowText(win_->Hwnd()), "VOQ update (v2.41)");
  gui::Rect outer = win_->OuterRect();
  EXPECT_EQ(outer.width, 549);
  EXPECT_EQ(outer.height, 420);
  EXPECT_EQ(outer.left, 731);
  EXPECT_EQ(outer.top, 600);
  LONG_PTR style = ::GetWindowLongPtrW(win_->Hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(::GetWindowLongPtrW(win_->Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_NE(::SendMessageW(win_->Hwnd(), WM_GETICON, ICON_BIG, 0), 0);
  // Centre uses the full screen width across but the work area down. A 1920-wide screen gives left
  // (1920 - 549) / 2 = 685; a work area at top 0, 1040 high, gives top (1040 - 420) / 2 = 310.
  win_->Centre();
  gui::Rect centred = win_->OuterRect();
  gui::Rect work = gui::WorkArea();
  EXPECT_EQ(centred.left, (gui::ScreenWidth() - 549) / 2);
  EXPECT_EQ(centred.top, work.top + (work.height - 420) / 2);
}

TEST_F(MainWindow, ControlsInOrderWithPlacesTextsAndInitialStates) {
  // One row per control: window class, rectangle, text, initial visibility, enabled state and
  // boldness.
  struct Expected {
    const char* name;
    const wchar_t* window_class;
    gui::Rect at;
    const char* text;
    bool visible;
    bool enabled;
    bool bold;
  };
  // The rows are in the order handed to ExpectControlOrder, so a new or moved control needs its
  // row at the matching place.
  const Expected table[] = {
      {"img2", L"Static", {306, 0, 242, 54}, "", true, true, false},
      {"img1", L"Static", {0, 0, 306, 54}, "", true, true, false},
      {"Grid_1", WC_LISTVIEWW, {10, 90, 520, 230}, "", true, true, false},
      {"Grid_2", WC_LISTVIEWW, {10, 90, 520, 230}, "", false, true, false},
      {"Label_4",
       L"Static",
       {10, 332, 330, 42},
       "Pregledavam trenutne verzije:",
       false,
       true,
       false},
      {"Label_5", L"Static", {180, 332, 230, 18}, "", false, true, false},
      {"labbroj", L"Static", {10, 67, 35, 20}, "Broj:", true, true, true},
      {"Txtbroj", L"Edit", {45, 65, 50, 20}, "", true, false, true},
      {"labstranka", L"Static", {110, 67, 70, 20}, "Stranka:", true, true, true},
      {"Txtstr", L"Edit", {160, 65, 140, 20}, "", true, false, true},
      {"labposlovnica", L"Static", {320, 67, 80, 20}, "Poslovnica:", true, true, true},
      {"Txtpos", L"Edit", {390, 65, 140, 20}, "", true, false, true},
      {"ProgressBar_1", PROGRESS_CLASSW, {10, 350, 520, 20}, "", false, true, false},
      {"provjeri", L"Button", {380, 330, 150, 40}, "Provjeri", true, true, true},
      {"instaliraj", L"Button", {380, 330, 150, 40}, "Instaliraj", false, true, true},
      {"izlaz", L"Button", {380, 330, 150, 40}, "Izlaz", false, true, true},
  };
  // Every control whose font is checked must use the system's default face.
  std::string message_face = gui::DefaultFontFace();
  std::vector<test::OrderedControl> order;
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    HWND h = Hwnd(e.name);
    test::ExpectControl(h, e.window_class, e.at, e.text);
    // The WS_VISIBLE style bit is read rather than IsWindowVisible, so the control's own state is
    // checked whatever its parent's.
    EXPECT_EQ((::GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0, e.visible);
    EXPECT_EQ(::IsWindowEnabled(h) != FALSE, e.enabled);
    // Image statics and the empty Label_5 are skipped; fonts are read only for non-Static controls
    // or statics with text.
    if (std::wstring(e.window_class) != L"Static" || e.text[0]) {
      LOGFONTW lf = FontOf(h);
      EXPECT_EQ(lf.lfWeight >= FW_BOLD, e.bold);
      EXPECT_EQ(Narrow(lf.lfFaceName), message_face);
    }
    // Each handle is paired with whether the wrapper sees it as a label, for the order check.
    order.push_back({h, win_->GetControl(e.name).Kind() == gui::ControlKind::kLabel});
  }
  test::ExpectControlOrder(order);
  LONG_PTR button_style = ::GetWindowLongPtrW(Hwnd("provjeri"), GWL_STYLE);
  // The buttons are owner-drawn, yet still reached with Tab.
  EXPECT_EQ(button_style & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_TRUE(button_style & WS_TABSTOP);
  // PBM_GETRANGE with FALSE returns the high limit, so the range ends at 100, and the bar starts
  // empty.
  EXPECT_EQ(::SendMessageW(Hwnd("ProgressBar_1"), PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(::SendMessageW(Hwnd("ProgressBar_1"), PBM_GETPOS, 0, 0), 0);
  // The BROJAC timer exists but stays off, with a period of 1000 ms.
  gui::Timer& brojac = win_->GetTimer("BROJAC");
  EXPECT_FALSE(brojac.Enabled());
  EXPECT_EQ(brojac.Interval(), 1000);
}

TEST_F(MainWindow, TablesColumnsRowsAndStatusImages) {
  // Reads columns until ListView_GetColumn fails, giving each header text with its width; a header
  // of more than 63 characters would come back cut.
  auto columns = [](HWND list) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0;; ++i) {
      wchar_t text[64] = {};
      LVCOLUMNW c{};
      c.mask = LVCF_TEXT | LVCF_WIDTH;
      c.pszText = text;
      c.cchTextMax = 64;
      if (!ListView_GetColumn(list, i, &c)) break;
      out.emplace_back(Narrow(text), c.cx);
    }
    return out;
  };
  using Cols = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(columns(Hwnd("Grid_1")), (Cols{{"Program", 380},
                                           {"Opis", 150},
                                           {"Gl.ver", 60},
                                           {"Ver(1)", 60},
                                           {"Ver(2)", 60},
                                           {"Datoteka", 300},
                                           {"Datum", 100},
                                           {"Vrijeme", 100},
                                           {"Tip", 40},
                                           {"Definicije", 300}}));
  // Grid_2 starts with an untitled column 18 wide and, unlike Grid_1, puts Vrijeme before Datum
  // and adds Url.
  EXPECT_EQ(columns(Hwnd("Grid_2")), (Cols{{"", 18},
                                           {"Program", 380},
                                           {"Opis", 150},
                                           {"Gl.ver", 60},
                                           {"Ver(1)", 60},
                                           {"Ver(2)", 60},
                                           {"Datoteka", 300},
                                           {"Vrijeme", 100},
                                           {"Datum", 100},
                                           {"Url", 300},
                                           {"Tip", 40},
                                           {"Definicije", 300}}));
  gui::Table& grid1 = win_->GetTable("grid_1");
  // Grid_1 starts with one row equal to TableRow(10) and no selection (SelectedRow 0); Grid_2
  // starts empty.
  ASSERT_EQ(grid1.RowCount(), 1);
  EXPECT_EQ(grid1.Row(1), gui::TableRow(10));
  EXPECT_EQ(grid1.SelectedRow(), 0);
  EXPECT_EQ(win_->GetTable("grid_2").RowCount(), 0);
  // Grid_2 carries a small image list of three images.
  HIMAGELIST images = ListView_GetImageList(Hwnd("Grid_2"), LVSIL_SMALL);
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), 3);
  // Both tables have grid lines, full-row selection, header drag-and-drop and a sunken edge.
  for (const char* grid : {"Grid_1", "Grid_2"}) {
    DWORD ex = ListView_GetExtendedListViewStyle(Hwnd(grid));
    EXPECT_EQ(ex & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP),
              DWORD(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP));
    EXPECT_TRUE(::GetWindowLongPtrW(Hwnd(grid), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  }
}

// Rows are numbered from 1, and the question is the fixed text, a blank line, then the selected
// row's program text.
TEST_F(MainWindow, DeleteAsksAboutTheSelectedRowOfTheVisibleTable) {
  test::ScriptedPresenter boxes;
  gui::Table& grid1 = win_->GetTable("Grid_1");
  grid1.DeleteAllRows();
  grid1.AddRow({"Prvi program (v1.0)", "A"});
  grid1.AddRow({"Drugi program (v2.0)", "B"});

  BRISISTAVKU();  // nothing selected: no question
  EXPECT_TRUE(boxes.Shown().empty());

  grid1.Select(2);
  boxes.Answer(IDNO);
  // A No answer asks once and keeps both rows.
  BRISISTAVKU();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Izbaciti program iz liste?\r\n\r\nDrugi program (v2.0)");
  EXPECT_EQ(boxes.Shown()[0].title, "");
  EXPECT_EQ(boxes.Shown()[0].flags, 0x41024u);  // Yes/No, question, Yes default, on top
  EXPECT_EQ(grid1.RowCount(), 2);

  boxes.Answer(IDYES);
  // Yes removes the selected second row, so the first stays as row 1.
  BRISISTAVKU();
  ASSERT_EQ(grid1.RowCount(), 1);
  EXPECT_EQ(grid1.Cell(1, 1), "Prvi program (v1.0)");

  // The new-versions table: the program text is its second value.
  grid1.Select(1);
  grid1.Hide();
  gui::Table& grid2 = win_->GetTable("Grid_2");
  grid2.Show();
  grid2.AddRow({"0", "Trenutno nema novih verzija..."});
  grid2.Select(1);
  boxes.Clear();
  boxes.Answer(IDYES);
  BRISISTAVKU();
  ASSERT_EQ(boxes.Shown().size(), 1u);  // the hidden table's selection is not asked about
  EXPECT_EQ(boxes.Shown()[0].text,
            "Izbaciti program iz liste?\r\n\r\nTrenutno nema novih verzija...");
  EXPECT_EQ(grid2.RowCount(), 0);
  EXPECT_EQ(grid1.RowCount(), 1);
}

// Uses the real keyboard: the window is shown, brought to front and focused on Grid_1 before
// Delete is pressed.
TEST_F(MainWindow, DeleteKeyReachesTheHandlerOnlyAsAHotKeyOfTheActiveWindow) {
  test::ScriptedPresenter boxes;
  gui::Table& grid1 = win_->GetTable("Grid_1");
  grid1.SetRow(1, {"Program X"});
  grid1.Select(1);
  win_->Show();
  win_->BringToFront();
  grid1.SetFocus();
  // A predicate that never holds makes PumpUntil just pump messages for the given time, letting
  // activation and focus settle.
  test::PumpUntil([] { return false; }, 300);
  boxes.Answer(IDNO);
  test::PressKey(VK_DELETE);
  // The question comes through the window's message loop, so the test pumps until a box is shown.
  EXPECT_TRUE(test::PumpUntil([&] { return !boxes.Shown().empty(); }));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Izbaciti program iz liste?\r\n\r\nProgram X");
  // The No answer keeps the row.
  EXPECT_EQ(grid1.RowCount(), 1);
}

// Screenshots kept as test artefacts in the build folder: the first state, and the
// new-versions table with its three status images.
TEST_F(MainWindow, Screenshots) {
  win_->Centre();
  win_->Show();
  win_->BringToFront();
  // The 700 ms pump lets the window paint before its bitmap is saved.
  test::PumpUntil([] { return false; }, 700);
  EXPECT_TRUE(test::SaveWindowBitmap(win_->Hwnd(), test::BuildFile("main_window.bmp")));

  win_->GetTable("Grid_1").Hide();
  gui::Table& grid2 = win_->GetTable("Grid_2");
  // The three rows differ in their first, status value, so the shot shows the status images side
  // by side.
  grid2.AddRow({"2", "Prvi program (v1.2)", "Knjigovodstvo", "1.2"});
  grid2.AddRow({"1", "Drugi program (v3.10)", "Blagajna", "3.10"});
  grid2.AddRow({"0", "Treći program (v0.9)", "Skladište", "0.9"});
  grid2.Show();
  gui::Label& label4 = win_->GetLabel("Label_4");
  // These changes, with Provjeri hidden and Instaliraj shown, set up the screen as it looks once
  // new versions are found.
  label4.SetText("Pronađene su nove verzije\r\nkliknite na 'INSTALIRAJ'");
  label4.Show();
  win_->GetButton("provjeri").Hide();
  win_->GetButton("instaliraj").Show();
  test::PumpUntil([] { return false; }, 500);
  EXPECT_TRUE(
      test::SaveWindowBitmap(win_->Hwnd(), test::BuildFile("main_window_new_versions.bmp")));
}

}  // namespace
}  // namespace voq
