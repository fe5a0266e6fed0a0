// The report table holds its rows itself and hands rows added in quick succession to the list
// view together: what the program reads back is always the whole table, and the list view on
// screen catches up.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include "gui/gui.h"
#include "platform/wide.h"

namespace voq::gui {
namespace {

class TableOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Window& w = DefineWindow({.name = "Shown", .kind = WindowKind::kOwned});
    table_ = &w.AddTable(
        {.name = "g", .at = {0, 0, 300, 200}, .columns = {{"Program", 100}, {"Opis", 80}}});
    w.Show();
    DoEvents();
  }
  void TearDown() override { DestroyAllWindowsForTests(); }

  int OnScreen() const { return ListView_GetItemCount(table_->Hwnd()); }
  std::string TextOnScreen(int index, int sub_item) const {
    wchar_t buf[256] = {};
    ListView_GetItemText(table_->Hwnd(), index, sub_item, buf, 256);
    return Narrow(buf);
  }
  // Processes messages for a while, so that rows waiting for the list view reach it.
  static void PumpFor(DWORD ms) {
    DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
      DoEvents();
      ::Sleep(10);
    }
  }

  Table* table_ = nullptr;
};

TEST_F(TableOnScreen, RowsAddedQuicklyAreReadBackAtOnceAndReachTheScreen) {
  for (int i = 1; i <= 50; ++i) table_->AddRow({"Program " + std::to_string(i), "Treći"});
  EXPECT_EQ(table_->RowCount(), 50);
  EXPECT_EQ(table_->Cell(50, 1), "Program 50");
  EXPECT_LE(OnScreen(), 50);
  PumpFor(400);
  ASSERT_EQ(OnScreen(), 50);
  EXPECT_EQ(TextOnScreen(49, 0), "Program 50");
  EXPECT_EQ(TextOnScreen(0, 1), "Treći");
}

TEST_F(TableOnScreen, SelectingAndDeletingRowsNotOnScreenYet) {
  for (int i = 1; i <= 10; ++i) table_->AddRow({"P" + std::to_string(i)});
  table_->Select(10);  // the list view gets the waiting rows first
  EXPECT_EQ(OnScreen(), 10);
  EXPECT_EQ(table_->SelectedRow(), 10);
  EXPECT_EQ(ListView_GetNextItem(table_->Hwnd(), -1, LVNI_SELECTED), 9);

  table_->AddRow({"P11"});
  table_->AddRow({"P12"});
  table_->DeleteRow(11);  // may not be on screen yet
  EXPECT_EQ(table_->RowCount(), 11);
  EXPECT_EQ(table_->Cell(11, 1), "P12");
  PumpFor(400);
  EXPECT_EQ(OnScreen(), 11);
  EXPECT_EQ(TextOnScreen(10, 0), "P12");

  table_->AddRow({"P13"});
  table_->DeleteAllRows();  // rows waiting for the list view go as well
  EXPECT_EQ(table_->RowCount(), 0);
  PumpFor(400);
  EXPECT_EQ(OnScreen(), 0);
  EXPECT_EQ(table_->SelectedRow(), 0);
}

TEST_F(TableOnScreen, ReleasingTheWindowWithRowsWaitingIsHarmless) {
  for (int i = 1; i <= 5; ++i) table_->AddRow({"P" + std::to_string(i)});
  GetWindow("Shown").Release();
  PumpFor(300);  // the pending hand-over must not touch the destroyed table
  EXPECT_FALSE(WindowExists("Shown"));
}

}  // namespace
}  // namespace voq::gui
