// The package-list check through its window "Win_paketi": the table "update" in the download
// folder shown as rows or as a notice, the downloads of the rows, and the hand-over to the
// thread start, which fetches nothing (the server's journal stays empty).
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "platform/working_set.h"
#include "platform/zip_files.h"
#include "server/package_list.h"
#include "server/server.h"
#include "server/update_table.h"
#include "shell/shell.h"
#include "support/dbf_builder.h"
#include "support/gui_probe.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

using test::DbfFieldDef;
using test::DbfRecordDef;

// Record length is 1 + 10 + 5 + 12 + 14 = 42 bytes, counting the deletion flag. That is why the
// size case below uses kMaxUpdateTable / 42 + 1 records.
const std::vector<DbfFieldDef> kListFields = {
    {"PROGRAM", 'C', 10}, {"VERZIJA", 'C', 5}, {"OPIS", 'C', 12}, {"DATOTEKA", 'C', 14}};

// Cuts s down or fills it with spaces to exactly width characters, the fixed width in which a
// character field comes back.
std::string Pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// One grid row as the check shows it: each cell at its field's full width.
gui::TableRow ListRow(const char* program, const char* version, const char* opis,
                      const char* file) {
  return {Pad(program, 10), Pad(version, 5), Pad(opis, 12), Pad(file, 14)};
}

// A table of `count` records of one byte each: the four fields are zero bytes wide.
std::string EmptyRecords(size_t count) {
  // Without an end-of-file mark the file ends right after the appended spaces, and each space is
  // one record's flag byte, not '*'. With the four-field header of 32 + 4 × 32 + 1 = 161 bytes,
  // EmptyRecords(kMaxUpdateTable - 162) comes to one byte under the cap.
  std::string file = test::BuildDbf(
      {{"PROGRAM", 'C', 0}, {"VERZIJA", 'C', 0}, {"OPIS", 'C', 0}, {"DATOTEKA", 'C', 0}}, {},
      {.record_count = uint32_t(count), .end_of_file_mark = false});
  return file + std::string(count, ' ');
}

// Closes the package-list window while the box is shown, as the user may.
class ClosingPresenter : public test::ScriptedPresenter {
 public:
  // The window is released before the box returns, so the code that showed the box finds the
  // window gone once it resumes.
  gui::BoxAnswer Present(const gui::BoxRequest& request) override {
    if (gui::WindowExists(kPackageListWindowName)) gui::GetWindow(kPackageListWindowName).Release();
    return ScriptedPresenter::Present(request);
  }
};

class PackageListCheck : public ::testing::Test {
 protected:
  // Update.ini is written only when the test server is available, pointing the client at its
  // address. Otherwise no ini file exists.
  void SetUp() override {
    ResetGlobals();
    CreateFolder("voqupd");
    if (server_.Available()) {
      server_.Reset();
      WriteFileBytes("Update.ini", "[Main]\r\nBroj=1\r\nServer=" + server_.Address() + "\r\n");
    }
  }
  // The check keeps the table open, and a trim hook may be set, so both are undone before the next
  // test.
  void TearDown() override {
    SetWorkingSetTrimForTests(nullptr);
    CloseUpdateTable();
    gui::DestroyAllWindowsForTests();
  }

  static void PutTable(const std::vector<DbfRecordDef>& records,
                       const std::vector<DbfFieldDef>& fields = kListFields) {
    ASSERT_TRUE(WriteFileBytes("voqupd\\update.dbf", test::BuildDbf(fields, records)));
  }
  static gui::Window& Win() { return gui::GetWindow(kPackageListWindowName); }
  // Grid rows are numbered from 1 to RowCount.
  static std::vector<gui::TableRow> Rows() {
    gui::Table& grid = Win().GetTable("grid_1");
    std::vector<gui::TableRow> rows;
    for (int r = 1; r <= grid.RowCount(); ++r) rows.push_back(grid.Row(r));
    return rows;
  }
  // Which of "button_1" to "button_3" are visible.
  static std::string Buttons() {
    std::string out;
    for (const char* b : {"button_1", "button_2", "button_3"})
      out += Win().GetControl(b).Visible() ? '1' : '0';
    return out;
  }
  // A press of a button of the window as the user makes it, the click handled in the loop.
  static void Press(const char* button) {
    ::PostMessageW(Win().GetControl(button).Hwnd(), BM_CLICK, 0, 0);
    // Runs the message loop so the posted click is handled before Press returns.
    gui::DoEvents();
  }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
};

// CRTAJPROGRESS opens the window and sets the bar's value to 37, but leaves the bar, the label and
// the timer hidden or off. Only button_1 shows.
TEST_F(PackageListCheck, TheWindowAndItsControls) {
  CRTAJPROGRESS(37);
  gui::Window& w = Win();
  EXPECT_EQ(w.Title(), "VOQ popis paketa");
  EXPECT_TRUE(w.Visible());
  gui::Table& grid = w.GetTable("grid_1");
  ASSERT_EQ(grid.ColumnCount(), 4);
  EXPECT_EQ(grid.ColumnCaption(1), "Program");
  EXPECT_EQ(grid.ColumnCaption(4), "Datoteka");
  EXPECT_EQ(Buttons(), "100");
  EXPECT_FALSE(w.GetControl("label_4").Visible());
  EXPECT_FALSE(w.GetControl("progressbar_1").Visible());
  EXPECT_FALSE(w.GetTimer("timer_10").Enabled());
  EXPECT_EQ(w.GetProgressBar("progressbar_1").Value(), 37);
}

// A first record whose PROGRAM is NAPOMENA turns the table into one box of every OPIS, each padded
// to 12 and ended by CR LF, with no rows and only button_1. Otherwise each record not deleted is a
// row and button_2 shows, even for no records.
TEST_F(PackageListCheck, TablesShownAsRowsOrAsANotice) {
  struct Case {
    const char* what;
    std::vector<DbfRecordDef> records;
    std::vector<gui::TableRow> rows;
    std::string buttons;
    std::vector<std::string> boxes;
  } cases[] = {
      {"a list, its deleted record left out",
       {{{"FIN", "2.1", "Financije", "FIN.EXE.zip"}},
        {{"STARO", "1", "obrisan", "S.zip"}, true},
        {{"PLAĆE", "3", "Plaće", "PLACE.EXE.zip"}}},
       {ListRow("FIN", "2.1", "Financije", "FIN.EXE.zip"),
        ListRow("PLAĆE", "3", "Plaće", "PLACE.EXE.zip")},
       "010",
       {}},
      {"a notice in the first record: every OPIS, one per line",
       {{{"NAPOMENA", "", "Nove verzije", ""}}, {{"FIN", "2.1", "dolaze", "FIN.EXE.zip"}}},
       {},
       "100",
       {Pad("Nove verzije", 12) + "\r\n" + Pad("dolaze", 12) + "\r\n"}},
      {"the mark in the second record only: every record a row",
       {{{"FIN", "2.1", "Financije", "FIN.EXE.zip"}}, {{"NAPOMENA", "", "tekst", ""}}},
       {ListRow("FIN", "2.1", "Financije", "FIN.EXE.zip"), ListRow("NAPOMENA", "", "tekst", "")},
       "010",
       {}},
      {"a table without records", {}, {}, "010", {}},
  };
  for (const auto& c : cases) {
    PutTable(c.records);
    // Cleared for each case, so that only this check's boxes are compared.
    boxes_.Clear();
    CHECKUPDATE();
    EXPECT_EQ(Rows(), c.rows) << c.what;
    EXPECT_EQ(Buttons(), c.buttons) << c.what;
    std::vector<std::string> shown;
    for (const auto& b : boxes_.Shown()) {
      EXPECT_EQ(b.title, "") << c.what;
      // The low four bits of the flags select the box's buttons, here OK alone.
      EXPECT_EQ(b.flags & 0xF, static_cast<unsigned>(MB_OK)) << c.what;
      shown.push_back(b.text);
    }
    EXPECT_EQ(shown, c.boxes) << c.what;
    EXPECT_TRUE(Win().GetTimer("timer_10").Enabled()) << c.what;
    // Closed between cases because the check keeps the table open exclusively, and the next
    // PutTable must write it.
    CloseUpdateTable();
    gui::DestroyAllWindowsForTests();
  }
}

// Each failure to read leaves the grid empty, shows no box and keeps only button_1 visible. The
// timer is still enabled afterwards.
TEST_F(PackageListCheck, AListThatCannotBeReadShowsNothing) {
  struct Case {
    const char* what;
    std::string table;  // "" for no file
  } cases[] = {
      {"no table", ""},
      {"a damaged table", test::BuildDbf(kListFields, {{{"A"}}}).substr(0, 100)},
      {"a table without DATOTEKA",
       test::BuildDbf({{"PROGRAM", 'C', 5}, {"VERZIJA", 'C', 5}, {"OPIS", 'C', 5}}, {{{"A"}}})},
      {"a table past the size a package list can have",
       test::BuildDbf(kListFields,
                      std::vector<DbfRecordDef>(kMaxUpdateTable / 42 + 1, {{"A", "1", "x", "a"}}))},
      {"more records than a package list holds",
       test::BuildDbf(kListFields,
                      std::vector<DbfRecordDef>(kMaxPackageRecords + 1, {{"A", "1", "x", "a"}}))},
      {"four million records of empty fields, just under the size cap",
       EmptyRecords(kMaxUpdateTable - 162)},
  };
  for (const auto& c : cases) {
    // Deleted first so that the "no table" case cannot read the file left by the case before it.
    DeleteFilePath("voqupd\\update.dbf");
    if (!c.table.empty()) {
      ASSERT_TRUE(WriteFileBytes("voqupd\\update.dbf", c.table));
    }
    CHECKUPDATE();
    EXPECT_TRUE(Rows().empty()) << c.what;
    EXPECT_EQ(Buttons(), "100") << c.what;
    EXPECT_TRUE(boxes_.Shown().empty()) << c.what;
    EXPECT_TRUE(Win().GetTimer("timer_10").Enabled()) << c.what;
  }
}

TEST_F(PackageListCheck, TheArchiveIsErasedAndTheTableAlreadyThereIsRead) {
  // Nothing fetches the archive again, so the one of an earlier run is erased unread and
  // the table that the download folder holds is the list.
  PutTable({{{"STARA", "1", "lista", "S.zip"}}});
  CreateFolder("novo");
  ASSERT_TRUE(WriteFileBytes("novo\\update.dbf",
                             test::BuildDbf(kListFields, {{{"NOVA", "2", "lista", "N.zip"}}})));
  // The archive holds a different list (NOVA), so the rows show which table was actually read.
  ASSERT_TRUE(CreateZipFromFiles("voqupd\\UPDATE.ZIP", {"novo\\update.dbf"}));
  CHECKUPDATE();
  EXPECT_FALSE(FileExists("voqupd\\UPDATE.ZIP"));
  EXPECT_EQ(Rows(), (std::vector<gui::TableRow>{ListRow("STARA", "1", "lista", "S.zip")}));
}

// While the check holds the table, even a reader sharing read, write and delete cannot open it. A
// handle held elsewhere that shares only reading keeps the check from opening it.
TEST_F(PackageListCheck, TheTableStaysOpenExclusively) {
  PutTable({{{"FIN", "2.1", "Financije", "FIN.EXE.zip"}}});
  CHECKUPDATE();
  auto opens_for_reading = [] {
    HANDLE h = ::CreateFileW(L"voqupd\\update.dbf", GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
  };
  EXPECT_FALSE(opens_for_reading());
  // The next check opens it again in the same place.
  CHECKUPDATE();
  EXPECT_EQ(Rows().size(), 1u);
  CloseUpdateTable();
  EXPECT_TRUE(opens_for_reading());
  // A table that another program holds cannot be opened: no rows.
  HANDLE held = ::CreateFileW(L"voqupd\\update.dbf", GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  CHECKUPDATE();
  EXPECT_TRUE(Rows().empty());
  ::CloseHandle(held);
}

TEST_F(PackageListCheck, DownloadsOfTheRows) {
  PutTable({{{"FIN", "2.1", "Financije", "FIN.EXE.zip"}}, {{"PLACE", "3", "Plaće", "P.zip"}}});
  CHECKUPDATE();
  // No trim hook is set here, so each hand-over gets the real trim's answer.
  DOWNLOADUPDATE();
  // Every hand-over succeeds with the trim, so every row stays; the label shows the last.
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Win().GetLabel("label_4").Text(), "Download:" + Pad("P.zip", 14));
  EXPECT_FALSE(Win().GetControl("label_4").Visible());
  EXPECT_FALSE(Win().GetControl("progressbar_1").Visible());
  // After the downloads only button_3 shows, whatever the hand-overs answered.
  EXPECT_EQ(Buttons(), "001");
  EXPECT_TRUE(boxes_.Shown().empty());
}

// A failed row is removed and the next row moves into its index, so B is handed over next with 3
// rows left. After C succeeds the index moves on to D, with 2 rows. D fails, which leaves only C.
TEST_F(PackageListCheck, AFailedDownloadDropsItsRowAndTheNextOneTakesItsPlace) {
  PutTable({{{"A", "1", "a", "A.zip"}},
            {{"B", "1", "b", "B.zip"}},
            {{"C", "1", "c", "C.zip"}},
            {{"D", "1", "d", "D.zip"}}});
  CHECKUPDATE();
  // The hand-overs of A and of B, which moves into A's place, fail; C's succeeds; D's fails.
  std::deque<bool> answers = {false, false, true, false};
  std::vector<std::string> handed;  // the label and the number of rows at each hand-over
  // The hook answers each hand-over in turn from answers and records the label and the row count
  // at that moment.
  SetWorkingSetTrimForTests([&]() -> std::optional<bool> {
    handed.push_back(Win().GetLabel("label_4").Text() + " of " + std::to_string(Rows().size()));
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  });
  DOWNLOADUPDATE();
  auto label = [](const char* file, int rows) {
    return "Download:" + Pad(file, 14) + " of " + std::to_string(rows);
  };
  EXPECT_EQ(handed, (std::vector<std::string>{label("A.zip", 4), label("B.zip", 3),
                                              label("C.zip", 2), label("D.zip", 2)}));
  EXPECT_EQ(Rows(), (std::vector<gui::TableRow>{ListRow("C", "1", "c", "C.zip")}));
  std::vector<std::string> shown;
  for (const auto& b : boxes_.Shown()) {
    EXPECT_EQ(b.title, "");
    EXPECT_EQ(b.flags & 0xF, static_cast<unsigned>(MB_OK));
    shown.push_back(b.text);
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{"GREŠKA: Ne mogu pronaći datoteku:" + Pad("A.zip", 14),
                                      "GREŠKA: Ne mogu pronaći datoteku:" + Pad("B.zip", 14),
                                      "GREŠKA: Ne mogu pronaći datoteku:" + Pad("D.zip", 14)}));
  EXPECT_FALSE(Win().GetControl("label_4").Visible());
  EXPECT_FALSE(Win().GetControl("progressbar_1").Visible());
  EXPECT_EQ(Buttons(), "001");
  // When every one fails, no row is left.
  boxes_.Clear();
  // Only C is left, and its failure empties the grid, so the buttons return to button_1 alone.
  answers = {false};
  handed.clear();
  DOWNLOADUPDATE();
  EXPECT_EQ(handed, (std::vector<std::string>{label("C.zip", 1)}));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(Buttons(), "100");
}

// The window is closed while A's error box is up, so B is never handed over.
TEST_F(PackageListCheck, TheWindowClosedDuringTheBoxEndsTheDownloads) {
  PutTable({{{"A", "1", "a", "A.zip"}}, {{"B", "1", "b", "B.zip"}}});
  CHECKUPDATE();
  int handovers = 0;
  SetWorkingSetTrimForTests([&]() -> std::optional<bool> {
    ++handovers;
    return false;
  });
  ClosingPresenter closing;
  DOWNLOADUPDATE();
  EXPECT_EQ(handovers, 1);
  ASSERT_EQ(closing.Shown().size(), 1u);
  EXPECT_EQ(closing.Shown()[0].text, "GREŠKA: Ne mogu pronaći datoteku:" + Pad("A.zip", 14));
  // Nothing opens the window again.
  EXPECT_FALSE(gui::WindowExists(kPackageListWindowName));
}

TEST_F(PackageListCheck, DownloadsOfAnEmptyTable) {
  // Called before any check, so there are no rows: the label stays empty and the buttons stay as
  // CRTAJPROGRESS left them.
  DOWNLOADUPDATE();
  EXPECT_EQ(Win().GetLabel("label_4").Text(), "");  // no row, no hand-over
  EXPECT_EQ(Buttons(), "100");
  // Also after a list of rows has been shown.
  PutTable({});
  CHECKUPDATE();
  EXPECT_EQ(Buttons(), "010");
  DOWNLOADUPDATE();
  EXPECT_EQ(Buttons(), "100");
}

// DOWNLOAD and THREADDOWNLOAD1 return the trim's answer for any name, empty included. The server's
// empty journal and the missing local file show that nothing was requested.
TEST_F(PackageListCheck, TheHandOverFetchesNothingAndGivesTheTrimsAnswer) {
  ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
  ASSERT_TRUE(server_.PutFile("UPDATE/UPDATE.zip", "PK"));
  // A trim with no answer counts as false.
  const bool trim = TrimWorkingSet().value_or(false);
  EXPECT_TRUE(trim);  // the system this runs on empties the working set
  for (const char* name : {"UPDATE.zip", "no such file", ""}) {
    EXPECT_EQ(DOWNLOAD(name), trim) << name;
    EXPECT_EQ(THREADDOWNLOAD1(std::string("/update/") + name), trim) << name;
  }
  EXPECT_TRUE(server_.Journal().empty());
  EXPECT_FALSE(FileExists("voqupd\\UPDATE.zip"));
}

TEST_F(PackageListCheck, ThroughTheButtonsAsAUserWould) {
  PutTable({{{"FIN", "2.1", "Financije", "FIN.EXE.zip"}}});
  // button_1 runs the check, button_2 the downloads, and button_3 closes the window.
  CRTAJPROGRESS(0);  // the window, as nothing else opens it
  Press("button_1");
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Buttons(), "010");
  Press("button_2");
  EXPECT_EQ(Buttons(), "001");
  Press("button_3");
  EXPECT_FALSE(gui::WindowExists(kPackageListWindowName));
}

}  // namespace
}  // namespace voq
