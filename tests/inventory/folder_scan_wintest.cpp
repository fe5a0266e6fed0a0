// The folder scan through the real main window: the rows of "Grid_1", the state the window is
// left in, and the blocks of "Verzije.txt", over a temporary folder tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "gui/gui.h"
#include "inventory/inventory.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "shell/globals.h"
#include "support/gui_probe.h"
#include "support/main_window_test.h"
#include "support/stamps.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// Short aliases for the two marker strings of support/stamps.h, so the stamped file contents below
// read as marker, text, marker.
const std::string& P = test::kPrg;
const std::string& D = test::kPod;
// The text Label_4 must show once a scan has finished.
constexpr char kScanned[] =
    "Vaše verzije su prikazane u tablici\r\n"
    "kliknite na 'PROVJERI' za provjeru novih verzija programa";

// Path of a fixture executable built alongside the tests.
std::string Fixture(const std::string& name) {
  return test::BuildFile("tests/inventory/fixtures/" + name + ".exe");
}

// Gives each written or copied file one fixed local wall-clock time. Converting it through the
// local time zone to UTC first means the grid, which shows local time, gets the same date and time
// strings in any machine's zone.
void SetLocalWriteTime(const std::string& path) {
  SYSTEMTIME local{2024, 3, 0, 5, 14, 7, 9, 0};
  SYSTEMTIME utc{};
  FILETIME time{};
  ::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
  ::SystemTimeToFileTime(&utc, &time);
  HANDLE f = ::CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ::SetFileTime(f, nullptr, nullptr, &time);
  ::CloseHandle(f);
}

// Returns -1 unless the list starts with the header; otherwise counts CRLF CRLF matches from the
// header's own final CRLF on. The search steps by two, so a run of k CRLFs counts k-1 times, and
// each block, which opens with a CRLF after a line or the header, adds one. Header, "\r\nPrvi
// …\r\n", "\r\n" matches at the header's end and after the Prvi line: two.
int CountBlocks(const std::string& list, const std::string& header) {
  if (list.compare(0, header.size(), header) != 0) return -1;
  int blocks = 0;
  for (size_t at = list.find("\r\n\r\n", header.size() - 2); at != std::string::npos;
       at = list.find("\r\n\r\n", at + 2)) {
    ++blocks;
  }
  return blocks;
}

// Each test gets two empty folders in its temporary folder and a version list holding only the
// header and the closing 0x1A byte, which the scan must keep last. kList is a bare name, so the
// list sits in the process's current folder, where the tests read it back.
class FolderScan : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    first_ = temp_.File("prvi");
    second_ = temp_.File("drugi");
    CreateFolder(first_);
    CreateFolder(second_);
    WriteFileBytes(kList, std::string(kHeader) + "\x1A");
  }
  // ASSERT_TRUE inside a void helper returns only from the helper; the test itself goes on.
  void Write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    SetLocalWriteTime(path);
  }
  void Copy(const std::string& from, const std::string& to) {
    ASSERT_TRUE(::CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE));
    SetLocalWriteTime(to);
  }
  gui::Table& Grid1() { return win_->GetTable("Grid_1"); }

  static constexpr char kList[] = "Verzije.txt";
  static constexpr char kHeader[] = "Stranka: Test\r\nDatum: 05.03.24\r\n";
  test::TempFolder temp_;
  std::string first_;
  std::string second_;
};

TEST_F(FolderScan, RowsWindowStateAndVersionList) {
  // With the marker layout of the two-sub-version worked example, this gives "Alfa (v1.07)-M2.04":
  // " beta" is cut after the last digit, and M2 and 04 are spliced on.
  Write(first_ + "\\alfa.exe",
        test::StampedExe(P + "Alfa (v1.07 beta)" + P + D + "-M2" + D + D + ".04)" + D));
  // A program stamped in its version resource gives a "W" row; the racun.BAZ beside it supplies
  // BAZ(3.12) to the last column.
  Copy(Fixture("winprog"), first_ + "\\racun.exe");
  Write(first_ + "\\racun.BAZ", "Verzija: 3.12\r\n");
  // No parenthesis: the program text gains a ")" and the main version stays empty.
  Write(first_ + "\\gama.exe", test::StampedExe(P + "Gama 3" + P));
  Copy(Fixture("blankver"), first_ + "\\blag.exe");
  // This and the next three files give no row: no marker, no bytes, a single program marker, a
  // hidden file. The bar range of 15 expects the hidden file and the folder sub.exe not to be
  // listed at all.
  Write(first_ + "\\nostamp.exe", test::StampedExe("nothing here"));
  Write(first_ + "\\empty.exe", "");
  Write(first_ + "\\single.exe", test::StampedExe(P + "Single"));
  Write(first_ + "\\hidden.exe", test::StampedExe(P + "Hidden (v9)" + P));
  ::SetFileAttributesW(Wide(first_ + "\\hidden.exe").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // A stamp in a .txt file is never seen, since only *.exe names are listed.
  Write(first_ + "\\notes.txt", test::StampedExe(P + "Text (v1)" + P));
  CreateFolder(first_ + "\\sub.exe");
  Copy(test::BuildFile("voqupd.exe"), second_ + "\\voqupd.exe");

  // Slots are scanned in ascending order, here 1, 4 and 60, as the expected rows and blocks
  // follow.
  COPIS[1] = "Prvi";
  CDIR[1] = first_;
  CDIR[2] = second_;  // no description: skipped
  COPIS[4] = "Drugi";
  CDIR[4] = second_ + "\\";  // a trailing "\" doubles it in the paths
  COPIS[60] = "Opet";
  CDIR[60] = first_;  // the same folder again, under another description
  // A stale row and a visible exit button, so the checks below show that the scan clears Grid_2
  // and hides izlaz.
  win_->GetTable("Grid_2").AddRow({"0", "stari red"});
  win_->GetButton("izlaz").Show();

  TRVERZIJE();

  // Matches the local time set by SetLocalWriteTime.
  const std::string time[] = {"05.03.24", "14:07:09"};
  // Expected rows of one slot: program text, description, main version, two sub-versions, path
  // under the folder as configured, date, time, "T" or "W", and definition-file stamps. Files
  // missing from the map give no row.
  auto rows_of = [&](const std::string& opis, const std::string& dir) {
    std::map<std::string, gui::TableRow> by_name = {
        {"alfa.exe",
         {"Alfa (v1.07)-M2.04", opis, "1.07", "M2", "04", dir + "\\alfa.exe", time[0], time[1], "T",
          ""}},
        {"racun.exe",
         {"Računovodstvo ČĆŽŠĐ čćžšđ", opis, "5.10", "", "", dir + "\\racun.exe", time[0], time[1],
          "W", "BAZ(3.12)"}},
        {"gama.exe", {"Gama 3)", opis, "", "", "", dir + "\\gama.exe", time[0], time[1], "T", ""}},
        {"blag.exe",
         {"Blagajna (v3.3)", opis, "3.3", "", "", dir + "\\blag.exe", time[0], time[1], "T", ""}},
        {"voqupd.exe",
         {"VOQ update (v2.41)", opis, "2.41", " ", " ", dir + "\\voqupd.exe", time[0], time[1], "T",
          ""}},
    };
    // In the order the folder lists its files.
    std::vector<gui::TableRow> rows;
    // The same listing the scan walks, so the expectation follows the file system's order rather
    // than a fixed one.
    for (const FolderEntry& e : GETFILES(dir + "\\*.exe")) {
      if (by_name.count(e.name)) rows.push_back(by_name[e.name]);
    }
    return rows;
  };
  // Rows from all slots follow one another in slot order.
  std::vector<gui::TableRow> expected;
  for (auto part :
       {rows_of("Prvi", first_), rows_of("Drugi", second_ + "\\"), rows_of("Opet", first_)}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  std::vector<gui::TableRow> shown;
  // Table rows are numbered from 1.
  for (int r = 1; r <= Grid1().RowCount(); ++r) shown.push_back(Grid1().Row(r));
  EXPECT_EQ(shown, expected);

  // Seven listed files in the first folder (twice) and one in the second.
  gui::ProgressBar& bar = win_->GetProgressBar("ProgressBar_1");
  // Seven listed files in slot 1, one in slot 4 and seven again in slot 60 make 15; the bar ends
  // full and hidden.
  EXPECT_EQ(bar.High(), 15);
  EXPECT_EQ(bar.Value(), 15);
  EXPECT_FALSE(bar.Visible());
  gui::Label& label = win_->GetLabel("Label_4");
  EXPECT_EQ(label.Text(), kScanned);
  EXPECT_TRUE(label.Visible());
  EXPECT_TRUE(label.Enabled());
  EXPECT_TRUE(win_->GetButton("provjeri").Visible());
  EXPECT_FALSE(win_->GetButton("izlaz").Visible());
  EXPECT_FALSE(win_->GetButton("instaliraj").Visible());
  EXPECT_TRUE(Grid1().Visible());
  EXPECT_FALSE(win_->GetTable("Grid_2").Visible());
  // The stale row added before the scan is gone.
  EXPECT_EQ(win_->GetTable("Grid_2").RowCount(), 0);

  // One block per folder slot in use, each beginning with an empty line; only the
  // text-stamped programs have lines.
  std::string block1;
  std::string block3;
  // Only text-stamped rows get a line, "description folder program sub1 sub2"; the "W" row of
  // racun.exe has none. Slots 1 and 60 give the same lines apart from the description.
  for (const gui::TableRow& row : rows_of("Prvi", first_)) {
    if (row[8] == "T")
      block1 += "Prvi " + first_ + " " + row[0] + " " + row[3] + " " + row[4] + "\r\n";
    if (row[8] == "T")
      block3 += "Opet " + first_ + " " + row[0] + " " + row[3] + " " + row[4] + "\r\n";
  }
  // The trailing backslash of slot 4's folder stays. Its blank sub-versions, with the separating
  // spaces, leave four blanks at the end.
  std::string block2 = "Drugi " + second_ + "\\ VOQ update (v2.41)    \r\n";
  // The blocks go between the header and the final 0x1A, each opened by a CRLF.
  EXPECT_EQ(ReadFileBytes(kList).value_or(""),
            std::string(kHeader) + "\r\n" + block1 + "\r\n" + block2 + "\r\n" + block3 + "\x1A");
}

// A slot with an empty description is skipped even with a stamped program in its folder: no row, a
// bar range of 0, and the list left unchanged.
TEST_F(FolderScan, NoSlotInUse) {
  COPIS[3] = "";
  CDIR[3] = first_;
  Write(first_ + "\\alfa.exe", test::StampedExe(P + "Alfa (v1)" + P));
  TRVERZIJE();
  EXPECT_EQ(Grid1().RowCount(), 0);
  EXPECT_EQ(win_->GetProgressBar("ProgressBar_1").High(), 0);
  EXPECT_EQ(ReadFileBytes(kList).value_or(""), std::string(kHeader) + "\x1A");
}

TEST_F(FolderScan, ThreeScansLeaveOneHeaderAndSixBlocks) {
  Write(first_ + "\\alfa.exe", test::StampedExe(P + "Alfa (v1)" + P));
  COPIS[1] = "Prvi";
  CDIR[1] = first_;
  COPIS[2] = "Drugi";
  // The second folder is empty, so each scan adds a Prvi block with one line and an empty Drugi
  // block.
  CDIR[2] = second_;
  TRVERZIJE();
  // The second scan through the hot key, as the user starts it.
  win_->Show();
  win_->BringToFront();
  // The predicate never holds, so this only pumps messages for the whole timeout, giving the shown
  // window time to take the key.
  test::PumpUntil([] { return false; }, 300);
  // Alt+T, the window's hot key for a scan.
  test::PressKey('T', VK_MENU);
  std::string list;
  // Two scans of two slots make four blocks. The key is handled through the message loop, so the
  // test polls until the list shows them.
  EXPECT_TRUE(test::PumpUntil([&] {
    list = ReadFileBytes(kList).value_or("");
    return CountBlocks(list, kHeader) == 4;
  })) << list;
  TRVERZIJE();
  list = ReadFileBytes(kList).value_or("");
  EXPECT_EQ(CountBlocks(list, kHeader), 6) << list;
  // The header stays written once. Each scan adds the Prvi block, whose empty sub-versions leave
  // two trailing blanks, and the empty Drugi block's CRLF.
  std::string one_scan = "\r\nPrvi " + first_ + " Alfa (v1)  \r\n\r\n";
  EXPECT_EQ(list, std::string(kHeader) + one_scan + one_scan + one_scan + "\x1A");
  // Each scan replaces the grid's rows, leaving the one Alfa row.
  EXPECT_EQ(Grid1().RowCount(), 1);
}

TEST_F(FolderScan, UnreadableTruncatedAndDamagedFilesGiveNoRow) {
  Write(first_ + "\\locked.exe", test::StampedExe(P + "Locked (v1)" + P));
  std::string pe = ReadFileBytes(Fixture("winprog")).value_or("");
  Write(first_ + "\\cut.exe", pe.substr(0, 1024));  // the headers, no sections
  Write(first_ + "\\tiny.exe", "M");
  COPIS[1] = "Prvi";
  CDIR[1] = first_;
  // Share mode 0 keeps the scan from opening the file while this handle is open.
  HANDLE locked = ::CreateFileW(Wide(first_ + "\\locked.exe").c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  TRVERZIJE();
  ::CloseHandle(locked);
  // On failure, prints the path of whatever row appeared.
  EXPECT_EQ(Grid1().RowCount(), 0) << Grid1().Cell(1, 6);
  // All three files are listed and counted even though none gives a row.
  EXPECT_EQ(win_->GetProgressBar("ProgressBar_1").Value(), 3);
  // Once the handle is closed the same file gives its row; the cut and one-byte files still give
  // none.
  TRVERZIJE();
  ASSERT_EQ(Grid1().RowCount(), 1);
  EXPECT_EQ(Grid1().Cell(1, 1), "Locked (v1)");
}

}  // namespace
}  // namespace voq
