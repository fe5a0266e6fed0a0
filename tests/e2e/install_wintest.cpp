// The installation through the real voqupd.exe, as a person drives it: "Provjeri" against the
// reference server, then "Instaliraj"; the program folders, the log, the server's journal and
// the windows read back. The self-update replaces the running updater through "slfupd.bat"
// under Wine's command interpreter, and the new updater starts.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "support/client_run.h"
#include "support/gui_probe.h"
#include "support/install_fixtures.h"
#include "support/stamps.h"
#include "support/win_driver.h"

namespace voq {
namespace {

using std::chrono::seconds;
using test::ButtonStartingWith;
using test::Bytes;
using test::ChildText;
using test::Client;
using test::Count;
using test::EndsWithRowsLeft;
using test::FindTopWindow;
using test::InstallRun;
using test::kNewTitle;
using test::LabelStartingWith;
using test::PageText;
using test::Program;
using test::SelfUpdateRun;

const DosDateTime kJuly = DosFromDateTime({2024, 7, 15, 10, 0, 0});

TEST_F(InstallRun, ACheckThenTheInstallationOfTwoPackages) {
  Client client(server_, test::BuildFile("voqupd.exe"));
  std::string fin = client.AddSlot("Fin", "fin");
  std::string pla = client.AddSlot("Pla", "pla");
  ASSERT_TRUE(WriteFileBytes(fin + "\\FIN.EXE", "MZ old " + test::TextStamp("FIN (v2.1)")));
  ASSERT_TRUE(WriteFileBytes(pla + "\\PLA.EXE", "MZ old " + test::TextStamp("PLA (v5.0)")));
  const std::string new_fin = "MZ new " + test::TextStamp("FIN (v2.2)");
  const std::string new_pla = "MZ new " + test::TextStamp("PLA (v5.1)");
  Offer("Fin/FIN/FIN.EXE", "FIN (v2.2)", "2.2",
        {{"FIN.EXE", new_fin, kJuly}, {"FIN.HLP", "help", kJuly}});
  Offer("Pla/PLA/PLA.EXE", "PLA (v5.1)", "5.1", {{"PLA.EXE", new_pla, kJuly}});

  Program p(client.Exe(), "", client.Path());
  HWND win = CheckAndInstall(p, client);
  ASSERT_NE(win, nullptr);
  // The success box closes by itself after ten seconds.
  HWND box = p.WaitWindow("OK", true, seconds(30));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(test::ReadBox(box).text,
            "Nove verzije su uspješno instalirane...\r\n\r\nOva poruka će se zatvoriti za 10 "
            "sekundi");
  EXPECT_TRUE(test::WaitFor([&] { return !::IsWindow(box); }, seconds(15)));
  // The rescan and the report-only check follow: the reports carry the new versions.
  ASSERT_TRUE(
      test::WaitFor([&] { return client.Logged("Trenutne verzije poslane"); }, seconds(30)));
  EXPECT_EQ(Bytes(fin + "\\FIN.EXE"), new_fin);
  EXPECT_EQ(Bytes(fin + "\\FIN.HLP"), "help");
  EXPECT_EQ(Bytes(pla + "\\PLA.EXE"), new_pla);
  EXPECT_EQ(test::ListedTime(fin + "\\FIN.EXE"), "15.07.24 10:00:00");
  EXPECT_TRUE(JournalHas("&FIN_(v2.2)&2.2&"));
  EXPECT_TRUE(JournalHas("&PLA_(v5.1)&5.1&"));
  auto log = client.Log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& t) { return t.starts_with("Instaliran:"); }),
            3);
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit().has_value());
}

TEST_F(InstallRun, AProgramInUseIsRetriedAfterTheCountDown) {
  Client client(server_, test::BuildFile("voqupd.exe"));
  std::string fin = client.AddSlot("Fin", "fin");
  // A running program with the stamp of version 2.1.
  std::string held = Bytes(test::BuildFile("tests/install/voq-held.exe"));
  ASSERT_TRUE(WriteFileBytes(fin + "\\FIN.EXE", held + test::TextStamp("FIN (v2.1)")));
  const std::string new_fin = "MZ new " + test::TextStamp("FIN (v2.2)");
  Offer("Fin/FIN/FIN.EXE", "FIN (v2.2)", "2.2", {{"FIN.EXE", new_fin, kJuly}});
  auto running = std::make_unique<Program>(fin + "\\FIN.EXE", "120000", fin);
  ASSERT_TRUE(running->Started());

  Program p(client.Exe(), "", client.Path());
  HWND win = CheckAndInstall(p, client);
  ASSERT_NE(win, nullptr);
  std::string label;
  ASSERT_TRUE(test::WaitFor([&] {
    label =
        ChildText(win, "Static", [](const std::string& t) { return t.starts_with("Program "); });
    return !label.empty();
  }));
  EXPECT_EQ(label,
            "Program FIN (v2.2) nije moguće instalirati jer korisnici rade. Završite rad u "
            "programu i kliknite INSTALIRAJ");
  // The count-down on the button, one step a second.
  std::vector<std::string> seen;
  ASSERT_TRUE(test::WaitFor(
      [&] {
        std::string caption = ButtonStartingWith(win, "Instaliraj");
        if (!caption.empty() && (seen.empty() || seen.back() != caption)) seen.push_back(caption);
        return caption == "Instaliraj[3]";
      },
      seconds(20)));
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Instaliraj[9]"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Instaliraj[5]"), seen.end());
  EXPECT_EQ(Bytes(fin + "\\FIN.EXE").substr(0, held.size()), held);
  // The user ends the program: the next retry installs it.
  running.reset();
  HWND box = p.WaitWindow("OK", true, seconds(40));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Bytes(fin + "\\FIN.EXE"), new_fin);
  test::PressButton(box, "OK");
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit(seconds(60)).has_value());
}

// A file of the row held open by another program: its copy fails, so the program's own file
// is not copied either and keeps its old version; the count-down follows, and once the file is
// free its retry installs the row whole.
TEST_F(InstallRun, AFileHeldOpenLeavesTheOldProgramUntilTheRetryInstallsTheRowWhole) {
  Client client(server_, test::BuildFile("voqupd.exe"));
  std::string fin = client.AddSlot("Fin", "fin");
  const std::string old_fin = "MZ old " + test::TextStamp("FIN (v2.1)");
  ASSERT_TRUE(WriteFileBytes(fin + "\\FIN.EXE", old_fin));
  ASSERT_TRUE(WriteFileBytes(fin + "\\FIN.DLL", "old library"));
  const std::string new_fin = "MZ new " + test::TextStamp("FIN (v2.2)");
  Offer("Fin/FIN/FIN.EXE", "FIN (v2.2)", "2.2",
        {{"FIN.EXE", new_fin, kJuly}, {"FIN.DLL", "new library", kJuly}});
  UniqueFile held(::CreateFileW(Wide(fin + "\\FIN.DLL").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  Program p(client.Exe(), "", client.Path());
  HWND win = CheckAndInstall(p, client);
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(
      test::WaitFor([&] { return ButtonStartingWith(win, "Instaliraj[") != ""; }, seconds(30)))
      << "no count-down";
  EXPECT_TRUE(test::SaveWindowBitmap(win, test::BuildFile("countdown_file_held.bmp")));
  EXPECT_EQ(Bytes(fin + "\\FIN.EXE"), old_fin);
  EXPECT_EQ(Bytes(fin + "\\FIN.DLL"), "old library");
  auto log = client.Log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [&](const std::string& t) {
                            return t.starts_with("Kopiranje nije uspjelo ") &&
                                   t.find("->" + fin + "\\FIN.DLL [SHFileOperationW failed]") !=
                                       std::string::npos;
                          }),
            1);
  // The other program lets the file go: the retry installs both files.
  held.Reset();
  HWND box = p.WaitWindow("OK", true, seconds(40));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Bytes(fin + "\\FIN.EXE"), new_fin);
  EXPECT_EQ(Bytes(fin + "\\FIN.DLL"), "new library");
  test::PressButton(box, "OK");
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit(seconds(60)).has_value());
}

// A package refused for an entry's name fails its row: no retry can mend it, so the run ends
// with the window saying that a new version could not be installed, with "Izlaz", and no
// success box. A package that names no file of the program is simply not installed: the run
// ends with the success box.
TEST_F(InstallRun, ARefusedPackageEndsWithTheExitOneWithoutTheProgramInTheSuccessBox) {
  struct Case {
    const char* what;
    std::vector<ZipInput> entries;
    const char* refused;  // the entry named in the log, or nullptr
  };
  const Case cases[] = {
      {"a parent folder", {{"FIN.EXE", "MZ new", kJuly}, {"../FIN.EXE", "x", kJuly}}, "../FIN.EXE"},
      {"one name in two cases",
       {{"FIN.EXE", "MZ new", kJuly}, {"fin.exe", "tiny", kJuly}},
       "fin.exe"},
      {"no file of the program", {{"README.TXT", "read me", kJuly}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client(server_, test::BuildFile("voqupd.exe"));
    std::string fin = client.AddSlot("Fin", "fin");
    const std::string old_fin = "MZ old " + test::TextStamp("FIN (v2.1)");
    ASSERT_TRUE(WriteFileBytes(fin + "\\FIN.EXE", old_fin));
    Offer("Fin/FIN/FIN.EXE", "FIN (v2.2)", "2.2", c.entries);
    Program p(client.Exe(), "", client.Path());
    HWND win = CheckAndInstall(p, client);
    ASSERT_NE(win, nullptr);
    if (c.refused) {
      EXPECT_TRUE(EndsWithRowsLeft(win));
      EXPECT_TRUE(client.Logged(std::string("Paket odbijen zbog datoteke:") + c.refused));
      EXPECT_EQ(p.WaitWindow("OK", true, std::chrono::milliseconds(500)), nullptr);  // no box
    } else {
      HWND box = p.WaitWindow("OK", true, seconds(30));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(test::ReadBox(box).text,
                "Nove verzije su uspješno instalirane...\r\n\r\nOva poruka će se zatvoriti za "
                "10 sekundi");
      test::PressButton(box, "OK");
      EXPECT_TRUE(
          test::WaitFor([&] { return client.Logged("Trenutne verzije poslane"); }, seconds(30)));
    }
    EXPECT_EQ(Bytes(fin + "\\FIN.EXE"), old_fin);
    ::PostMessageW(win, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitExit(seconds(60)).has_value());
  }
}

// FIN.EXE runs, and PLA.EXE's package brings an older program than the one installed (its page
// was put up first). The count-down retries FIN.EXE alone: no retry can mend PLA's package, so
// it is refused once. When FIN.EXE ends, the retry installs it, the versions now installed are
// reported, and the window says that some new versions could not be installed and offers
// "Izlaz": no success box, no more count-down.
TEST_F(InstallRun, ARowNoRetryCanInstallEndsWithTheExitNotAnEndlessCountDown) {
  Client client(server_, test::BuildFile("voqupd.exe"));
  std::string fin = client.AddSlot("Fin", "fin");
  std::string pla = client.AddSlot("Pla", "pla");
  std::string held = Bytes(test::BuildFile("tests/install/voq-held.exe"));
  ASSERT_TRUE(WriteFileBytes(fin + "\\FIN.EXE", held + test::TextStamp("FIN (v2.1)")));
  const std::string old_pla = "MZ old " + test::TextStamp("PLA (v5.0)");
  ASSERT_TRUE(WriteFileBytes(pla + "\\PLA.EXE", old_pla));
  const std::string new_fin = "MZ new " + test::TextStamp("FIN (v2.2)");
  Offer("Fin/FIN/FIN.EXE", "FIN (v2.2)", "2.2", {{"FIN.EXE", new_fin, kJuly}});
  Offer("Pla/PLA/PLA.EXE", "PLA (v5.1)", "5.1",
        {{"PLA.EXE", "MZ older " + test::TextStamp("PLA (v4.9)"), kJuly}});
  auto running = std::make_unique<Program>(fin + "\\FIN.EXE", "120000", fin);
  ASSERT_TRUE(running->Started());

  Program p(client.Exe(), "", client.Path());
  HWND win = CheckAndInstall(p, client);
  ASSERT_NE(win, nullptr);
  const std::string refused =
      "Paket odbijen zbog verzije:VOQUPD\\UPDATE\\K1\\PJ1\\Pla\\PLA\\"
      "PLA.EXE.zip Verzija:4.9 Na disku je:5.0";
  // Two retries of FIN.EXE while it runs.
  const std::string fin_unpacked = "Raspakiran:VOQUPD\\UPDATE\\K1\\PJ1\\Fin\\FIN\\FIN.EXE.zip";
  ASSERT_TRUE(test::WaitFor([&] { return Count(client.Log(), fin_unpacked) >= 3; }, seconds(40)))
      << "no retries";
  EXPECT_EQ(Count(client.Log(), refused), 1u);
  EXPECT_FALSE(LabelStartingWith(win, "Program FIN (v2.2) nije moguće instalirati").empty());
  running.reset();
  std::string label;
  ASSERT_TRUE(test::WaitFor(
      [&] { return !(label = LabelStartingWith(win, "Neke nove verzije")).empty(); }, seconds(30)));
  EXPECT_EQ(label,
            "Neke nove verzije nije moguće instalirati,\r\nrazlog piše u logu. Klikni 'IZLAZ' za "
            "izlaz iz programa");
  EXPECT_TRUE(test::SaveWindowBitmap(win, test::BuildFile("rows_left_not_installed.bmp")));
  EXPECT_EQ(Bytes(fin + "\\FIN.EXE"), new_fin);
  EXPECT_EQ(Bytes(pla + "\\PLA.EXE"), old_pla);
  EXPECT_FALSE(ButtonStartingWith(win, "Izlaz").empty());
  // Neither the success box nor another count-down follows, and nothing is tried again.
  EXPECT_EQ(p.WaitWindow("OK", true, seconds(3)), nullptr);
  EXPECT_TRUE(ButtonStartingWith(win, "Instaliraj").empty());
  const auto log = client.Log();
  EXPECT_EQ(Count(log, refused), 1u);
  EXPECT_EQ(Count(log, "Trenutne verzije poslane"), 1u);
  EXPECT_TRUE(JournalHas("&FIN_(v2.2)&2.2&"));
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit(seconds(60)).has_value());
}

// Two newer versions, the package of PLA.EXE missing on the server: the check lists FIN.EXE
// and, below it, the row of new versions it could not fetch. "Instaliraj" installs FIN.EXE,
// reports the versions now installed, then the window says that new versions could not be
// fetched: no success box, and no count-down, for no retry can fetch it.
TEST_F(InstallRun, WhatTheCheckFetchedIsInstalledThenTheWindowSaysTheRestWasNot) {
  Client client(server_, test::BuildFile("voqupd.exe"));
  std::string fin = client.AddSlot("Fin", "fin");
  std::string pla = client.AddSlot("Pla", "pla");
  ASSERT_TRUE(WriteFileBytes(fin + "\\FIN.EXE", "MZ old " + test::TextStamp("FIN (v2.1)")));
  const std::string old_pla = "MZ old " + test::TextStamp("PLA (v5.0)");
  ASSERT_TRUE(WriteFileBytes(pla + "\\PLA.EXE", old_pla));
  const std::string new_fin = "MZ new " + test::TextStamp("FIN (v2.2)");
  Offer("Fin/FIN/FIN.EXE", "FIN (v2.2)", "2.2", {{"FIN.EXE", new_fin, kJuly}});
  ASSERT_TRUE(server_.PutFile("update/K1/PJ1/Pla/PLA/PLA.EXE.html", PageText("PLA (v5.1)", "5.1")));

  Program p(client.Exe(), "", client.Path());
  HWND win = CheckAndInstall(p, client);
  ASSERT_NE(win, nullptr);
  std::string label;
  ASSERT_TRUE(test::WaitFor(
      [&] { return !(label = LabelStartingWith(win, "Nove verzije postoje")).empty(); },
      seconds(30)));
  EXPECT_EQ(label,
            "Nove verzije postoje, ali ih nije moguće\r\npreuzeti. Klikni 'IZLAZ' za izlaz iz "
            "programa");
  EXPECT_EQ(Bytes(fin + "\\FIN.EXE"), new_fin);
  EXPECT_EQ(Bytes(pla + "\\PLA.EXE"), old_pla);
  EXPECT_FALSE(ButtonStartingWith(win, "Izlaz").empty());
  EXPECT_EQ(p.WaitWindow("OK", true, seconds(3)), nullptr);
  EXPECT_TRUE(ButtonStartingWith(win, "Instaliraj").empty());
  const auto log = client.Log();
  EXPECT_EQ(Count(log, "Nove verzije NIJE moguće preuzeti"), 1u);
  EXPECT_EQ(Count(log, "Datoteka za instalaciju:VOQUPD\\UPDATE\\"), 1u);
  EXPECT_EQ(Count(log, "Trenutne verzije poslane"), 1u);
  EXPECT_TRUE(JournalHas("&FIN_(v2.2)&2.2&"));
  ::PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_TRUE(p.WaitExit(seconds(60)).has_value());
}

// What another program can do with a file: read it, write it, rename it, delete it.
struct Access {
  bool read = false, write = false, rename = false, remove = false;
  bool operator==(const Access&) const = default;
};
Access TryAccess(const std::string& path) {
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  auto opens = [&](DWORD access) {
    return UniqueFile(
               ::CreateFileW(Wide(path).c_str(), access, all, nullptr, OPEN_EXISTING, 0, nullptr))
        .Valid();
  };
  Access a;
  a.read = opens(GENERIC_READ);
  a.write = opens(GENERIC_WRITE);
  a.rename = ::MoveFileW(Wide(path).c_str(), Wide(path + ".moved").c_str()) != 0;
  if (a.rename) ::MoveFileW(Wide(path + ".moved").c_str(), Wide(path).c_str());
  a.remove = opens(DELETE);
  return a;
}

// The package brings a help file before the updater and a text after it, and another program
// has a new version too: the updater's entry is installed last, and the self-update ends the
// run there.
TEST_F(SelfUpdateRun, TheSignedNewVersionReplacesTheRunningUpdaterAndStarts) {
  Client client(server_, Updater("old_a.exe"));
  client.AddSlot("VOQ", "");
  Offer("VOQ/VOQUPD/VOQUPD.EXE", "VOQ update (v2.42)", "2.42",
        {{"VOQUPD.HLP", "help", kJuly},
         {"VOQUPD.EXE", Bytes(Updater("new_a.exe")), kJuly},
         {"LAST.TXT", "after it", kJuly}});
  std::string fin = client.AddSlot("Fin", "fin");
  ASSERT_TRUE(WriteFileBytes(fin + "\\FIN.EXE", "MZ old " + test::TextStamp("FIN (v2.1)")));
  Offer("Fin/FIN/FIN.EXE", "FIN (v2.2)", "2.2",
        {{"FIN.EXE", "MZ new " + test::TextStamp("FIN (v2.2)"), kJuly}});
  Program p(client.Exe(), "", client.Path());
  ASSERT_NE(CheckAndInstall(p, client), nullptr);
  // The five-second notice closes by itself; the old updater ends.
  HWND notice = p.WaitWindow("OK", true, seconds(30));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(test::ReadBox(notice).text,
            "Program će sada završiti s radom kako bi se instalirala nova verzija.");
  // Meanwhile no other program can change what was checked and what will run: both files
  // can be read, neither written, renamed or deleted.
  std::string staged = client.Path() + "\\VOQUPD.EXE.NEW";
  std::string batch_path = client.Path() + "\\slfupd.bat";
  EXPECT_EQ(TryAccess(staged), (Access{.read = true}));
  EXPECT_EQ(TryAccess(batch_path), (Access{.read = true}));
  EXPECT_EQ(Bytes(staged), Bytes(Updater("new_a.exe")));
  auto code = p.WaitExit(seconds(30));
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  // The batch file waits, puts the new executable in place and starts it: its window shows
  // its own version.
  HWND started = nullptr;
  ASSERT_TRUE(
      test::WaitFor([&] { return (started = FindTopWindow(kNewTitle)) != nullptr; }, seconds(60)));
  EXPECT_EQ(Bytes(client.Exe()), Bytes(Updater("new_a.exe")));
  EXPECT_FALSE(FileExists(staged));
  std::string batch = Bytes(batch_path);
  EXPECT_TRUE(batch.ends_with(":kraj\r\n\x1A"));
  // It names its paths through the updater's environment: the batch file names none itself.
  EXPECT_NE(batch.find(" start \"\" \"%VOQUPD_POKRENI%\"\r\n"), std::string::npos);
  EXPECT_EQ(batch.find(client.Path()), std::string::npos);
  // The updater's own file goes last: the package's entries before and after it were
  // installed first; nothing of the next row.
  EXPECT_EQ(Bytes(client.Path() + "\\VOQUPD.HLP"), "help");
  EXPECT_EQ(Bytes(client.Path() + "\\LAST.TXT"), "after it");
  EXPECT_EQ(Bytes(fin + "\\FIN.EXE"), "MZ old " + test::TextStamp("FIN (v2.1)"));
  auto log = client.Log();
  auto at = std::find_if(log.begin(), log.end(),
                         [](const std::string& t) { return t.starts_with("Self update: Ulaz:"); });
  ASSERT_NE(at, log.end());
  EXPECT_TRUE(at->ends_with(" Izlaz:" + staged));
  ASSERT_LT(at + 2, log.end());
  EXPECT_EQ(*(at + 1), "Izlaz iz programa.");
  EXPECT_EQ(*(at + 2), "Start programa");  // the new updater, interactively
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(),
                    [](const std::string& t) { return t.starts_with("Datoteka za instalaciju:"); }),
      1);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(started, &pid);
  UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
  ::PostMessageW(started, WM_CLOSE, 0, 0);
  EXPECT_EQ(::WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
}

// ALFA.EXE lies in the updater's folder, and its package brings a newer updater after it.
// The automatic run installs ALFA.EXE first; then the updater replaces itself, and the new one
// starts. (Replaced first, the updater would end the run before ALFA.EXE, and every later run
// would offer ALFA.EXE again and end there again.)
TEST_F(SelfUpdateRun, AProgramsPackageThatBringsTheUpdaterInstallsTheProgramFirst) {
  Client client(server_, Updater("old_a.exe"));
  std::string folder = client.AddSlot("Alfa", "");
  ASSERT_TRUE(WriteFileBytes(folder + "\\ALFA.EXE", "MZ old " + test::TextStamp("ALFA (v1.07)")));
  const std::string new_alfa = "MZ new " + test::TextStamp("ALFA (v1.08)");
  Offer("Alfa/ALFA/ALFA.EXE", "ALFA (v1.08)", "1.08",
        {{"ALFA.EXE", new_alfa, kJuly}, {"VOQUPD.EXE", Bytes(Updater("new_a.exe")), kJuly}});
  Program p(client.Exe(), "START", client.Path());
  ASSERT_TRUE(p.Started());
  auto code = p.WaitExit(seconds(90));  // the five-second notice closes by itself
  ASSERT_TRUE(code.has_value()) << "the automatic run did not end";
  EXPECT_EQ(*code, 0u);
  HWND started = nullptr;
  ASSERT_TRUE(
      test::WaitFor([&] { return (started = FindTopWindow(kNewTitle)) != nullptr; }, seconds(60)));
  // The new updater is closed before anything is checked: it must not outlive the test.
  DWORD pid = 0;
  ::GetWindowThreadProcessId(started, &pid);
  UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
  ::PostMessageW(started, WM_CLOSE, 0, 0);
  EXPECT_EQ(::WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
  EXPECT_EQ(Bytes(folder + "\\ALFA.EXE"), new_alfa);
  EXPECT_EQ(Bytes(client.Exe()), Bytes(Updater("new_a.exe")));
  const auto log = client.Log();
  const std::string package = "VOQUPD\\UPDATE\\K1\\PJ1\\Alfa\\ALFA\\ALFA.EXE.zip";
  auto at = std::find(log.begin(), log.end(), "Raspakiran:" + package);
  ASSERT_NE(at, log.end());
  ASSERT_LT(at + 4, log.end());
  EXPECT_EQ(*(at + 1), "Instaliran:" + package);  // ALFA.EXE
  EXPECT_TRUE((at + 2)->starts_with("Self update: Ulaz:")) << *(at + 2);
  EXPECT_EQ(*(at + 3), "Izlaz iz programa.");
  EXPECT_EQ(*(at + 4), "Start programa");  // the new updater, interactively
}

// The first try installs ALFA.EXE, but the newer updater that its package brings cannot be
// staged: a leftover of an earlier attempt is held open by another program for a while. The
// row waits for the retry, which finds ALFA.EXE in place: it is not copied again, but the
// updater's entry goes through as it would have at the first try, and the new updater starts.
// No success box says that everything was installed while the old updater stays.
TEST_F(SelfUpdateRun, ARetryPutsInTheUpdaterThatTheFirstTryCouldNotStage) {
  Client client(server_, Updater("old_a.exe"));
  std::string alfa = client.AddSlot("Alfa", "alfa");
  ASSERT_TRUE(WriteFileBytes(alfa + "\\ALFA.EXE", "MZ old " + test::TextStamp("ALFA (v1.07)")));
  const std::string new_alfa = "MZ new " + test::TextStamp("ALFA (v1.08)");
  Offer("Alfa/ALFA/ALFA.EXE", "ALFA (v1.08)", "1.08",
        {{"ALFA.EXE", new_alfa, kJuly}, {"VOQUPD.EXE", Bytes(Updater("new_a.exe")), kJuly}});
  const std::string staged = client.Exe() + ".NEW";
  ASSERT_TRUE(WriteFileBytes(staged, "left by an earlier attempt"));
  UniqueFile held(::CreateFileW(Wide(staged).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  Program p(client.Exe(), "", client.Path());
  HWND win = CheckAndInstall(p, client);
  ASSERT_NE(win, nullptr);
  const std::string refused =
      "Self update: Odbijen:" + staged + " Razlog:ne mogu zapisati " + staged;
  ASSERT_TRUE(test::WaitFor([&] { return client.Logged(refused); }, seconds(60)))
      << client.LogText();
  ASSERT_TRUE(
      test::WaitFor([&] { return ButtonStartingWith(win, "Instaliraj[") != ""; }, seconds(30)))
      << "no count-down";
  EXPECT_EQ(Bytes(alfa + "\\ALFA.EXE"), new_alfa);
  EXPECT_EQ(Bytes(client.Exe()), Bytes(Updater("old_a.exe")));
  held.Reset();
  // The retry's self-update: its five-second notice, then the old updater ends.
  HWND box = p.WaitWindow("OK", true, seconds(40));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(test::ReadBox(box).text,
            "Program će sada završiti s radom kako bi se instalirala nova verzija.");
  ASSERT_TRUE(p.WaitExit(seconds(30)).has_value());
  HWND started = nullptr;
  ASSERT_TRUE(
      test::WaitFor([&] { return (started = FindTopWindow(kNewTitle)) != nullptr; }, seconds(60)));
  EXPECT_TRUE(test::CloseAndWait(started));
  EXPECT_EQ(Bytes(client.Exe()), Bytes(Updater("new_a.exe")));
  EXPECT_EQ(Bytes(alfa + "\\ALFA.EXE"), new_alfa);
  EXPECT_FALSE(FileExists(staged));
  const auto log = client.Log();
  const std::string package = "VOQUPD\\UPDATE\\K1\\PJ1\\Alfa\\ALFA\\ALFA.EXE.zip";
  // Both at the first try, one an entry: ALFA.EXE and the updater that could not be staged.
  EXPECT_EQ(Count(log, "Instaliran:" + package), 2u);
  EXPECT_EQ(test::CountStartingWith(log, "Self update: Ulaz:"), 2u);
  auto at = std::find(log.rbegin(), log.rend(), "Raspakiran:" + package);
  ASSERT_NE(at, log.rend());
  auto next = at.base();  // the line after the retry's "Raspakiran:"
  ASSERT_LT(next + 2, log.end());
  EXPECT_TRUE(next->starts_with("Self update: Ulaz:")) << *next;
  EXPECT_EQ(*(next + 1), "Izlaz iz programa.");
  EXPECT_EQ(*(next + 2), "Start programa");  // the new updater, interactively
}

// A program in a folder of its own whose package brings an updater: a newer one replaces the
// running updater, staged beside it, and the batch file puts it there and starts it; nothing
// of it goes into the program's folder. The same updater as the running one (a maker may put
// it into every package) replaces nothing: no self-update, and the run goes on to its end.
TEST_F(SelfUpdateRun, AnUpdaterInAProgramsPackageReplacesTheRunningOneWhenItIsNewer) {
  struct Case {
    const char* what;
    const char* bundled;
    bool replaces;
  };
  const Case cases[] = {
      {"a newer updater", "new_a.exe", true},
      {"the running updater", "old_a.exe", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Reset();
    Client client(server_, Updater("old_a.exe"));
    std::string progs = client.AddSlot("Alfa", "progs");
    ASSERT_TRUE(WriteFileBytes(progs + "\\ALFA.EXE", "MZ old " + test::TextStamp("ALFA (v1.07)")));
    const std::string new_alfa = "MZ new " + test::TextStamp("ALFA (v1.08)");
    Offer("Alfa/ALFA/ALFA.EXE", "ALFA (v1.08)", "1.08",
          {{"ALFA.EXE", new_alfa, kJuly}, {"VOQUPD.EXE", Bytes(Updater(c.bundled)), kJuly}});
    Program p(client.Exe(), "START", client.Path());
    ASSERT_TRUE(p.Started());
    auto code = p.WaitExit(seconds(90));  // the boxes close by themselves
    ASSERT_TRUE(code.has_value()) << "the automatic run did not end";
    EXPECT_EQ(*code, 0u);
    if (c.replaces) {
      HWND started = nullptr;
      ASSERT_TRUE(test::WaitFor([&] { return (started = FindTopWindow(kNewTitle)) != nullptr; },
                                seconds(60)));
      EXPECT_TRUE(test::CloseAndWait(started));
      EXPECT_TRUE(
          client.Logged("Self update: Ulaz:VOQUPD\\UPDATE\\K1\\PJ1\\Alfa\\ALFA\\VOQUPD.EXE "
                        "Izlaz:" +
                        client.Exe() + ".NEW"))
          << client.LogText();
    } else {
      EXPECT_EQ(test::CountStartingWith(client.Log(), "Self update:"), 0u);
      EXPECT_TRUE(client.Logged("Trenutne verzije poslane"));  // the end after a success
      EXPECT_TRUE(JournalHas("&ALFA_(v1.08)&1.08&"));
    }
    EXPECT_EQ(Bytes(client.Exe()), Bytes(Updater(c.bundled)));
    EXPECT_EQ(Bytes(progs + "\\ALFA.EXE"), new_alfa);
    for (const char* name : {"VOQUPD.EXE", "VOQUPD.EXE.NEW", "voqupd.exe.old"}) {
      EXPECT_FALSE(FileExists(progs + "\\" + name)) << name;
    }
    EXPECT_FALSE(FileExists(client.Exe() + ".NEW"));
  }
}

// The client's folder, which is the updater's and its working folder, holds national letters:
// the batch file finds the staged updater there, puts it in place and starts it, whatever
// the console's code page.
TEST_F(SelfUpdateRun, TheSelfUpdateWorksInAFolderWithNationalLetters) {
  Client client(server_, Updater("old_a.exe"), "Računovodstvo Đakovo čćđšž");
  client.AddSlot("VOQ", "");
  Offer("VOQ/VOQUPD/VOQUPD.EXE", "VOQ update (v2.42)", "2.42",
        {{"VOQUPD.EXE", Bytes(Updater("new_a.exe")), kJuly}});
  Program p(client.Exe(), "START", client.Path());
  ASSERT_TRUE(p.Started());
  auto code = p.WaitExit(seconds(90));
  ASSERT_TRUE(code.has_value()) << "the automatic run did not end";
  HWND started = nullptr;
  ASSERT_TRUE(
      test::WaitFor([&] { return (started = FindTopWindow(kNewTitle)) != nullptr; }, seconds(60)))
      << client.LogText();
  EXPECT_TRUE(test::CloseAndWait(started));
  EXPECT_EQ(Bytes(client.Exe()), Bytes(Updater("new_a.exe")));
  EXPECT_FALSE(FileExists(client.Exe() + ".NEW"));
  EXPECT_FALSE(FileExists(client.Path() + "\\voqupd.exe.old"));
}

// New versions that the signed running updater refuses: nothing is staged or started, and
// the version is not copied onto its target either, neither onto the running updater nor onto
// a second copy of the updater in another folder slot (which is not running, so a copy would
// succeed; its new version is staged beside the running updater). So are the new versions of
// an updater whose folder the batch file could not name: a "%" in it, or a path of 260
// characters or more beside it (the folder's path 245 characters long, the executable's fits).
// The row is not installed: the run counts as failed, and as no retry can mend a refusal, the
// window says so and offers "Izlaz" (no count-down).
TEST_F(SelfUpdateRun, RefusedVersionsAreNotInstalled) {
  struct Case {
    const char* what;
    const char* updater;  // the newer updater offered
    const char* folder;   // the slot's folder: "" the running updater's own, or a second copy's
    const char* reason;
    const char* client = "client";  // the client's folder
    size_t length = 0;              // the length of its path, when padded to one
  };
  const Case cases[] = {
      {"another signer", "new_b.exe", "", "datoteku je potpisao drugi izdavač"},
      {"unsigned", "new_none.exe", "", "datoteka nije potpisana"},
      {"altered after signing", "new_altered.exe", "", "potpis datoteke nije ispravan"},
      {"unsigned, for a second copy", "new_none.exe", "voq2", "datoteka nije potpisana"},
      {"a % in the folder", "new_a.exe", "", "put sadrži znak %", "p%cd%q"},
      {"a folder too long", "new_a.exe", "", "put je predugačak", "dugi", 245},
  };
  const std::string old_updater = Bytes(Updater("old_a.exe"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client(server_, Updater("old_a.exe"), c.client, c.length);
    std::string folder = client.AddSlot("VOQ", c.folder);
    std::string target = folder + "\\VOQUPD.EXE";
    if (*c.folder) {
      ASSERT_TRUE(WriteFileBytes(target, old_updater));
    }
    Offer("VOQ/VOQUPD/VOQUPD.EXE", "VOQ update (v2.42)", "2.42",
          {{"VOQUPD.EXE", Bytes(Updater(c.updater)), kJuly}});
    Program p(client.Exe(), "", client.Path());
    HWND win = CheckAndInstall(p, client);
    ASSERT_NE(win, nullptr);
    std::string staged = (*c.folder ? client.Exe() : target) + ".NEW";
    ASSERT_TRUE(test::WaitFor(
        [&] { return client.Logged("Self update: Odbijen:" + staged + " Razlog:" + c.reason); },
        seconds(60)))
        << client.LogText();
    EXPECT_TRUE(EndsWithRowsLeft(win));
    EXPECT_EQ(Bytes(target), old_updater);
    EXPECT_EQ(Bytes(client.Exe()), old_updater);
    EXPECT_FALSE(FileExists(staged));
    EXPECT_FALSE(FileExists(target + ".NEW"));
    EXPECT_FALSE(FileExists(client.Path() + "\\slfupd.bat"));
    EXPECT_EQ(p.WaitWindow("OK", true, std::chrono::milliseconds(500)), nullptr);  // no box
    ::PostMessageW(win, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitExit().has_value());
  }
}

}  // namespace
}  // namespace voq
