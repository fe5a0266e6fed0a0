// The whole automatic run ("START") of the real voqupd.exe against the reference server, as
// the scheduler starts it: one program has a newer version on the server and is replaced (or
// stays, while it runs), the other is current. Nobody answers anything: the run has to end
// by itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "support/install_fixtures.h"
#include "support/log_lines.h"
#include "support/raw_zip.h"
#include "support/refserver_control.h"
#include "support/stamps.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"
#include "zip/dos_time.h"
#include "zip/zip_writer.h"

namespace voq {
namespace {

// A program of the maker with a text stamp; `build` tells two builds of one version apart.
std::string StampedProgram(const std::string& program_text, const std::string& build) {
  return test::StampedExe(test::TextStamp(program_text) + build);
}

std::string Page(const std::string& program, const std::string& version) {
  return "Program :" + program + "\r\nOpis    :Demo\r\nGlVer   :" + version +
         "\r\nVer1    :\r\nVer2    :\r\nZip     :\r\nVrijeme :10:00:00\r\nDatum   :15.07.24\r\n";
}

// `expected` in this order among `lines` (each one the start of a line), other lines between.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                   const char* what) {
  size_t at = 0;
  for (const std::string& e : expected) {
    while (at < lines.size() && lines[at].rfind(e, 0) != 0) ++at;
    ASSERT_LT(at, lines.size()) << what << ": missing, or out of order: " << e;
    ++at;
  }
}

class AutomaticRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    test::TempFolder::RemoveTree(server_.Root() + "\\update");
    test::TempFolder::RemoveTree(server_.Root() + "\\verzije");
    client_ = temp_.Path() + "\\client";
    CreateFolder(client_);
    exe_ = client_ + "\\voqupd.exe";
    ASSERT_TRUE(
        ::CopyFileW(Wide(test::BuildFile("voqupd.exe")).c_str(), Wide(exe_).c_str(), FALSE));
    racun_ = client_ + "\\programi\\racun\\RACUN.EXE";
    blagajna_ = client_ + "\\programi\\blagajna\\BLAG.EXE";
    ASSERT_TRUE(test::PutFile(racun_, StampedProgram("Računovodstvo (v5.10)", "old build")));
    ASSERT_TRUE(test::PutFile(blagajna_, StampedProgram("Blagajna (v3.0)", "current build")));
    ASSERT_TRUE(WriteFileBytes(
        client_ + "\\Update.ini",
        "[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\nServer=" + server_.Address() +
            "\r\nOpis1=Racunovodstvo\r\nDir1=" + client_ +
            "\\programi\\racun\r\nOpis2=Blagajna\r\n" + "Dir2=" + client_ +
            "\\programi\\blagajna\r\n"));
    ASSERT_TRUE(WriteFileBytes(
        client_ + "\\voqupd.dep",
        "[Deploy]\r\nServer=" + server_.Address() + "\r\nToken=" + server_.Token() + "\r\n"));
  }

  // The server: version 5.20 of RACUN.EXE with its package (`newer`), BLAG.EXE's page naming
  // the version installed.
  void OfferNewerRacun(const std::string& newer) {
    OfferRacunPackage({{"RACUN.EXE", newer, DosFromDateTime({2024, 7, 15, 10, 0, 0})}});
  }
  // The same with a package of these entries.
  void OfferRacunPackage(const std::vector<ZipInput>& entries) {
    const std::string racun = "update/Demo/Centar/Racunovodstvo/RACUN/RACUN.EXE";
    ASSERT_TRUE(server_.PutFile(racun + ".html", Page("Računovodstvo (v5.20)", "5.20")));
    std::optional<std::string> package = BuildZipArchive(entries);
    ASSERT_TRUE(package);
    ASSERT_TRUE(server_.PutFile(racun + ".zip", *package));
    ASSERT_TRUE(server_.PutFile("update/Demo/Centar/Blagajna/BLAG/BLAG.EXE.html",
                                Page("Blagajna (v3.0)", "3.0")));
  }

  // A file of the download folder held open by another program that shares reading only.
  UniqueFile Hold(const std::string& relative) const {
    return UniqueFile(::CreateFileW(Wide(client_ + "\\" + relative).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  }
  // Runs the automatic run to its end (exit status 0 on every road) and returns its log.
  std::vector<std::string> RunToTheEnd() {
    test::Program run(exe_, "START", client_);
    EXPECT_TRUE(run.Started());
    auto code = run.WaitExit(std::chrono::seconds(120));
    EXPECT_TRUE(code.has_value()) << "the automatic run did not end";
    if (code) {
      EXPECT_EQ(*code, 0u);
    }
    return test::LogTexts(test::Bytes(client_ + "\\update.log"));
  }
  // A run that ended after its one pass without the success box: no rescan, so RACUN.EXE's
  // reports are the report-only check's and the normal one's.
  static void ExpectFailedPass(const std::vector<std::string>& log) {
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Izlaz iz programa.");
    EXPECT_EQ(RacunReports(log), 2);
    for (const std::string& line : log) EXPECT_NE(line, "Trenutno NEMA novih verzija");
  }
  // How many version reports of RACUN.EXE the log holds.
  static int RacunReports(const std::vector<std::string>& log) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.starts_with("Šaljem trenutnu verziju:?1001&Demo&Centar&Računovodstvo");
    }));
  }

  test::TempFolder temp_;
  test::RefServer server_;
  std::string client_, exe_, racun_, blagajna_;
};

std::string FiscalPage(const std::string& version) {
  return "Program :Tolvarn.bat\r\nOpis    :Fiskalizacija\r\nGlVer   :" + version + "\r\n";
}

TEST_F(AutomaticRun, ReplacesTheNewerProgramAndEndsByItself) {
  const std::string newer = StampedProgram("Računovodstvo (v5.20)", "new build");
  const std::string current = test::Bytes(blagajna_);
  OfferNewerRacun(newer);

  test::Program run(exe_, "START", client_);
  ASSERT_TRUE(run.Started());
  // The success box closes itself after 10 seconds; nothing else may wait for a person.
  auto code = run.WaitExit(std::chrono::seconds(120));
  ASSERT_TRUE(code.has_value()) << "the automatic run did not end";
  EXPECT_EQ(*code, 0u);

  EXPECT_EQ(test::Bytes(racun_), newer);
  EXPECT_EQ(test::ListedTime(racun_), "15.07.24 10:00:00");
  EXPECT_EQ(test::Bytes(blagajna_), current);

  const std::vector<std::string> log = test::LogTexts(test::Bytes(client_ + "\\update.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Start programa");
  EXPECT_EQ(log.back(), "Izlaz iz programa.");
  const std::string report = "Šaljem trenutnu verziju:?1001&Demo&Centar&";
  ExpectInOrder(log,
                {
                    report + "Računovodstvo_(v5.10)&5.10&",  // the report-only check
                    report + "Blagajna_(v3.0)&3.0&",
                    "Trenutne verzije poslane",
                    "Pripremam nove verzije na serveru.",
                    "/cgi-bin/voqupd.cgi?LOGINCMD******&INSTALL&1001",
                    "Nove verzije pripremljene.",
                    report + "Računovodstvo_(v5.10)&5.10&",  // the normal check
                    "HTML Verzija:5.20 Na disku je:5.10",
                    "ZIP  Download:OK",
                    report + "Blagajna_(v3.0)&3.0&",
                    "HTML Verzija:3.0 Na disku je:3.0",
                    "IMA novih verzija",
                    "Datoteka za instalaciju:",  // the installer
                    "Raspakiran:",
                    "Instaliran:",
                    report + "Računovodstvo_(v5.20)&5.20&",  // reported after the rescan
                    report + "Blagajna_(v3.0)&3.0&",
                    "Trenutne verzije poslane",
                    "Izlaz iz programa.",
                },
                "log");
  for (const std::string& line : log) EXPECT_EQ(line.find(server_.Token()), std::string::npos);

  // Requests, in the order the server received them (a probe is a connection without bytes).
  std::vector<std::string> journal;
  for (const std::string& r : server_.Journal()) journal.push_back(r.empty() ? "(probe)" : r);
  const std::string report_line = "GET /cgi-bin/VERZIJEN.CGI?1001&Demo&Centar&";
  ExpectInOrder(journal,
                {
                    "(probe)",
                    report_line + "Ra\xE8unovodstvo_(v5.10)&5.10&",
                    report_line + "Blagajna_(v3.0)&3.0&",
                    "GET /cgi-bin/voqupd.cgi?LOGINCMD" + server_.Token() + "&INSTALL&1001 HTTP/1.0",
                    "(probe)",
                    report_line + "Ra\xE8unovodstvo_(v5.10)&5.10&",
                    "GET /UPDATE/DEMO/CENTAR/RACUNOVODSTVO/RACUN/RACUN.EXE.HTML HTTP/1.0",
                    "GET /UPDATE/DEMO/CENTAR/RACUNOVODSTVO/RACUN/RACUN.EXE.ZIP HTTP/1.0",
                    "GET /cgi-bin/logiraj.cgi?/update/Demo/Centar/Racunovodstvo/RACUN/"
                    "RACUN.EXE.zip&OK&OK HTTP/1.0",
                    report_line + "Blagajna_(v3.0)&3.0&",
                    "GET /UPDATE/DEMO/CENTAR/BLAGAJNA/BLAG/BLAG.EXE.HTML HTTP/1.0",
                    "(probe)",
                    report_line + "Ra\xE8unovodstvo_(v5.20)&5.20&",
                    report_line + "Blagajna_(v3.0)&3.0&",
                },
                "journal");
}

// RACUN.EXE runs while the automatic run installs: it stays as it is, and the run ends
// after its one pass, without the success box, the rescan or a retry.
TEST_F(AutomaticRun, AProgramInUseStaysAndTheRunEndsAfterItsPass) {
  const std::string held = test::Bytes(test::BuildFile("tests/install/voq-held.exe")) +
                           test::TextStamp("Računovodstvo (v5.10)");
  ASSERT_TRUE(test::PutFile(racun_, held));
  OfferNewerRacun(StampedProgram("Računovodstvo (v5.20)", "new build"));
  test::Program running(racun_, "120000", client_ + "\\programi\\racun");
  ASSERT_TRUE(running.Started());

  test::Program run(exe_, "START", client_);
  ASSERT_TRUE(run.Started());
  auto code = run.WaitExit(std::chrono::seconds(60));
  ASSERT_TRUE(code.has_value()) << "the automatic run did not end";
  EXPECT_EQ(*code, 0u);
  EXPECT_EQ(test::Bytes(racun_), held);

  const std::vector<std::string> log = test::LogTexts(test::Bytes(client_ + "\\update.log"));
  ExpectInOrder(
      log, {"IMA novih verzija", "Datoteka za instalaciju:", "Raspakiran:", "Izlaz iz programa."},
      "log");
  int reports = 0;
  for (const std::string& line : log) {
    EXPECT_FALSE(line.starts_with("Instaliran:")) << line;
    if (line.starts_with("Šaljem trenutnu verziju:?1001&Demo&Centar&Računovodstvo")) ++reports;
  }
  EXPECT_EQ(reports, 2);  // the report-only check and the normal one; no rescan reports
  EXPECT_EQ(log.back(), "Izlaz iz programa.");
}

// A package refused for an entry's name fails the run, which then ends after its one pass
// without the success box, the rescan and its reports, as with a program in use. A package
// that names no file of the program, and a check that found nothing new, end as a success:
// the success box, the rescan and the reports of the versions installed.
TEST_F(AutomaticRun, ARefusedPackageFailsTheRunOthersWithNothingToInstallDoNot) {
  const DosDateTime july = DosFromDateTime({2024, 7, 15, 10, 0, 0});
  const std::string newer = StampedProgram("Računovodstvo (v5.20)", "new build");
  struct Case {
    const char* what;
    std::vector<ZipInput> entries;  // none: the server offers no newer version
    const char* refused;            // the entry named in the log, or nullptr
  };
  const Case cases[] = {
      {"a parent folder",
       {{"RACUN.EXE", newer, july}, {"../RACUN.EXE", "x", july}},
       "../RACUN.EXE"},
      {"one name in two cases",
       {{"RACUN.EXE", newer, july}, {"racun.exe", "tiny", july}},
       "racun.exe"},
      {"no file of the program", {{"README.TXT", "read me", july}}, nullptr},
      {"nothing new", {}, nullptr},
  };
  const std::string old_racun = test::Bytes(racun_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(test::PutFile(racun_, old_racun));
    DeleteFilePath(client_ + "\\update.log");
    server_.Reset();
    test::TempFolder::RemoveTree(server_.Root() + "\\update");
    if (c.entries.empty()) {
      ASSERT_TRUE(server_.PutFile("update/Demo/Centar/Racunovodstvo/RACUN/RACUN.EXE.html",
                                  Page("Računovodstvo (v5.10)", "5.10")));
      ASSERT_TRUE(server_.PutFile("update/Demo/Centar/Blagajna/BLAG/BLAG.EXE.html",
                                  Page("Blagajna (v3.0)", "3.0")));
    } else {
      OfferRacunPackage(c.entries);
    }
    const std::vector<std::string> log = RunToTheEnd();
    EXPECT_TRUE(test::Bytes(racun_) == old_racun) << "RACUN.EXE was replaced";
    for (const std::string& line : log) EXPECT_FALSE(line.starts_with("Instaliran:")) << line;
    const int reports = RacunReports(log);
    if (c.refused) {
      ExpectInOrder(log,
                    {"IMA novih verzija", "Datoteka za instalaciju:",
                     std::string("Paket odbijen zbog datoteke:") + c.refused, "Izlaz iz programa."},
                    "log");
      EXPECT_EQ(reports, 2);  // the report-only check and the normal one; no rescan reports
    } else {
      ExpectInOrder(log,
                    {c.entries.empty() ? "Trenutno NEMA novih verzija" : "IMA novih verzija",
                     "Datoteka za instalaciju:", "Trenutne verzije poslane", "Izlaz iz programa."},
                    "log");
      EXPECT_EQ(reports, 3);  // the rescan's reports too
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Izlaz iz programa.");
  }
}

// An earlier check left module 1.50 in the download folder, and its batch file is held open
// there: the batch file of the server's module 2.00 cannot be stored over it, so the new page
// is not installed beside the batch file of the earlier check. The installed module 1.00 stays
// as it is, and the fetch stops at the batch file.
TEST_F(AutomaticRun, AFiscalBatchFileThatCannotBeStoredLeavesTheModule) {
  const std::string fiscal = client_ + "\\programi\\blagajna\\fiskalni\\";
  ASSERT_TRUE(test::PutFile(client_ + "\\programi\\blagajna\\BROLT.EXE",
                            StampedProgram("Brolt (v1.0)", "build")));
  ASSERT_TRUE(test::PutFile(fiscal + "tolvarn.bat", "bat 1.00"));
  ASSERT_TRUE(test::PutFile(fiscal + "tolvarn.html", FiscalPage("1.00")));
  const char* certs[] = {"FinaRDCCA2015.cer", "FinaRDCCA2015.pem", "FinaRootCA.cer",
                         "FinaRootCA.pem"};
  for (const char* c : certs) {
    ASSERT_TRUE(test::PutFile(fiscal + "cert\\" + c, "mine"));
    ASSERT_TRUE(server_.PutFile(std::string("verzije/tolvarn/cert/") + c, c));
  }
  const std::string downloaded = "voqupd\\verzije\\tolvarn\\";
  ASSERT_TRUE(test::PutFile(client_ + "\\" + downloaded + "tolvarn.bat", "bat 1.50"));
  ASSERT_TRUE(test::PutFile(client_ + "\\" + downloaded + "tolvarn.html", FiscalPage("1.50")));
  ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.html", FiscalPage("2.00")));
  ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.bat", "bat 2.00"));
  UniqueFile held = Hold(downloaded + "tolvarn.bat");
  ASSERT_TRUE(held);

  const std::vector<std::string> log = RunToTheEnd();
  EXPECT_EQ(test::Bytes(fiscal + "tolvarn.bat"), "bat 1.00");
  EXPECT_EQ(test::Bytes(fiscal + "tolvarn.html"), FiscalPage("1.00"));
  EXPECT_FALSE(FileExists(fiscal + "tolvarn.bat.old1"));
  const std::string batch = downloaded + "tolvarn.bat";
  ExpectInOrder(
      log,
      {"Spremanje nije uspjelo " + batch + " [CreateFileW failed][to=" + batch + "][error=32 ",
       "TOLVARN.BAT nije preuzet, ostavljam staru verziju " + fiscal + "tolvarn.html",
       "Izlaz iz programa."},
      "log");
  for (const std::string& line : log) EXPECT_FALSE(line.starts_with("Stavljam novu verziju"));
  int failed = 0;
  for (const std::string& r : server_.Journal()) {
    EXPECT_EQ(r.find("/CERT/"), std::string::npos) << "the fetch goes on: " << r;
    failed += r.starts_with(
        "GET /cgi-bin/logiraj.cgi?/verzije/tolvarn/tolvarn.bat&ERROR&_404_Not_Found HTTP/1.0");
  }
  EXPECT_GT(failed, 0);
  held.Reset();
  EXPECT_EQ(test::Bytes(client_ + "\\" + batch), "bat 1.50");
}

// An earlier check left the package of version 5.15 in the download folder, held open there:
// version 5.20 cannot be stored over it, so no row offers it and the package of the earlier
// check is not installed as version 5.20. RACUN.EXE stays as it is.
TEST_F(AutomaticRun, APackageThatCannotBeStoredIsNotOffered) {
  const std::string installed = test::Bytes(racun_);
  OfferNewerRacun(StampedProgram("Računovodstvo (v5.20)", "new build"));
  const std::string package = "voqupd\\update\\Demo\\Centar\\Racunovodstvo\\RACUN\\RACUN.EXE.zip";
  const ZipInput entry{"RACUN.EXE", StampedProgram("Računovodstvo (v5.15)", "earlier build"),
                       DosFromDateTime({2024, 6, 1, 10, 0, 0})};
  std::optional<std::string> earlier = BuildZipArchive(std::span(&entry, 1));
  ASSERT_TRUE(earlier);
  ASSERT_TRUE(test::PutFile(client_ + "\\" + package, *earlier));
  UniqueFile held = Hold(package);
  ASSERT_TRUE(held);

  const std::vector<std::string> log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == installed) << "RACUN.EXE was replaced";
  ExpectInOrder(
      log,
      {"ZIP  Download:/update/Demo/Centar/Racunovodstvo/RACUN/RACUN.EXE.zip",
       "Spremanje nije uspjelo " + package + " [CreateFileW failed][to=" + package + "][error=32 ",
       "ZIP  Download:Greška u prijenosu", "Nove verzije NIJE moguće preuzeti",
       "Izlaz iz programa."},
      "log");
  for (const std::string& line : log) {
    EXPECT_FALSE(line.starts_with("IMA novih verzija")) << line;
    EXPECT_FALSE(line.starts_with("Instaliran:")) << line;
  }
  const std::vector<std::string> journal = server_.Journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(),
                      "GET /cgi-bin/logiraj.cgi?/update/Demo/Centar/Racunovodstvo/RACUN/"
                      "RACUN.EXE.zip&ERROR&_404_Not_Found HTTP/1.0\r\n\r\n"),
            journal.end());
  held.Reset();
  EXPECT_TRUE(test::Bytes(client_ + "\\" + package) == *earlier);
}

const DosDateTime kJuly = DosFromDateTime({2024, 7, 15, 10, 0, 0});
const std::string kRacunPackage =
    "VOQUPD\\UPDATE\\Demo\\Centar\\Racunovodstvo\\RACUN\\RACUN.EXE.zip";
const std::string kRacunUnpacked = "VOQUPD\\UPDATE\\Demo\\Centar\\Racunovodstvo\\RACUN\\";

// Another program holds a file of RACUN.EXE's row open during the run: its copy fails (the log
// says so; nobody would see the shell's display), so RACUN.EXE is not copied either and keeps
// its old version, and the run ends after its pass. The next run, with the file free, is
// offered the row again and installs it whole.
TEST_F(AutomaticRun, AFileHeldOpenLeavesTheRowToTheNextRunWhichInstallsItWhole) {
  const std::string newer = StampedProgram("Računovodstvo (v5.20)", "new build");
  const std::string old_racun = test::Bytes(racun_);
  const std::string dll = client_ + "\\programi\\racun\\RACUN.DLL";
  ASSERT_TRUE(test::PutFile(dll, "old library"));
  OfferRacunPackage({{"RACUN.EXE", newer, kJuly}, {"RACUN.DLL", "new library", kJuly}});
  UniqueFile held = Hold("programi\\racun\\RACUN.DLL");
  ASSERT_TRUE(held);
  std::vector<std::string> log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == old_racun) << "RACUN.EXE was replaced";
  EXPECT_EQ(test::Bytes(dll), "old library");
  ExpectInOrder(log,
                {"IMA novih verzija", "Raspakiran:" + kRacunPackage,
                 "Kopiranje nije uspjelo " + kRacunUnpacked + "RACUN.DLL->" + dll +
                     " [SHFileOperationW failed][error=",
                 "Instaliran:" + kRacunPackage, "Izlaz iz programa."},
                "the first run");
  EXPECT_EQ(std::count(log.begin(), log.end(), "Instaliran:" + kRacunPackage), 1);
  ExpectFailedPass(log);

  held.Reset();
  DeleteFilePath(client_ + "\\update.log");
  log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == newer) << "RACUN.EXE was not replaced";
  EXPECT_EQ(test::Bytes(dll), "new library");
  ExpectInOrder(
      log,
      {"HTML Verzija:5.20 Na disku je:5.10", "IMA novih verzija", "Instaliran:" + kRacunPackage,
       "Instaliran:" + kRacunPackage, "Trenutne verzije poslane", "Izlaz iz programa."},
      "the second run");
  EXPECT_EQ(RacunReports(log), 3);
}

// The data table that RACUN.EXE's package refreshes is held open in the data folder: the
// refresh's box waits for a person, as ever, and the row fails as a failed copy does. The next
// run, with the table free, refreshes it and installs the row whole.
TEST_F(AutomaticRun, ADataFolderTableHeldOpenLeavesTheRowToTheNextRun) {
  const std::string newer = StampedProgram("Računovodstvo (v5.20)", "new build");
  const std::string old_racun = test::Bytes(racun_);
  const std::string table = client_ + "\\programi\\racun\\DATA\\GORVEL\\QENDEF.DBF";
  ASSERT_TRUE(test::PutFile(table, "old table"));
  ASSERT_TRUE(test::SetLocalTime(table, {2024, 7, 1, 9, 0, 0}));
  OfferRacunPackage({{"RACUN.EXE", newer, kJuly}, {"QENDEF.DBF", "new table", kJuly}});
  UniqueFile held = Hold("programi\\racun\\DATA\\GORVEL\\QENDEF.DBF");
  ASSERT_TRUE(held);
  {
    test::Program run(exe_, "START", client_);
    ASSERT_TRUE(run.Started());
    HWND box = run.WaitWindow("Information", true, std::chrono::seconds(60));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(test::ReadBox(box).text, "Nisam uspio zapisati datoteku " + table);
    test::PressButton(box, "OK");
    auto code = run.WaitExit(std::chrono::seconds(60));
    ASSERT_TRUE(code.has_value()) << "the automatic run did not end";
  }
  std::vector<std::string> log = test::LogTexts(test::Bytes(client_ + "\\update.log"));
  EXPECT_TRUE(test::Bytes(racun_) == old_racun) << "RACUN.EXE was replaced";
  EXPECT_EQ(test::Bytes(table), "old table");
  ExpectInOrder(log,
                {"Raspakiran:" + kRacunPackage,
                 "Kopiranje nije uspjelo " + kRacunUnpacked + "QENDEF.DBF->" + table + " [",
                 "Instaliran:" + kRacunPackage, "Izlaz iz programa."},
                "the first run");
  ExpectFailedPass(log);

  held.Reset();
  DeleteFilePath(client_ + "\\update.log");
  log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == newer) << "RACUN.EXE was not replaced";
  EXPECT_EQ(test::Bytes(table), "new table");
  EXPECT_EQ(RacunReports(log), 3);
}

// The server has newer pages of both programs but neither package: the check does not say
// that there is nothing new, and the run ends after its pass without the success box.
TEST_F(AutomaticRun, NewVersionsWhosePackagesCannotBeFetchedFailTheRun) {
  ASSERT_TRUE(server_.PutFile("update/Demo/Centar/Racunovodstvo/RACUN/RACUN.EXE.html",
                              Page("Računovodstvo (v5.20)", "5.20")));
  ASSERT_TRUE(server_.PutFile("update/Demo/Centar/Blagajna/BLAG/BLAG.EXE.html",
                              Page("Blagajna (v3.1)", "3.1")));
  const std::vector<std::string> log = RunToTheEnd();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ZIP  Download:Greška u prijenosu"), 2);
  ExpectInOrder(log,
                {"ZIP  Download:Greška u prijenosu", "ZIP  Download:Greška u prijenosu",
                 "Nove verzije NIJE moguće preuzeti", "Datoteka za instalaciju:VOQUPD\\UPDATE\\",
                 "Izlaz iz programa."},
                "log");
  ExpectFailedPass(log);
}

// RACUN.EXE's package arrives whole but cut, not a readable archive; BLAG.EXE's is sound. BLAG.EXE
// is installed, RACUN.EXE's row fails with its line in the log, and the run ends after its pass.
TEST_F(AutomaticRun, APackageThatCannotBeUnpackedFailsItsRowASoundOneIsInstalled) {
  const std::string old_racun = test::Bytes(racun_);
  const std::string newer_blagajna = StampedProgram("Blagajna (v3.1)", "new build");
  std::optional<std::string> racun_zip = BuildZipArchive(std::vector<ZipInput>{
      {"RACUN.EXE", StampedProgram("Računovodstvo (v5.20)", "new build"), kJuly}});
  ASSERT_TRUE(racun_zip);
  std::optional<std::string> blag_zip =
      BuildZipArchive(std::vector<ZipInput>{{"BLAG.EXE", newer_blagajna, kJuly}});
  ASSERT_TRUE(blag_zip);
  const std::string racun = "update/Demo/Centar/Racunovodstvo/RACUN/RACUN.EXE";
  const std::string blag = "update/Demo/Centar/Blagajna/BLAG/BLAG.EXE";
  ASSERT_TRUE(server_.PutFile(racun + ".html", Page("Računovodstvo (v5.20)", "5.20")));
  ASSERT_TRUE(server_.PutFile(racun + ".zip", racun_zip->substr(0, racun_zip->size() / 2)));
  ASSERT_TRUE(server_.PutFile(blag + ".html", Page("Blagajna (v3.1)", "3.1")));
  ASSERT_TRUE(server_.PutFile(blag + ".zip", *blag_zip));
  const std::vector<std::string> log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == old_racun) << "RACUN.EXE was replaced";
  EXPECT_TRUE(test::Bytes(blagajna_) == newer_blagajna) << "BLAG.EXE was not replaced";
  const std::string blag_package = "VOQUPD\\UPDATE\\Demo\\Centar\\Blagajna\\BLAG\\BLAG.EXE.zip";
  ExpectInOrder(
      log,
      {"IMA novih verzija", "Datoteka za instalaciju:" + kRacunPackage,
       "Paket nije moguće raspakirati:" + kRacunPackage, "Datoteka za instalaciju:" + blag_package,
       "Raspakiran:" + blag_package, "Instaliran:" + blag_package, "Izlaz iz programa."},
      "log");
  ExpectFailedPass(log);
}

// The maker put up the page of 5.20 before its package: the server still has the package of
// 5.05. It is refused, RACUN.EXE 5.10 stays and the run ends after its pass; once the package
// of 5.20 is there, the next run installs it.
TEST_F(AutomaticRun, AnOlderPackageThanTheInstalledProgramIsRefusedUntilTheNewOneIsThere) {
  const std::string old_racun = test::Bytes(racun_);
  OfferRacunPackage({{"RACUN.EXE", StampedProgram("Računovodstvo (v5.05)", "older build"), kJuly}});
  std::vector<std::string> log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == old_racun) << "RACUN.EXE was replaced";
  ExpectInOrder(log,
                {"IMA novih verzija", "Raspakiran:" + kRacunPackage,
                 "Paket odbijen zbog verzije:" + kRacunPackage + " Verzija:5.05 Na disku je:5.10",
                 "Izlaz iz programa."},
                "the first run");
  for (const std::string& line : log) EXPECT_FALSE(line.starts_with("Instaliran:")) << line;
  ExpectFailedPass(log);

  const std::string newer = StampedProgram("Računovodstvo (v5.20)", "new build");
  OfferNewerRacun(newer);
  DeleteFilePath(client_ + "\\update.log");
  log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == newer) << "RACUN.EXE was not replaced";
  EXPECT_EQ(RacunReports(log), 3);
}

// The server has newer versions of both programs, but BLAG.EXE's package is missing: the
// check lists RACUN.EXE and the row of new versions it could not fetch. RACUN.EXE is
// installed, and the run ends after its pass without the success box, the rescan and the last
// reports: BLAG.EXE stays old, and nothing may say that every new version was installed.
TEST_F(AutomaticRun, ACheckThatFetchedSomePackagesInstallsThemAndEndsWithoutTheSuccessBox) {
  const std::string newer = StampedProgram("Računovodstvo (v5.20)", "new build");
  const std::string old_blagajna = test::Bytes(blagajna_);
  OfferNewerRacun(newer);
  ASSERT_TRUE(server_.PutFile("update/Demo/Centar/Blagajna/BLAG/BLAG.EXE.html",
                              Page("Blagajna (v3.1)", "3.1")));
  const std::vector<std::string> log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == newer) << "RACUN.EXE was not replaced";
  EXPECT_TRUE(test::Bytes(blagajna_) == old_blagajna) << "BLAG.EXE was replaced";
  ExpectInOrder(log,
                {"ZIP  Download:OK", "ZIP  Download:Greška u prijenosu", "IMA novih verzija",
                 "Nove verzije NIJE moguće preuzeti", "Raspakiran:" + kRacunPackage,
                 "Instaliran:" + kRacunPackage, "Datoteka za instalaciju:VOQUPD\\UPDATE\\",
                 "Izlaz iz programa."},
                "log");
  ExpectFailedPass(log);
}

// One folder in two slots (a slip in the settings dialog) with newer versions of both of its
// programs: the first row of each installs it, the second finds it at the version its package
// and its page offer, and has nothing left to do. The run ends as a success: the success box,
// the rescan and the reports of the new versions.
TEST_F(AutomaticRun, OneFolderInTwoSlotsInstallsEachProgramOnceAndSucceeds) {
  const std::string folder = client_ + "\\programi\\racun";
  const std::string gama = folder + "\\GAMA.EXE";
  ASSERT_TRUE(test::PutFile(gama, StampedProgram("Gama (v1.07)", "old build")));
  ASSERT_TRUE(WriteFileBytes(client_ + "\\Update.ini",
                             "[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\nServer=" +
                                 server_.Address() + "\r\nOpis1=Racunovodstvo\r\nDir1=" + folder +
                                 "\r\nOpis2=Kopija\r\nDir2=" + folder + "\r\n"));
  const std::string new_racun = StampedProgram("Računovodstvo (v5.20)", "new build");
  const std::string new_gama = StampedProgram("Gama (v1.08)", "new build");
  for (const char* slot : {"Racunovodstvo", "Kopija"}) {
    const std::string base = std::string("update/Demo/Centar/") + slot;
    ASSERT_TRUE(
        server_.PutFile(base + "/RACUN/RACUN.EXE.html", Page("Računovodstvo (v5.20)", "5.20")));
    ASSERT_TRUE(server_.PutFile(base + "/GAMA/GAMA.EXE.html", Page("Gama (v1.08)", "1.08")));
    for (const auto& [name, bytes] : {std::pair{"RACUN", new_racun}, std::pair{"GAMA", new_gama}}) {
      std::optional<std::string> package =
          BuildZipArchive(std::vector<ZipInput>{{std::string(name) + ".EXE", bytes, kJuly}});
      ASSERT_TRUE(package);
      ASSERT_TRUE(server_.PutFile(base + "/" + name + "/" + name + ".EXE.zip", *package));
    }
  }
  const std::vector<std::string> log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == new_racun) << "RACUN.EXE was not replaced";
  EXPECT_TRUE(test::Bytes(gama) == new_gama) << "GAMA.EXE was not replaced";
  for (const std::string& line : log) {
    EXPECT_FALSE(line.starts_with("Paket odbijen zbog verzije:")) << line;
  }
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.starts_with("Instaliran:"); }),
            2);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.starts_with("Raspakiran:"); }),
            4);
  ExpectInOrder(log,
                {"IMA novih verzija", "Instaliran:", "Instaliran:",
                 "Šaljem trenutnu verziju:?1001&Demo&Centar&Računovodstvo_(v5.20)&5.20&",
                 "Trenutne verzije poslane", "Izlaz iz programa."},
                "log");
}

// A folder slot so deep that the program's path has `length` characters: the shell's copy
// cannot take it, so the copy fails without it (its line in the log), the program stays, and
// the run ends after its one pass as a run with a failed copy does.
class AutomaticRunLongPath : public AutomaticRun {
 protected:
  void RunWithProgramPathOf(size_t length) {
    std::string folder = client_ + "\\programi";
    while (length - 10 - folder.size() > 101) folder += "\\" + std::string(99, 'd');
    folder += "\\" + std::string(length - 10 - folder.size() - 1, 'r');
    const std::string racun = folder + "\\RACUN.EXE";
    ASSERT_EQ(racun.size(), length);
    ASSERT_TRUE(test::PutFile(racun, StampedProgram("Računovodstvo (v5.10)", "old build")));
    const std::string old = test::Bytes(racun);
    ASSERT_TRUE(WriteFileBytes(client_ + "\\Update.ini",
                               "[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\n"
                               "Server=" +
                                   server_.Address() + "\r\nOpis1=Racunovodstvo\r\nDir1=" + folder +
                                   "\r\n"));
    OfferNewerRacun(StampedProgram("Računovodstvo (v5.20)", "new build"));

    const std::vector<std::string> log = RunToTheEnd();
    EXPECT_TRUE(test::Bytes(racun) == old) << "the program was replaced";
    const std::string package = "VOQUPD\\UPDATE\\Demo\\Centar\\Racunovodstvo\\RACUN\\RACUN.EXE";
    ExpectInOrder(log,
                  {"IMA novih verzija", "Datoteka za instalaciju:" + package + ".zip",
                   "Raspakiran:" + package + ".zip",
                   "Kopiranje nije uspjelo " + package + "->" + racun +
                       " [path too long for SHFileOperationW][error=206 ",
                   "Instaliran:" + package + ".zip", "Izlaz iz programa."},
                  "log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Izlaz iz programa.");
    EXPECT_EQ(RacunReports(log), 2);  // the report-only check and the normal one; no rescan
  }
};

TEST_F(AutomaticRunLongPath, ProgramOf300CharactersStaysAndTheRunEnds) {
  RunWithProgramPathOf(300);
}

// Under Wine a path this long overruns the shell's stack inside its copy.
TEST_F(AutomaticRunLongPath, ProgramOf1000CharactersStaysAndTheRunEnds) {
  RunWithProgramPathOf(1000);
}

// RACUN.EXE's package stores its entry without compression, and the program's bytes hold the
// text "404 Not Found" (as voqupd.exe's own do): served whole with status 200, it is a package,
// not the server's page for a missing file, so it is stored and installed.
TEST_F(AutomaticRun, AStoredPackageWhoseProgramHoldsTheNotFoundTextIsInstalled) {
  const std::string newer = StampedProgram("Računovodstvo (v5.20)", "404 Not Found");
  const std::string racun = "update/Demo/Centar/Racunovodstvo/RACUN/RACUN.EXE";
  const std::string package = test::BuildRaw(
      {{.name = "RACUN.EXE", .data = newer, .method = 0, .time = kJuly.time, .date = kJuly.date}});
  ASSERT_NE(package.find("404 Not Found"), std::string::npos);
  ASSERT_TRUE(server_.PutFile(racun + ".html", Page("Računovodstvo (v5.20)", "5.20")));
  ASSERT_TRUE(server_.PutFile(racun + ".zip", package));
  ASSERT_TRUE(server_.PutFile("update/Demo/Centar/Blagajna/BLAG/BLAG.EXE.html",
                              Page("Blagajna (v3.0)", "3.0")));

  const std::vector<std::string> log = RunToTheEnd();
  EXPECT_TRUE(test::Bytes(racun_) == newer) << "RACUN.EXE was not replaced";
  for (const std::string& line : log) EXPECT_NE(line, "ZIP  Download:Greška u prijenosu");
  ExpectInOrder(log,
                {"HTML Verzija:5.20 Na disku je:5.10", "ZIP  Download:OK", "IMA novih verzija",
                 "Instaliran:" + kRacunPackage, "Trenutne verzije poslane", "Izlaz iz programa."},
                "log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Izlaz iz programa.");
  EXPECT_EQ(RacunReports(log), 3);  // the rescan's reports too
}

}  // namespace
}  // namespace voq
