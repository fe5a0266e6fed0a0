// The update check on the real main window against the reference server: what goes over the
// wire (the server's journal), what lands in the download folder, the rows of "Grid_2", the
// log and the window's states.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/settings_dialog.h"
#include "gui/gui.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "server/request_text.h"
#include "server/server.h"
#include "shell/shell.h"
#include "support/gui_probe.h"
#include "support/gui_script.h"
#include "support/log_lines.h"
#include "support/main_window_test.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

using Rows = std::vector<gui::TableRow>;
using Lines = std::vector<std::string>;

gui::TableRow Installed(std::string program, std::string opis, std::string version,
                        std::string file, std::string kind = "T", std::string sub1 = "",
                        std::string sub2 = "", std::string definitions = "") {
  return {program, opis, version, sub1, sub2, file, "01.01.24", "10:00:00", kind, definitions};
}

std::string PageText(const std::string& program, const std::string& version,
                     const std::string& description = "Stranica") {
  return "Program :" + program + "\r\nOpis    :" + description + "\r\nGlVer   :" + version +
         "\r\nVer1    :\r\nVer2    :\r\nZip     :x\r\nVrijeme :11:12:13\r\nDatum   :02.03.24\r\n";
}

constexpr char kNewVersionsShown[] =
    "Nove verzije su prikazane u tablici\r\n"
    "kliknite na 'INSTALIRAJ' za instalaciju novih verzija programa";

class UpdateCheck : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    test::TempFolder::RemoveTree(server_.Root() + "\\update");
    Deployment d;
    d.server_host = server_.Address();
    OverrideDeployment(d);
    SetNetTimeouts({3000, 1500});
    Settings("K1", "PJ1");
    CBRKL = "1001";
    Grid1().DeleteAllRows();
  }
  void TearDown() override {
    SetNetTimeouts({});
    MainWindowTest::TearDown();
  }

  void Settings(const std::string& stranka, const std::string& poslovnica) {
    WriteFileBytes("Update.ini", "[Main]\r\nBroj=1001\r\nStranka=" + stranka + "\r\nPoslovnica=" +
                                     poslovnica + "\r\nServer=" + server_.Address() + "\r\n");
  }
  gui::Table& Grid1() { return win_->GetTable("Grid_1"); }
  gui::Table& Grid2() { return win_->GetTable("Grid_2"); }
  Rows Grid2Rows() {
    Rows rows;
    for (int r = 1; r <= Grid2().RowCount(); ++r) rows.push_back(Grid2().Row(r));
    return rows;
  }
  void Serve(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(server_.PutFile(relative, bytes));
  }
  std::string Web(const std::string& path) const {
    return "GET " + UpperAscii(DownloadPath(path)) + " HTTP/1.0\r\nHost: " + server_.Address() +
           "\r\nUser-Agent: VOQUPD/2.41\r\n\r\n";
  }
  static std::string Raw(const std::string& path) { return "GET " + path + " HTTP/1.0\r\n\r\n"; }
  // The start of every check on the wire: the connectivity probe (a connection without a
  // byte) and the fiscal fetch, which stops at its first file when the server has none.
  Lines CheckStart() const { return {"", Web("/verzije/tolvarn/tolvarn.html")}; }
  static std::string Local(const std::string& path) {
    return ReadFileBytes(path).value_or("<none>");
  }
  bool Shown(const char* name) { return win_->GetControl(name).Visible(); }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
};

TEST_F(UpdateCheck, SeveralRowsHigherEqualLowerMissingAndBroken) {
  const std::string base = "K1/PJ1/Racun/";
  Grid1().AddRow(Installed("Alfa (v2.0)", "Racun", "2.0", "C:\\PROG\\ALFA.EXE"));
  Grid1().AddRow(
      Installed("Beta & \x9A"
                "ifra",
                "Racun", "3.0", "C:\\PROG\\BETA.EXE", "W", "", "", "BAZ(1.0)"));
  Grid1().AddRow(Installed("Gama (v5.9)", "Racun", "5.9", "C:\\PROG\\GAMA.EXE", "T", "12"));
  Grid1().AddRow(Installed("Delta", "Racun", "1.0", "C:\\PROG\\DELTA.EXE"));
  Grid1().AddRow(Installed("Epsi", "Racun", "1.0", "C:\\PROG\\EPSI.EXE"));
  Grid1().AddRow(Installed("Zeta", "Racun", "1.0", "C:\\PROG\\ZETA.EXE"));
  Serve("update/" + base + "ALFA/ALFA.EXE.html", PageText("Alfa (v2.1)", "2.1"));
  Serve("update/" + base + "ALFA/ALFA.EXE.zip", "PK alfa");
  Serve("update/" + base + "win/BETA/BETA.EXE.html", PageText("Beta", "3.00"));
  Serve("update/" + base + "win/BETA/BETA.EXE.zip", "PK beta");
  Serve("update/" + base + "GAMA/12/GAMA.EXE.html", PageText("Gama (v5.10)", "5.10"));
  Serve("update/" + base + "GAMA/12/GAMA.EXE.zip", "PK gama");
  Serve("update/" + base + "EPSI/EPSI.EXE.html", PageText("Epsi", "9.0"));
  Serve("update/" + base + "ZETA/ZETA.EXE.html", "");
  // An older copy of a page the server no longer has: not read.
  MakeFolderPath("voqupd\\update\\K1\\PJ1\\Racun\\DELTA");
  WriteFileBytes("voqupd\\update\\K1\\PJ1\\Racun\\DELTA\\DELTA.EXE.html", PageText("Delta", "7"));
  Grid2().AddRow({"0", "from an earlier check"});

  POSALJIVER();

  auto report = [&](const std::string& fields) {
    return "Šaljem trenutnu verziju:?1001&K1&PJ1&" + fields;
  };
  EXPECT_EQ(test::LogFileTexts(),
            (Lines{report("Alfa_(v2.0)&2.0&__&__&C:\\PROG\\ALFA.EXE&0&Racun&T&"),
                   "HTML Download:/update/" + base + "ALFA/ALFA.EXE.html",
                   "HTML Verzija:2.1 Na disku je:2.0",
                   "ZIP  Download:/update/" + base + "ALFA/ALFA.EXE.zip",
                   "ZIP  Download:OK",
                   report("Beta_&_\x9A"
                          "ifra&3.0&__&__&C:\\PROG\\BETA.EXE&0&Racun&W&BAZ(1.0)"),
                   "HTML Download:/update/" + base + "win/BETA/BETA.EXE.html",
                   "HTML Verzija:3.00 Na disku je:3.0",
                   report("Gama_(v5.9)&5.9&12&__&C:\\PROG\\GAMA.EXE&0&Racun&T&"),
                   "HTML Download:/update/" + base + "GAMA/12/GAMA.EXE.html",
                   "HTML Verzija:5.10 Na disku je:5.9",
                   report("Delta&1.0&__&__&C:\\PROG\\DELTA.EXE&0&Racun&T&"),
                   "HTML Download:/update/" + base + "DELTA/DELTA.EXE.html",
                   "HTML Download: nema datoteke",
                   report("Epsi&1.0&__&__&C:\\PROG\\EPSI.EXE&0&Racun&T&"),
                   "HTML Download:/update/" + base + "EPSI/EPSI.EXE.html",
                   "HTML Verzija:9.0 Na disku je:1.0",
                   "ZIP  Download:/update/" + base + "EPSI/EPSI.EXE.zip",
                   "ZIP  Download:Greška u prijenosu",
                   report("Zeta&1.0&__&__&C:\\PROG\\ZETA.EXE&0&Racun&T&"),
                   "HTML Download:/update/" + base + "ZETA/ZETA.EXE.html",
                   "IMA novih verzija",
                   "Nove verzije NIJE moguće preuzeti"}));
  auto reported = [&](const std::string& fields) {
    return Raw("/cgi-bin/VERZIJEN.CGI?1001&K1&PJ1&" + fields);
  };
  EXPECT_EQ(
      server_.Journal(),
      (Lines{"", Web("/verzije/tolvarn/tolvarn.html"),
             reported("Alfa_(v2.0)&2.0&__&__&C:\\PROG\\ALFA.EXE&0&Racun&T&"),
             Web("/update/" + base + "ALFA/ALFA.EXE.html"),
             Web("/update/" + base + "ALFA/ALFA.EXE.zip"),
             Raw("/cgi-bin/logiraj.cgi?/update/" + base + "ALFA/ALFA.EXE.zip&OK&OK"),
             reported("Beta_&_\x9A"
                      "ifra&3.0&__&__&C:\\PROG\\BETA.EXE&0&Racun&W&BAZ(1.0)"),
             Web("/update/" + base + "win/BETA/BETA.EXE.html"),
             reported("Gama_(v5.9)&5.9&12&__&C:\\PROG\\GAMA.EXE&0&Racun&T&"),
             Web("/update/" + base + "GAMA/12/GAMA.EXE.html"),
             reported("Delta&1.0&__&__&C:\\PROG\\DELTA.EXE&0&Racun&T&"),
             Web("/update/" + base + "DELTA/DELTA.EXE.html"),
             reported("Epsi&1.0&__&__&C:\\PROG\\EPSI.EXE&0&Racun&T&"),
             Web("/update/" + base + "EPSI/EPSI.EXE.html"),
             Web("/update/" + base + "EPSI/EPSI.EXE.zip"),
             Raw("/cgi-bin/logiraj.cgi?/update/" + base + "EPSI/EPSI.EXE.zip&ERROR&_404_Not_Found"),
             reported("Zeta&1.0&__&__&C:\\PROG\\ZETA.EXE&0&Racun&T&"),
             Web("/update/" + base + "ZETA/ZETA.EXE.html")}));
  // EPSI's package could not be had: the placeholder of new versions not fetched follows.
  EXPECT_EQ(Grid2Rows(), (Rows{{"0", "Alfa (v2.1)", "Stranica", "2.1", "", "", "C:\\PROG\\ALFA.EXE",
                                "11:12:13", "02.03.24", base + "ALFA/ALFA.EXE.zip", "T", ""},
                               {"0", "Nove verzije nije moguće preuzeti...", "", "", "", "", "", "",
                                "", "", "", ""}}));
  EXPECT_EQ(Local("voqupd\\update\\K1\\PJ1\\Racun\\ALFA\\ALFA.EXE.zip"), "PK alfa");
  EXPECT_FALSE(FileExists("voqupd\\update\\K1\\PJ1\\Racun\\EPSI\\EPSI.EXE.zip"));
  EXPECT_FALSE(FileExists("voqupd\\update\\K1\\PJ1\\Racun\\win\\BETA\\BETA.EXE.zip"));
  // The counter was taken once for all rows.
  EXPECT_EQ(Local("counter.dat"), "         1\x1A");
  EXPECT_EQ(*cUpdatePath, base + "ZETA/ZETA.EXE");

  // The end state: the new versions listed, "instaliraj" offered.
  EXPECT_EQ(win_->GetLabel("Label_4").Text(), kNewVersionsShown);
  for (const char* name : {"Grid_2", "instaliraj", "Label_4"}) EXPECT_TRUE(Shown(name)) << name;
  for (const char* name : {"Grid_1", "provjeri", "izlaz", "ProgressBar_1", "Label_5"})
    EXPECT_FALSE(Shown(name)) << name;
  EXPECT_TRUE(win_->GetControl("instaliraj").Enabled());
  EXPECT_FALSE(win_->GetControl("ProgressBar_1").Enabled());
  for (const char* name : {"Txtbroj", "Txtstr", "Txtpos"})
    EXPECT_FALSE(win_->GetControl(name).Enabled()) << name;
  EXPECT_EQ(win_->GetProgressBar("ProgressBar_1").High(), 6);
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(UpdateCheck, OnePackagePerProgramText) {
  // Two folder descriptions with the same program, and a third slot repeating the first.
  Grid1().AddRow(Installed("Prog (v1.0)", "Prvi", "1.0", "C:\\P1\\PROG.EXE"));
  Grid1().AddRow(Installed("Prog (v1.0)", "Drugi", "1.0", "C:\\P2\\PROG.EXE"));
  Grid1().AddRow(Installed("Prog (v1.0)", "Prvi", "1.0", "C:\\P3\\PROG.EXE"));
  Serve("update/K1/PJ1/Prvi/PROG/PROG.EXE.html", PageText("Prog (v2.0)", "2.0"));
  Serve("update/K1/PJ1/Drugi/PROG/PROG.EXE.html", PageText("Prog (v2.0)", "2.0"));
  Serve("update/K1/PJ1/Prvi/PROG/PROG.EXE.zip", "PK prog");

  POSALJIVER();

  const std::string first = "voqupd\\update\\K1\\PJ1\\Prvi\\PROG\\PROG.EXE.zip";
  const std::string second = "voqupd\\update\\K1\\PJ1\\Drugi\\PROG\\PROG.EXE.zip";
  Lines log = test::LogFileTexts();
  Lines copies;
  for (const auto& line : log) {
    if (line.starts_with("Kopiram") || line.starts_with("ZIP  Download:O")) copies.push_back(line);
  }
  EXPECT_EQ(copies,
            (Lines{"ZIP  Download:OK", "Kopiram postojeci download: " + first + " > " + second,
                   "Kopiram postojeci download: " + first + " > " + first}));
  int package_requests = 0;
  for (const auto& r : server_.Journal())
    package_requests += r.find(".ZIP HTTP") != std::string::npos;
  EXPECT_EQ(package_requests, 1);
  EXPECT_EQ(Local(first), "PK prog");  // the package shared by two slots is still whole
  EXPECT_EQ(Local(second), "PK prog");
  Rows rows = Grid2Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][9], "K1/PJ1/Prvi/PROG/PROG.EXE.zip");
  EXPECT_EQ(rows[1][9], "K1/PJ1/Drugi/PROG/PROG.EXE.zip");
  EXPECT_EQ(rows[2][9], "K1/PJ1/Prvi/PROG/PROG.EXE.zip");
  EXPECT_EQ(rows[2][6], "C:\\P3\\PROG.EXE");
}

TEST_F(UpdateCheck, AnEmptyEarlierPackageIsFetchedAgain) {
  // Pages whose first line is empty name the same program; the first package is empty, so
  // the second row fetches its own.
  Grid1().AddRow(Installed("A", "Prvi", "1", "C:\\P1\\A.EXE"));
  Grid1().AddRow(Installed("B", "Drugi", "1", "C:\\P2\\B.EXE"));
  Serve("update/K1/PJ1/Prvi/A/A.EXE.html", PageText("", "2"));
  Serve("update/K1/PJ1/Drugi/B/B.EXE.html", PageText("", "2"));
  Serve("update/K1/PJ1/Prvi/A/A.EXE.zip", "");
  Serve("update/K1/PJ1/Drugi/B/B.EXE.zip", "PK b");

  POSALJIVER();

  Lines log = test::LogFileTexts();
  const std::string copy =
      "Kopiram postojeci download: voqupd\\update\\K1\\PJ1\\Prvi\\A\\A.EXE.zip > "
      "voqupd\\update\\K1\\PJ1\\Drugi\\B\\B.EXE.zip";
  auto at = std::find(log.begin(), log.end(), copy);
  ASSERT_NE(at, log.end());
  ASSERT_NE(at + 1, log.end());
  EXPECT_EQ(*(at + 1), "ZIP  Download:OK");
  EXPECT_EQ(Local("voqupd\\update\\K1\\PJ1\\Drugi\\B\\B.EXE.zip"), "PK b");
  EXPECT_EQ(Grid2().RowCount(), 2);
}

// A server may send a page of any size: only its start is read, and the check goes on.
TEST_F(UpdateCheck, AHugePageIsReadAtItsStart) {
  Grid1().AddRow(Installed("P", "Racun", "1", "C:\\P\\P.EXE"));
  Serve("update/K1/PJ1/Racun/P/P.EXE.html",
        PageText("P (v2)", "2") + std::string(3 << 20, 'x') + "\r\n\x1A");
  Serve("update/K1/PJ1/Racun/P/P.EXE.zip", "PK p");
  POSALJIVER();
  EXPECT_EQ(Grid2().Cell(1, 4), "2");
  EXPECT_EQ(Local("voqupd\\update\\K1\\PJ1\\Racun\\P\\P.EXE.zip"), "PK p");
}

TEST_F(UpdateCheck, BlanksInTheUpdatePath) {
  // A client name with a blank: requested and stored with "_", and found there again.
  Settings("Moja Firma", "PJ1");
  Grid1().AddRow(Installed("P", "Racun", "1", "C:\\P\\P.EXE"));
  Serve("update/Moja_Firma/PJ1/Racun/P/P.EXE.html", PageText("P (v2)", "2"));
  Serve("update/Moja_Firma/PJ1/Racun/P/P.EXE.zip", "PK p");

  POSALJIVER();

  EXPECT_EQ(cStranka, "Moja Firma");
  EXPECT_EQ(Local("voqupd\\update\\Moja_Firma\\PJ1\\Racun\\P\\P.EXE.zip"), "PK p");
  ASSERT_EQ(Grid2().RowCount(), 1);
  EXPECT_EQ(Grid2().Cell(1, 10), "Moja Firma/PJ1/Racun/P/P.EXE.zip");
  EXPECT_EQ(test::LogFileTexts()[0],
            "Šaljem trenutnu verziju:?1001&Moja_Firma&PJ1&P&1&__&__&C:\\P\\P.EXE&0&Racun&T&");
}

TEST_F(UpdateCheck, TheReportsLogLineShowsTheQueryAsSent) {
  // A CR or LF inside a field goes on the wire as %0D or %0A; the log line shows the same,
  // and stays one line.
  Grid1().AddRow(Installed("A\r\nB", "Ra\ncun", "1\r", "C:\\P\\A.EXE", "T", "", "", "d\r\n"));
  POSALJIVER(false);
  const std::string sent = "?1001&K1&PJ1&A%0D%0AB&1%0D&__&__&C:\\P\\A.EXE&0&Ra%0Acun&T&d%0D%0A";
  EXPECT_EQ(server_.Journal()[2], Raw("/cgi-bin/VERZIJEN.CGI" + sent));
  EXPECT_EQ(test::LogFileTexts(),
            (Lines{"Šaljem trenutnu verziju:" + sent, "Trenutne verzije poslane"}));
  const std::string log = ReadFileBytes("update.log").value_or("");
  size_t lines = 0;
  for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST_F(UpdateCheck, EmptyTableAndReportOnly) {
  constexpr char kNothingNewLabel[] =
      "Trenutno nema novih verzija\r\nprograma. Klikni 'IZLAZ' za izlaz iz programa";
  constexpr char kSentLabel[] = "Trenutne verzije su poslane u VOQ\r\n...";
  struct Case {
    bool normal;
    bool rows;
    const char* row_text;
    const char* label;
    const char* log_line;
  } cases[] = {
      {true, false, "Trenutno nema novih verzija...", kNothingNewLabel,
       "Trenutno NEMA novih verzija"},
      {false, false, "Trenutne verzije su poslane", kSentLabel, "Trenutne verzije poslane"},
      {false, true, "Trenutne verzije su poslane", kSentLabel, "Trenutne verzije poslane"},
  };
  int counter = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row_text) + (c.rows ? " with rows" : ""));
    server_.Reset();
    DeleteFilePath("update.log");
    Grid1().DeleteAllRows();
    if (c.rows) {
      Grid1().AddRow(Installed("A", "Racun", "1", "C:\\P\\A.EXE"));
      Grid1().AddRow(Installed("B", "Racun", "1", "C:\\P\\B.EXE", "W"));
      Serve("update/K1/PJ1/Racun/A/A.EXE.html", PageText("A", "9"));
    }
    // Rows of an earlier check go, even in the report-only run.
    Grid2().AddRow({"0", "stari red", "", "", "", "", "", "", "", "K1/x.zip"});
    POSALJIVER(c.normal);
    Lines expected_log;
    Lines expected_journal = CheckStart();
    if (c.rows) {
      const std::string n = std::to_string(counter);
      for (std::string q : {"?1001&K1&PJ1&A&1&__&__&C:\\P\\A.EXE&" + n + "&Racun&T&",
                            "?1001&K1&PJ1&B&1&__&__&C:\\P\\B.EXE&" + n + "&Racun&W&"}) {
        expected_log.push_back("Šaljem trenutnu verziju:" + q);
        expected_journal.push_back(Raw("/cgi-bin/VERZIJEN.CGI" + q));
      }
    }
    ++counter;
    expected_log.push_back(c.log_line);
    EXPECT_EQ(test::LogFileTexts(), expected_log);
    EXPECT_EQ(server_.Journal(), expected_journal);  // no page, no package
    EXPECT_EQ(Grid2Rows(), (Rows{{"0", c.row_text, "", "", "", "", "", "", "", "", "", ""}}));
    EXPECT_EQ(win_->GetLabel("Label_4").Text(), c.label);
    EXPECT_TRUE(Shown("izlaz"));
    EXPECT_FALSE(Shown("instaliraj"));
    EXPECT_TRUE(Shown("Grid_2"));
    EXPECT_FALSE(Shown("Grid_1"));
    EXPECT_EQ(Local("counter.dat"), std::string(9, ' ') + std::to_string(counter) + "\x1A");
  }
}

// Newer versions of both programs, and neither package on the server: the check says that
// new versions were found but could not be fetched, not that there is nothing new; its
// placeholder row offers nothing to install and "izlaz" is shown.
TEST_F(UpdateCheck, NewVersionsWhosePackagesCannotBeFetched) {
  Grid1().AddRow(Installed("Alfa (v2.0)", "Racun", "2.0", "C:\\PROG\\ALFA.EXE"));
  Grid1().AddRow(Installed("Beta (v1.0)", "Racun", "1.0", "C:\\PROG\\BETA.EXE"));
  Serve("update/K1/PJ1/Racun/ALFA/ALFA.EXE.html", PageText("Alfa (v2.1)", "2.1"));
  Serve("update/K1/PJ1/Racun/BETA/BETA.EXE.html", PageText("Beta (v1.1)", "1.1"));
  POSALJIVER();
  Lines log = test::LogFileTexts();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ZIP  Download:Greška u prijenosu"), 2);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Nove verzije NIJE moguće preuzeti");
  EXPECT_EQ(Grid2Rows(), (Rows{{"0", "Nove verzije nije moguće preuzeti...", "", "", "", "", "", "",
                                "", "", "", ""}}));
  EXPECT_EQ(win_->GetLabel("Label_4").Text(),
            "Nove verzije postoje, ali ih nije moguće\r\n"
            "preuzeti. Klikni 'IZLAZ' za izlaz iz programa");
  for (const char* name : {"Grid_2", "izlaz", "Label_4"}) EXPECT_TRUE(Shown(name)) << name;
  for (const char* name : {"Grid_1", "provjeri", "instaliraj"}) EXPECT_FALSE(Shown(name)) << name;
  EXPECT_TRUE(boxes_.Shown().empty());
  test::PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(test::SaveWindowBitmap(win_->Hwnd(), test::BuildFile("check_not_fetched.bmp")));
}

TEST_F(UpdateCheck, FailedProbeTouchesNothing) {
  Deployment d;
  d.server_host = "127.0.0.62";  // nothing listens there
  OverrideDeployment(d);
  Grid1().AddRow(Installed("A", "Racun", "1", "C:\\P\\A.EXE"));
  Grid2().AddRow({"0", "stari red"});
  win_->GetControl("izlaz").Show();

  POSALJIVER();

  ASSERT_EQ(boxes_.Shown().size(), 1u);
  const gui::BoxRequest& box = boxes_.Shown()[0];
  EXPECT_EQ(box.title, "Stop");
  EXPECT_EQ(box.text,
            "Server 127.0.0.62 nije dostupan.\r\n"
            "Provjerite internet vezu te pokušajte ponoviti postupak ažuriranja.");
  EXPECT_EQ(box.flags & 0xF0, static_cast<unsigned>(MB_ICONSTOP));
  EXPECT_FALSE(FileExists("counter.dat"));
  EXPECT_FALSE(FileExists("update.log"));
  EXPECT_TRUE(server_.Journal().empty());
  EXPECT_EQ(Grid2().RowCount(), 1);
  EXPECT_TRUE(Shown("Grid_1"));
  EXPECT_TRUE(Shown("provjeri"));
  for (const char* name : {"Grid_2", "izlaz", "instaliraj", "Label_4", "ProgressBar_1"})
    EXPECT_FALSE(Shown(name)) << name;
  EXPECT_FALSE(OperationRunning());
}

// A server that answers badly during a check: every row still gets its turn, nothing cut
// short is stored or listed, an older copy stays as it was, and the check ends with the
// window in its end state.
TEST_F(UpdateCheck, BadAnswersSpoilOnlyTheirOwnRow) {
  const std::string garbage = "garbage without any header block";
  struct Case {
    const char* what;
    const char* file;  // "page" or "package": which answer goes wrong
    const char* mode;
    uint64_t at;
    bool verbatim;
    std::string served;  // what lies on the server for that answer
  } cases[] = {
      {"closed without a byte", "package", "close", 0, false, "PK bad"},
      {"reset without a byte", "package", "abort", 0, false, "PK bad"},
      {"reset part-way", "package", "reset", 100, false, std::string(5000, 'r')},
      {"cut part-way", "package", "truncate", 100, false, std::string(5000, 't')},
      {"stalled part-way", "package", "stall", 100, false, std::string(5000, 's')},
      {"garbage", "package", "normal", 0, true, garbage},
      {"an error status", "package", "normal", 0, true,
       "HTTP/1.0 500 Internal Server Error\r\n\r\n<h1>Error</h1>"},
      {"endless", "package", "endless", 0, false, "PK bad"},
      {"page never answered", "page", "silent", 0, false, PageText("Bad (v9)", "9")},
      {"page reset part-way", "page", "reset", 20, false, PageText("Bad (v9)", "9")},
      {"page garbage", "page", "normal", 0, true, garbage},
  };
  const std::string bad = "voqupd\\update\\K1\\PJ1\\Racun\\BAD\\BAD.EXE.";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Reset();
    test::TempFolder::RemoveTree(server_.Root() + "\\update");
    test::TempFolder::RemoveTree(folder_.Path() + "\\voqupd");
    DeleteFilePath("update.log");
    Grid1().DeleteAllRows();
    Grid1().AddRow(Installed("Bad (v1)", "Racun", "1", "C:\\P\\BAD.EXE"));
    Grid1().AddRow(Installed("Good (v1)", "Racun", "1", "C:\\P\\GOOD.EXE"));
    const bool page = std::string(c.file) == "page";
    Serve("update/K1/PJ1/Racun/BAD/BAD.EXE.html", page ? c.served : PageText("Bad (v9)", "9"));
    if (!page) Serve("update/K1/PJ1/Racun/BAD/BAD.EXE.zip", c.served);
    Serve("update/K1/PJ1/Racun/GOOD/GOOD.EXE.html", PageText("Good (v2)", "2"));
    Serve("update/K1/PJ1/Racun/GOOD/GOOD.EXE.zip", "PK good");
    // Older copies from an earlier check.
    MakeFolderPath("voqupd\\update\\K1\\PJ1\\Racun\\BAD");
    WriteFileBytes(bad + "html", PageText("Bad (v1)", "1"));
    WriteFileBytes(bad + "zip", "PK older");
    // Only the web request of that file; its download log request goes through unharmed.
    server_.Behave(c.mode,
                   std::string("GET%20/UPDATE/K1/PJ1/RACUN/BAD/BAD.EXE.") + (page ? "HTML" : "ZIP"),
                   c.at, c.verbatim);

    POSALJIVER();

    Lines log = test::LogFileTexts();
    const char* failure =
        page ? "HTML Download: nema datoteke" : "ZIP  Download:Greška u prijenosu";
    EXPECT_NE(std::find(log.begin(), log.end(), failure), log.end());
    // The next row had its turn and was listed; the spoilt one was not. A package that could
    // not be had leaves the placeholder of new versions not fetched below it.
    EXPECT_EQ(log.back(), page ? "IMA novih verzija" : "Nove verzije NIJE moguće preuzeti");
    EXPECT_EQ(Grid2Rows().size(), page ? 1u : 2u);
    EXPECT_EQ(Grid2().Cell(1, 2), "Good (v2)");
    if (!page) {
      EXPECT_EQ(Grid2().Cell(2, 2), "Nove verzije nije moguće preuzeti...");
    }
    EXPECT_EQ(Local("voqupd\\update\\K1\\PJ1\\Racun\\GOOD\\GOOD.EXE.zip"), "PK good");
    EXPECT_EQ(Local(bad + "zip"), "PK older");
    EXPECT_EQ(Local(bad + "html"), page ? PageText("Bad (v1)", "1") : PageText("Bad (v9)", "9"));
    for (const char* left : {"zip.voqtmp", "html.voqtmp"}) EXPECT_FALSE(FileExists(bad + left));
    EXPECT_TRUE(Shown("instaliraj"));
    EXPECT_FALSE(OperationRunning());
  }
  EXPECT_TRUE(boxes_.Shown().empty());
}

// A check stops a running install retry count-down (the settings dialog's preparation request
// can start one during it) and leaves no count behind: the button it offers reads
// "Instaliraj", and a later count-down starts from 10.
TEST_F(UpdateCheck, ACheckStopsTheCountDownAndLeavesNoCount) {
  Grid1().AddRow(Installed("Prog", "Racun", "1", "C:\\P\\PROG.EXE"));
  Serve("update/K1/PJ1/Racun/PROG/PROG.EXE.html", PageText("Prog", "2"));
  Serve("update/K1/PJ1/Racun/PROG/PROG.EXE.zip", "PK prog");
  win_->GetTimer("brojac").Enable();
  win_->GetButton("instaliraj").SetCaption("Instaliraj[6]");
  nInstallTicks = 4;
  POSALJIVER();
  EXPECT_FALSE(win_->GetTimer("brojac").Enabled());
  EXPECT_TRUE(Shown("instaliraj"));
  EXPECT_TRUE(win_->GetButton("instaliraj").Enabled());
  EXPECT_EQ(win_->GetButton("instaliraj").Caption(), "Instaliraj");
  EXPECT_EQ(nInstallTicks, 0);
}

// What a person sees while the check works: the labels read from another thread while the
// package request keeps the program waiting.
TEST_F(UpdateCheck, LabelsWhileAPackageIsFetched) {
  Grid1().AddRow(Installed("Prog", "Racun", "1", "C:\\P\\PROG.EXE"));
  Serve("update/K1/PJ1/Racun/PROG/PROG.EXE.html", PageText("Prog", "2"));
  Serve("update/K1/PJ1/Racun/PROG/PROG.EXE.zip", std::string(1000, 'z'));
  server_.Behave("stall", "PROG.EXE.ZIP", 10);
  HWND label4 = win_->GetControl("Label_4").Hwnd();
  HWND label5 = win_->GetControl("Label_5").Hwnd();
  std::atomic<bool> done{false};
  std::set<std::string> seen4, seen5;
  std::thread watcher([&] {
    auto text = [](HWND h) {
      wchar_t buffer[256];
      int n = ::InternalGetWindowText(h, buffer, 256);
      return Narrow(std::wstring_view(buffer, n > 0 ? n : 0));
    };
    while (!done) {
      seen4.insert(text(label4));
      seen5.insert(text(label5));
      ::Sleep(2);
    }
  });
  POSALJIVER();
  done = true;
  watcher.join();
  EXPECT_TRUE(seen4.count("Tražim nove verzije ...")) << seen4.size();
  EXPECT_TRUE(seen5.count("Preuzimam:prog.exe.zip")) << seen5.size();
  EXPECT_EQ(win_->GetLabel("Label_5").Text(), "");
  // The stalled package never came: a new version was found but could not be fetched.
  EXPECT_EQ(test::LogFileTexts().back(), "Nove verzije NIJE moguće preuzeti");
  EXPECT_FALSE(FileExists("voqupd\\update\\K1\\PJ1\\Racun\\PROG\\PROG.EXE.zip"));
}

// The button starts the check; the keys that would change the tables under it or open the
// settings dialog (whose save rescans) do nothing while it runs, and work again after it.
TEST_F(UpdateCheck, ButtonStartsItAndTableKeysWaitForIt) {
  win_->BringToFront();
  test::PumpUntil([] { return false; }, 300);
  struct Key {
    WORD key;
    WORD modifier;
  } keys[] = {{VK_DELETE, 0}, {'T', VK_MENU}, {'P', VK_MENU}, {'P', VK_CONTROL}, {VK_F9, 0}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key + 1000 * k.modifier);
    Grid1().DeleteAllRows();
    Grid1().AddRow(Installed("A", "Racun", "1", "C:\\P\\A.EXE"));
    Grid1().Show();
    Grid1().Select(1);
    win_->GetControl("provjeri").Show();
    boxes_.Clear();
    test::PressKey(k.key, k.modifier);
    // The key waits in the queue; the check's first look at pending messages finds it.
    MSG m;
    ASSERT_TRUE(test::PumpUntil(
        [&] { return ::PeekMessageW(&m, win_->Hwnd(), WM_HOTKEY, WM_HOTKEY, PM_NOREMOVE) != 0; },
        3000));
    win_->GetButton("provjeri").Click();
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Grid1().RowCount(), 1);
    EXPECT_EQ(Grid2().Cell(1, 2), "Trenutno nema novih verzija...");
    EXPECT_FALSE(gui::WindowExists(kSettingsDialogName));
    EXPECT_FALSE(OperationRunning());
  }
  // After the check, Delete offers the selected row of the table shown again, and F9 opens
  // the settings dialog.
  Grid2().Select(1);
  boxes_.Answer(IDNO);
  test::PressKey(VK_DELETE);
  EXPECT_TRUE(test::PumpUntil([&] { return !boxes_.Shown().empty(); }));
  test::GuiScript script;
  script.WhenShown(std::string(kSettingsDialogName), [](gui::Window& d) { d.Release(); });
  test::PressKey(VK_F9);
  EXPECT_TRUE(test::PumpUntil([&] { return script.Finished(); }));
}

// A person clicks "Provjeri" again while a slow network holds the connectivity probe's
// connect (a server that accepts late): the second click does nothing. One check: the counter
// taken once, each program reported and looked up once.
TEST_F(UpdateCheck, ASecondClickWhileTheProbeWaitsDoesNothing) {
  Grid1().AddRow(Installed("A", "Racun", "1", "C:\\P\\A.EXE"));
  Grid1().AddRow(Installed("B", "Racun", "1", "C:\\P\\B.EXE"));
  HWND provjeri = win_->GetControl("provjeri").Hwnd();
  server_.Late(600);
  std::thread person([provjeri] {
    ::Sleep(250);
    ::PostMessageW(provjeri, BM_CLICK, 0, 0);
  });
  DWORD start = ::GetTickCount();
  win_->GetButton("provjeri").Click();
  DWORD took = ::GetTickCount() - start;
  person.join();
  EXPECT_GE(took, 600u) << "the probe did not wait";
  MSG m;
  EXPECT_FALSE(::PeekMessageW(&m, provjeri, 0, 0, PM_NOREMOVE)) << "the click came after it";

  Lines expected = CheckStart();
  for (const char* exe : {"A", "B"}) {
    const std::string e = exe;
    expected.push_back(
        Raw("/cgi-bin/VERZIJEN.CGI?1001&K1&PJ1&" + e + "&1&__&__&C:\\P\\" + e + ".EXE&0&Racun&T&"));
    expected.push_back(Web("/update/K1/PJ1/Racun/" + e + "/" + e + ".EXE.html"));
  }
  EXPECT_EQ(server_.Journal(), expected);
  EXPECT_EQ(Local("counter.dat"), "         1\x1A");
  EXPECT_EQ(Grid2Rows().size(), 1u);
  EXPECT_FALSE(OperationRunning());
}

// The settings dialog can be open when a check starts. Its preparation request ("but0") and
// its save ("&Spremi", which rescans) clicked during the check do nothing: no question, no
// save, the dialog open with what was typed. After the check both work.
TEST_F(UpdateCheck, TheSettingsDialogsButtonsWaitForTheCheck) {
  Grid1().AddRow(Installed("A", "Racun", "1", "C:\\P\\A.EXE"));
  const std::string settings = Local("Update.ini");
  win_->Show();
  test::GuiScript script;
  bool open_after_check = false;
  std::string typed;
  size_t boxes_after_check = 99;
  script.WhenShown(std::string(kSettingsDialogName), [&](gui::Window& d) {
    d.GetTextBox("Txtstranka").SetValue("Nova Firma");
    // The clicks wait in the queue; the check's first look at pending messages finds them.
    ::PostMessageW(d.GetControl("but0").Hwnd(), BM_CLICK, 0, 0);
    ::PostMessageW(d.GetControl("but1").Hwnd(), BM_CLICK, 0, 0);
    win_->GetButton("provjeri").Click();
    open_after_check = gui::WindowExists(kSettingsDialogName);
    typed = d.GetTextBox("Txtstranka").Value();
    boxes_after_check = boxes_.Shown().size();
    // Now the preparation request asks (and is refused), and the save stores and closes.
    boxes_.Answer(IDNO);
    ::PostMessageW(d.GetControl("but0").Hwnd(), BM_CLICK, 0, 0);
    test::PumpUntil([&] { return boxes_.Shown().size() > boxes_after_check; });
    ::PostMessageW(d.GetControl("but1").Hwnd(), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(POKAZIINI());
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(open_after_check);
  EXPECT_EQ(typed, "Nova Firma");
  EXPECT_EQ(boxes_after_check, 0u);
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].text, "Želiš pripremiti nove verzije?");
  EXPECT_FALSE(gui::WindowExists(kSettingsDialogName));
  EXPECT_NE(Local("Update.ini"), settings);
  EXPECT_NE(Local("Update.ini").find("\r\nStranka=NovaFirma\r\n"), std::string::npos);
}

}  // namespace
}  // namespace voq
