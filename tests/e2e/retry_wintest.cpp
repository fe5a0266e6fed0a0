// What an installation run does from one try to the next, through the real voqupd.exe as a
// person drives it: a file that another program holds open for a while (an earlier run's
// unpacked copy, a data-folder table), the count-down's retry once it is let go, and the end
// of a run that left rows no retry can install.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "platform/zip_files.h"
#include "support/client_run.h"
#include "support/install_fixtures.h"
#include "support/stamps.h"
#include "support/win_driver.h"

namespace voq {
namespace {

using std::chrono::seconds;
using test::ButtonStartingWith;
using test::Bytes;
using test::Client;
using test::Count;
using test::InstallRun;
using test::LabelStartingWith;
using test::Program;

const DosDateTime kJuly = DosFromDateTime({2024, 7, 15, 10, 0, 0});
constexpr const char* kSucceeded =
    "Nove verzije su uspješno instalirane...\r\n\r\nOva poruka će se zatvoriti za 10 sekundi";
constexpr const char* kAlfaPackage = "VOQUPD\\UPDATE\\K1\\PJ1\\Alfa\\ALFA\\ALFA.EXE.zip";

bool CountingDown(HWND win) {
  return test::WaitFor([&] { return ButtonStartingWith(win, "Instaliraj[") != ""; }, seconds(60));
}

// The success box of the installer: read, and pressed so that the run goes on.
std::string PressSuccessBox(Program& p) {
  HWND box = p.WaitWindow("OK", true, seconds(60));
  if (!box) return "(no box)";
  std::string text = test::ReadBox(box).text;
  test::PressButton(box, "OK");
  return text;
}

// The copy of UPUTE.TXT that an earlier run unpacked beside the package is held open by
// another program: this try cannot unpack the package whole, and says which file it could not
// write. The package is sound, so the count-down follows, and once the file is let go the
// retry installs the row.
TEST_F(InstallRun, AnUnpackedCopyHeldOpenIsRetriedNotBlamedOnItsPackage) {
  Client client(server_, test::BuildFile("voqupd.exe"));
  std::string alfa = client.AddSlot("Alfa", "alfa");
  ASSERT_TRUE(WriteFileBytes(alfa + "\\ALFA.EXE", "MZ old " + test::TextStamp("ALFA (v1.07)")));
  const std::string new_alfa = "MZ new " + test::TextStamp("ALFA (v1.08)");
  Offer("Alfa/ALFA/ALFA.EXE", "ALFA (v1.08)", "1.08",
        {{"ALFA.EXE", new_alfa, kJuly}, {"UPUTE.TXT", "nove upute", kJuly}});
  const std::string earlier = client.Path() + "\\VOQUPD\\UPDATE\\K1\\PJ1\\Alfa\\ALFA\\UPUTE.TXT";
  ASSERT_TRUE(test::PutFile(earlier, "upute of an earlier run"));
  UniqueFile held(::CreateFileW(Wide(earlier).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  Program p(client.Exe(), "", client.Path());
  HWND win = CheckAndInstall(p, client);
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(CountingDown(win)) << client.LogText();
  EXPECT_TRUE(LabelStartingWith(win, "Neke nove verzije").empty());
  EXPECT_EQ(Bytes(alfa + "\\ALFA.EXE"), "MZ old " + test::TextStamp("ALFA (v1.07)"));
  const std::string not_written = std::string("Raspakiranje nije uspjelo ") + kAlfaPackage +
                                  "->VOQUPD\\UPDATE\\K1\\PJ1\\Alfa\\ALFA\\UPUTE.TXT "
                                  "[MoveFileExW failed][error=";
  auto log = client.Log();
  EXPECT_EQ(test::CountStartingWith(log, not_written), 1u) << client.LogText();
  EXPECT_EQ(test::CountStartingWith(log, "Paket nije moguće raspakirati:"), 0u);

  held.Reset();
  EXPECT_EQ(PressSuccessBox(p), kSucceeded);
  ASSERT_TRUE(
      test::WaitFor([&] { return client.Logged("Trenutne verzije poslane"); }, seconds(30)));
  EXPECT_EQ(Bytes(alfa + "\\ALFA.EXE"), new_alfa);
  EXPECT_EQ(Bytes(alfa + "\\UPUTE.TXT"), "nove upute");
  EXPECT_TRUE(JournalHas("&ALFA_(v1.08)&1.08&"));
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit(seconds(60)).has_value());
}

// The data folder's QENDEF.DBF is held open by its program: the first try's copy into the data
// folder fails (its box, pressed), and so does the retry's while it is held. The backup that
// the run leaves is the one made at the try that replaced the table, holding the table as it
// was just then: with nothing shared the first try could not read it at all; with reading
// shared, the users wrote to it during the count-down. One backup for the run.
TEST_F(InstallRun, TheBackupHoldsTheTableAsItWasWhenItWasReplaced) {
  struct Case {
    const char* what;
    DWORD share;
    const char* first_backup;  // QENDEF.DBF in bckqen1.zip after the first try, or nullptr
    const char* written;       // what the users write into it meanwhile, or nullptr
  };
  const Case cases[] = {
      {"held with nothing shared", 0, nullptr, nullptr},
      {"held with reading shared", FILE_SHARE_READ, "old table", "old table and today's work"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Reset();
    Client client(server_, test::BuildFile("voqupd.exe"));
    std::string alfa = client.AddSlot("Alfa", "alfa");
    ASSERT_TRUE(WriteFileBytes(alfa + "\\ALFA.EXE", "MZ old " + test::TextStamp("ALFA (v1.07)")));
    const std::string table = alfa + "\\DATA\\GORVEL\\QENDEF.DBF";
    const std::string backup = alfa + "\\DATA\\GORVEL\\bckqen1.zip";
    ASSERT_TRUE(test::PutFile(alfa + "\\DATA\\GORVEL\\QENDEF.NTX", "old index"));
    ASSERT_TRUE(test::PutFile(table, "old table"));
    ASSERT_TRUE(test::SetLocalTime(table, {2024, 7, 1, 9, 0, 0}));
    const std::string new_alfa = "MZ new " + test::TextStamp("ALFA (v1.08)");
    Offer("Alfa/ALFA/ALFA.EXE", "ALFA (v1.08)", "1.08",
          {{"QENDEF.DBF", "new table", kJuly}, {"ALFA.EXE", new_alfa, kJuly}});
    UniqueFile held(::CreateFileW(Wide(table).c_str(), GENERIC_READ | GENERIC_WRITE, c.share,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    Program p(client.Exe(), "", client.Path());
    HWND win = CheckAndInstall(p, client);
    ASSERT_NE(win, nullptr);
    HWND box = p.WaitWindow("Information", true, seconds(60));
    ASSERT_NE(box, nullptr) << client.LogText();
    EXPECT_EQ(test::ReadBox(box).text, "Nisam uspio zapisati datoteku " + table);
    test::PressButton(box, "OK");
    ASSERT_TRUE(CountingDown(win));
    std::vector<std::string> first = {"QENDEF.NTX=old index"};
    if (c.first_backup) first.insert(first.begin(), std::string("QENDEF.DBF=") + c.first_backup);
    EXPECT_EQ(test::ArchiveFiles(backup, client.Path() + "\\scratch"), first);
    // The users' program keeps the table's time.
    if (c.written) {
      ASSERT_TRUE(test::WriteKeepingTime(held.Get(), c.written));
    }
    // The retry, while it is still held: the box again.
    box = p.WaitWindow("Information", true, seconds(40));
    ASSERT_NE(box, nullptr);
    held.Reset();
    test::PressButton(box, "OK");
    // The next retry replaces it.
    EXPECT_EQ(PressSuccessBox(p), kSucceeded);
    ASSERT_TRUE(
        test::WaitFor([&] { return client.Logged("Trenutne verzije poslane"); }, seconds(30)));
    EXPECT_EQ(Bytes(table), "new table");
    EXPECT_EQ(Bytes(alfa + "\\ALFA.EXE"), new_alfa);
    const std::string replaced = c.written ? c.written : "old table";
    EXPECT_EQ(test::ArchiveFiles(backup, client.Path() + "\\scratch"),
              (std::vector<std::string>{"QENDEF.DBF=" + replaced, "QENDEF.NTX=old index"}));
    EXPECT_FALSE(FileExists(alfa + "\\DATA\\GORVEL\\bckqen2.zip"));
    ::PostMessageW(win, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitExit(seconds(60)).has_value());
  }
}

// GAMA is installed, but ALFA's package brings an older program than the one installed (its
// page was put up first): no retry can install it. The end says so and offers "Izlaz", and it
// rescans and reports the versions now installed, as the end after a success does, without
// the success box: the version list and the server hear of GAMA 5.20, so the next check does
// not fetch GAMA's package again.
TEST_F(InstallRun, AnEndWithRowsLeftRescansAndReportsTheVersionsNowInstalled) {
  Client client(server_, test::BuildFile("voqupd.exe"));
  std::string gama = client.AddSlot("Gama", "gama");
  std::string alfa = client.AddSlot("Alfa", "alfa");
  ASSERT_TRUE(WriteFileBytes(gama + "\\GAMA.EXE", "MZ old " + test::TextStamp("GAMA (v5.10)")));
  const std::string old_alfa = "MZ old " + test::TextStamp("ALFA (v1.07)");
  ASSERT_TRUE(WriteFileBytes(alfa + "\\ALFA.EXE", old_alfa));
  const std::string new_gama = "MZ new " + test::TextStamp("GAMA (v5.20)");
  Offer("Gama/GAMA/GAMA.EXE", "GAMA (v5.20)", "5.20", {{"GAMA.EXE", new_gama, kJuly}});
  Offer("Alfa/ALFA/ALFA.EXE", "ALFA (v1.08)", "1.08",
        {{"ALFA.EXE", "MZ older " + test::TextStamp("ALFA (v1.06)"), kJuly}});

  Program p(client.Exe(), "", client.Path());
  HWND win = CheckAndInstall(p, client);
  ASSERT_NE(win, nullptr);
  std::string label;
  ASSERT_TRUE(test::WaitFor(
      [&] { return !(label = LabelStartingWith(win, "Neke nove verzije")).empty(); }, seconds(60)))
      << client.LogText();
  EXPECT_EQ(label,
            "Neke nove verzije nije moguće instalirati,\r\nrazlog piše u logu. Klikni 'IZLAZ' za "
            "izlaz iz programa");
  EXPECT_FALSE(ButtonStartingWith(win, "Izlaz").empty());
  EXPECT_TRUE(ButtonStartingWith(win, "Instaliraj").empty());
  EXPECT_TRUE(ButtonStartingWith(win, "Provjeri").empty());
  EXPECT_TRUE(test::SaveWindowBitmap(win, test::BuildFile("rows_left_reported.bmp")));
  EXPECT_EQ(p.WaitWindow("OK", true, seconds(3)), nullptr);  // no success box
  EXPECT_EQ(Bytes(gama + "\\GAMA.EXE"), new_gama);
  EXPECT_EQ(Bytes(alfa + "\\ALFA.EXE"), old_alfa);
  const auto log = client.Log();
  EXPECT_EQ(Count(log, "Trenutne verzije poslane"), 1u);
  EXPECT_TRUE(JournalHas("&GAMA_(v5.20)&5.20&"));
  // The version list's last block lists GAMA as it is installed now.
  const std::string list = Bytes(client.Path() + "\\Verzije.txt");
  const size_t last = list.rfind("GAMA (v5.");
  ASSERT_NE(last, std::string::npos) << list;
  EXPECT_EQ(list.substr(last, 12), "GAMA (v5.20)") << list;
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit(seconds(60)).has_value());
}

}  // namespace
}  // namespace voq
