// The fiscal module against the reference server: the six fetches on the wire, and the
// module beside BROLT.EXE and VEMI.EXE refreshed from the download folder, through the log
// and the files left in the fiscal folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "inventory/inventory.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "server/request_text.h"
#include "server/server.h"
#include "shell/busy.h"
#include "shell/deployment.h"
#include "shell/globals.h"
#include "support/log_lines.h"
#include "support/main_window_test.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/stamps.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

const std::string kCerts[] = {"FinaRDCCA2015.cer", "FinaRDCCA2015.pem", "FinaRootCA.cer",
                              "FinaRootCA.pem"};
const std::string kDownloaded = "voqupd\\verzije\\tolvarn\\";

using Lines = std::vector<std::string>;

std::string Padded(std::string line) {
  line.resize(79, ' ');
  return line;
}

std::string PageOf(const std::string& version) {
  return "Program :Tolvarn.bat\r\nOpis    :Fiskalizacija\r\nGlVer   :" + version + "\r\n";
}

class FiscalModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    test::TempFolder::RemoveTree(server_.Root() + "\\verzije");  // no module served
    ResetGlobals();
    cServer = server_.Address();
    Deployment d;
    d.server_host = server_.Address();
    OverrideDeployment(d);
    WriteFileBytes("Update.ini", "[Main]\r\nBroj=1\r\nServer=" + server_.Address() + "\r\n");
    SetNetTimeouts({3000, 1500});
    exe_ = folder_.Path() + "\\prog\\BROLT.EXE";
    fiscal_ = folder_.Path() + "\\prog\\fiskalni\\";
    CreateFolder(folder_.Path() + "\\prog");
  }
  void TearDown() override { SetNetTimeouts({}); }

  // The server's module: a page with this version, its batch file and the certificates.
  void Serve(const std::string& version) {
    ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.html", PageOf(version)));
    ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.bat", "bat " + version));
    for (const auto& c : kCerts) {
      ASSERT_TRUE(server_.PutFile("verzije/tolvarn/cert/" + c, c));
    }
  }
  void Install(const std::string& batch, const std::string& page = "") {
    CreateFolder(fiscal_);
    ASSERT_TRUE(WriteFileBytes(fiscal_ + "tolvarn.bat", batch));
    if (!page.empty()) {
      ASSERT_TRUE(WriteFileBytes(fiscal_ + "tolvarn.html", page));
    }
  }
  // One update check's share: the fetch, then the refresh beside the program.
  std::vector<std::string> Refresh() {
    DeleteFilePath("update.log");
    PREUZMI_FISKALNI();
    PROVJERI_FISKALNI(exe_);
    return test::LogFileTexts();
  }
  std::string Installed(const std::string& name) const {
    return ReadFileBytes(fiscal_ + name).value_or("<none>");
  }
  std::vector<std::string> CertLines() const {
    std::vector<std::string> lines;
    for (const auto& c : kCerts) {
      std::string line = kDownloaded + "cert\\" + c + "->" + fiscal_ + "cert\\" + c;
      lines.push_back(c == "FinaRootCA.pem" ? line : "kopiram " + line);
    }
    return lines;
  }
  static std::vector<std::string> Join(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  std::string Web(const std::string& upper_path) const {
    return "GET " + upper_path + " HTTP/1.0\r\nHost: " + server_.Address() +
           "\r\nUser-Agent: VOQUPD/2.41\r\n\r\n";
  }
  static std::string Raw(const std::string& path) { return "GET " + path + " HTTP/1.0\r\n\r\n"; }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
  std::string exe_;
  std::string fiscal_;
};

TEST_F(FiscalModule, SixFetchesInOrder) {
  Serve("1.00");
  PREUZMI_FISKALNI();
  std::vector<std::string> expected = {
      Web("/VERZIJE/TOLVARN/TOLVARN.HTML"), Web("/VERZIJE/TOLVARN/TOLVARN.BAT"),
      Raw("/cgi-bin/logiraj.cgi?/verzije/tolvarn/tolvarn.bat&OK&OK")};
  for (const auto& c : kCerts) {
    expected.push_back(Web("/VERZIJE/TOLVARN/CERT/" + UpperAscii(c)));
    expected.push_back(Raw("/cgi-bin/logiraj.cgi?/verzije/tolvarn/cert/" + c + "&OK&OK"));
  }
  EXPECT_EQ(server_.Journal(), expected);
  EXPECT_EQ(ReadFileBytes(kDownloaded + "tolvarn.html"), PageOf("1.00"));
  EXPECT_EQ(ReadFileBytes(kDownloaded + "cert\\FinaRootCA.pem"), "FinaRootCA.pem");
  EXPECT_FALSE(FileExists("update.log"));  // the fetch logs nothing
}

TEST_F(FiscalModule, OnlyBroltAndVemiWithAModule) {
  Serve("1.00");
  PREUZMI_FISKALNI();
  for (const char* name :
       {"BROLT.EXE.BAK", "XVEMI.EXE", "PROG.EXE", "BROLT.EX", "BROLT.EXE\\X.EXE"}) {
    PROVJERI_FISKALNI(folder_.Path() + "\\prog\\" + name);
  }
  EXPECT_FALSE(FileExists("update.log"));
  for (const char* name : {"brolt.exe", "Vemi.Exe"}) {
    DeleteFilePath("update.log");
    PROVJERI_FISKALNI("  " + folder_.Path() + "\\prog\\" + name + "  ");
    EXPECT_EQ(test::LogFileTexts(),
              std::vector<std::string>{"Nema fiskalnog foldera " + fiscal_ + "tolvarn.bat"})
        << name;
  }
  EXPECT_FALSE(FolderExists(fiscal_));
  // A path without any "\" names the fiscal folder in the current folder.
  DeleteFilePath("update.log");
  PROVJERI_FISKALNI("VEMI.EXE");
  EXPECT_EQ(test::LogFileTexts(),
            std::vector<std::string>{"Nema fiskalnog foldera fiskalni\\tolvarn.bat"});
}

TEST_F(FiscalModule, ThreeReplacementsAndAFreedBackupNumber) {
  Install("bat 0.50");  // no page yet: the stub is written and replaced at once
  Serve("1.00");
  const std::string page = fiscal_ + "tolvarn.html";
  EXPECT_EQ(Refresh(), Join({"Kreiram novi " + page, "Stavljam novu verziju TOLVARN.BAT " + page},
                            CertLines()));
  EXPECT_EQ(Installed("tolvarn.bat.old1"), "bat 0.50");
  EXPECT_EQ(Installed("tolvarn.bat"), "bat 1.00");
  EXPECT_EQ(Installed("tolvarn.html"), PageOf("1.00"));
  EXPECT_EQ(Installed("cert\\FinaRDCCA2015.pem"), "FinaRDCCA2015.pem");

  for (const char* version : {"1.10", "0.90"}) {  // a lower version on the server replaces too
    Serve(version);
    EXPECT_EQ(Refresh(), std::vector<std::string>{"Stavljam novu verziju TOLVARN.BAT " + page});
    EXPECT_EQ(Installed("tolvarn.bat"), std::string("bat ") + version);
  }
  EXPECT_EQ(Installed("tolvarn.bat.old2"), "bat 1.00");
  EXPECT_EQ(Installed("tolvarn.bat.old3"), "bat 1.10");

  DeleteFilePath(fiscal_ + "tolvarn.bat.old1");
  Serve("2.00");
  Refresh();
  EXPECT_EQ(Installed("tolvarn.bat.old1"), "bat 0.90");
  EXPECT_FALSE(FileExists(fiscal_ + "tolvarn.bat.old4"));

  // Equal third lines: nothing is touched, the line is logged with its padding.
  EXPECT_EQ(Refresh(), std::vector<std::string>{"Fiskalizacija ne treba novu verziju " +
                                                Padded("GlVer   :2.00")});
  EXPECT_EQ(Installed("tolvarn.bat.old4"), "<none>");
}

TEST_F(FiscalModule, AllBackupNumbersTaken) {
  Install("bat old", PageOf("1.00"));
  for (int n = 1; n <= 1000; ++n) {
    ASSERT_TRUE(WriteFileBytes(fiscal_ + "tolvarn.bat.old" + std::to_string(n), "b"));
  }
  Serve("2.00");
  Refresh();
  EXPECT_EQ(Installed("tolvarn.bat"), "bat 2.00");
  EXPECT_EQ(Installed("tolvarn.bat.old1"), "b");
  EXPECT_FALSE(FileExists(fiscal_ + "tolvarn.bat.old1001"));
}

TEST_F(FiscalModule, StubEqualToTheServerAndShortInstalledPages) {
  Install("bat");
  Serve("0.00");
  EXPECT_EQ(Refresh(), Join({"Kreiram novi " + fiscal_ + "tolvarn.html",
                             "Fiskalizacija ne treba novu verziju " + Padded("GlVer   :0.00")},
                            CertLines()));
  EXPECT_EQ(Installed("tolvarn.html"),
            "Program :Tolvarn.bat\r\nOpis    :\r\nGlVer   :0.00\r\n");  // 48 bytes, no 0x1A
  EXPECT_EQ(Installed("tolvarn.html").size(), 48u);

  // An installed page of fewer than two lines, or of two, is never replaced.
  Serve("3.00");
  for (std::string short_page : {"Program :x\r\n", "one line", "a\r\nb\r\n"}) {
    ASSERT_TRUE(WriteFileBytes(fiscal_ + "tolvarn.html", short_page));
    EXPECT_EQ(Refresh(), std::vector<std::string>{"Fiskalizacija ne treba novu verziju " +
                                                  Padded("GlVer   :3.00")});
    EXPECT_EQ(Installed("tolvarn.bat"), "bat");
  }
}

TEST_F(FiscalModule, CertificatesOnlyWhenMissing) {
  Install("bat", PageOf("1.00"));
  CreateFolder(fiscal_ + "cert");
  ASSERT_TRUE(WriteFileBytes(fiscal_ + "cert\\FinaRootCA.cer", "mine"));
  Serve("1.00");
  std::vector<std::string> cert_lines = CertLines();
  cert_lines.erase(cert_lines.begin() + 2);
  EXPECT_EQ(Refresh(),
            Join({"Fiskalizacija ne treba novu verziju " + Padded("GlVer   :1.00")}, cert_lines));
  EXPECT_EQ(Installed("cert\\FinaRootCA.cer"), "mine");
  EXPECT_EQ(Installed("cert\\FinaRootCA.pem"), "FinaRootCA.pem");
  EXPECT_EQ(Refresh().size(), 1u);  // all present now: no certificate line
}

TEST_F(FiscalModule, FetchFailingAtTheSecondFile) {
  // An earlier run left the whole module in the download folder.
  Serve("1.00");
  PREUZMI_FISKALNI();
  // Now the server has a new page but its batch file is missing.
  ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.html", PageOf("2.00")));
  ASSERT_TRUE(::DeleteFileW(Wide(server_.Root() + "\\verzije\\tolvarn\\tolvarn.bat").c_str()));
  Install("bat 1.00", PageOf("1.00"));
  server_.Reset();
  std::vector<std::string> log = Refresh();
  EXPECT_EQ(server_.Journal(),
            (std::vector<std::string>{
                Web("/VERZIJE/TOLVARN/TOLVARN.HTML"), Web("/VERZIJE/TOLVARN/TOLVARN.BAT"),
                Raw("/cgi-bin/logiraj.cgi?/verzije/tolvarn/tolvarn.bat&ERROR&_404_Not_Found")}));
  // The new page describes a batch file that never arrived: the module stays as it is, and
  // the certificates of the earlier run are still copied where they are missing.
  EXPECT_EQ(log,
            Join({"TOLVARN.BAT nije preuzet, ostavljam staru verziju " + fiscal_ + "tolvarn.html"},
                 CertLines()));
  EXPECT_EQ(Installed("tolvarn.bat"), "bat 1.00");
  EXPECT_EQ(Installed("tolvarn.html"), PageOf("1.00"));
  EXPECT_FALSE(FileExists(fiscal_ + "tolvarn.bat.old1"));

  // Once the batch file is back, the next check installs the new module.
  Serve("2.00");
  EXPECT_EQ(Refresh()[0], "Stavljam novu verziju TOLVARN.BAT " + fiscal_ + "tolvarn.html");
  EXPECT_EQ(Installed("tolvarn.bat"), "bat 2.00");
  EXPECT_EQ(Installed("tolvarn.bat.old1"), "bat 1.00");
}

TEST_F(FiscalModule, NothingEverDownloaded) {
  // The server has no module and the download folder none either: the installed module is
  // not touched and no backup is made.
  Install("bat", PageOf("1.00"));
  Lines log = Refresh();
  // Each certificate's line is written after its copy, whatever the copy did, and the
  // failure follows it.
  Lines expected = {"TOLVARN.HTML nije preuzet, ostavljam staru verziju " + fiscal_ +
                    "tolvarn.html"};
  for (size_t i = 0; i < std::size(kCerts); ++i) {
    const std::string source = kDownloaded + "cert\\" + kCerts[i];
    const std::string target = fiscal_ + "cert\\" + kCerts[i];
    expected.push_back(CertLines()[i]);
    expected.push_back("Kopiranje nije uspjelo " + source + "->" + target +
                       " [CopyFileW failed][from=" + source + "][to=" + target +
                       ".voqtmp][error=3 ");
  }
  ASSERT_EQ(log.size(), expected.size());
  for (size_t i = 0; i < log.size(); ++i) EXPECT_TRUE(log[i].starts_with(expected[i])) << log[i];
  EXPECT_EQ(server_.Journal(), std::vector<std::string>{Web("/VERZIJE/TOLVARN/TOLVARN.HTML")});
  EXPECT_EQ(Installed("tolvarn.bat"), "bat");
  EXPECT_FALSE(FileExists(fiscal_ + "tolvarn.bat.old1"));
  EXPECT_FALSE(FileExists(fiscal_ + "cert\\FinaRootCA.pem"));
  EXPECT_TRUE(boxes_.Shown().empty());
}

// Each certificate's line is written once its copy is over. Every certificate in the download
// folder is the log itself under another name (a hard link), so each copy takes the log as it
// stands at that copy: the lines before the certificate's own, which is not yet written.
TEST_F(FiscalModule, EachCertificateLineFollowsItsCopy) {
  Install("bat", PageOf("1.00"));
  PREUZMI_FISKALNI();  // nothing served: the certificates are those of the download folder
  ASSERT_TRUE(MakeFolderPath(kDownloaded + "cert"));
  ASSERT_TRUE(WriteFileBytes("update.log", ""));
  for (const auto& c : kCerts) {
    ASSERT_TRUE(::CreateHardLinkW(Wide(kDownloaded + "cert\\" + c).c_str(), L"update.log", nullptr))
        << c;
  }
  PROVJERI_FISKALNI(exe_);
  const Lines log = test::LogFileTexts();
  EXPECT_EQ(log,
            Join({"TOLVARN.HTML nije preuzet, ostavljam staru verziju " + fiscal_ + "tolvarn.html"},
                 CertLines()));
  for (size_t i = 0; i < std::size(kCerts); ++i) {
    EXPECT_EQ(test::LogTexts(Installed("cert\\" + kCerts[i])),
              Lines(log.begin(), log.begin() + std::min(log.size(), i + 1)))
        << kCerts[i];
  }
}

// The module inside the update check on the real main window: the fetch once before the
// rows, the refresh in every row before its version report.
class FiscalModuleInCheck : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    test::TempFolder::RemoveTree(server_.Root() + "\\verzije");
    test::TempFolder::RemoveTree(server_.Root() + "\\update");
    Deployment d;
    d.server_host = server_.Address();
    OverrideDeployment(d);
    WriteFileBytes("Update.ini", "[Main]\r\nBroj=1001\r\nStranka=K1\r\nPoslovnica=PJ1\r\nServer=" +
                                     server_.Address() + "\r\n");
    CBRKL = "1001";
    SetNetTimeouts({3000, 1500});
    prog_ = folder_.Path() + "\\prog";
    fiscal_ = prog_ + "\\fiskalni\\";
    CreateFolder(prog_);
    win_->GetTable("Grid_1").DeleteAllRows();
  }
  void TearDown() override {
    SetNetTimeouts({});
    MainWindowTest::TearDown();
  }

  void Serve(const std::string& version) { ServeModule(PageOf(version), "bat " + version); }
  void ServeModule(const std::string& page, const std::string& batch) {
    ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.html", page));
    ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.bat", batch));
    for (const auto& c : kCerts) ASSERT_TRUE(server_.PutFile("verzije/tolvarn/cert/" + c, c));
  }
  void Unserve(const std::string& name) {
    ASSERT_TRUE(::DeleteFileW(Wide(server_.Root() + "\\verzije\\tolvarn\\" + name).c_str()));
  }
  // An installed module of this version whose certificates are all in place.
  void Install(const std::string& version) {
    MakeFolderPath(fiscal_ + "cert");
    ASSERT_TRUE(WriteFileBytes(fiscal_ + "tolvarn.bat", "bat " + version));
    ASSERT_TRUE(WriteFileBytes(fiscal_ + "tolvarn.html", PageOf(version)));
    for (const auto& c : kCerts) ASSERT_TRUE(WriteFileBytes(fiscal_ + "cert\\" + c, "mine"));
  }
  // One program row for BROLT.EXE, as the scan makes it.
  void AddBroltRow() {
    win_->GetTable("Grid_1").AddRow({"Brolt (v1.0)", "Blagajna", "1.0", "", "",
                                     prog_ + "\\BROLT.EXE", "01.01.24", "10:00:00", "T", ""});
  }
  // One whole update check from the button's routine: the lines it logged.
  Lines Check(bool normal = true) {
    DeleteFilePath("update.log");
    server_.Reset();
    POSALJIVER(normal);
    EXPECT_FALSE(OperationRunning());
    return test::LogFileTexts();
  }
  // The lines a one-row check logged before the row's version report: the module's.
  Lines CheckFiscalLines() {
    Lines log = Check();
    Lines fiscal;
    for (const auto& line : log) {
      if (line.starts_with("Šaljem trenutnu verziju:")) break;
      fiscal.push_back(line);
    }
    return fiscal;
  }
  std::string Installed(const std::string& name) const {
    return ReadFileBytes(fiscal_ + name).value_or("<none>");
  }
  static std::string Downloaded(const std::string& name) {
    return ReadFileBytes(kDownloaded + name).value_or("<none>");
  }
  std::string Keeping() const { return ", ostavljam staru verziju " + fiscal_ + "tolvarn.html"; }
  std::string Replacing() const {
    return "Stavljam novu verziju TOLVARN.BAT " + fiscal_ + "tolvarn.html";
  }
  // A check that replaces the installed module by the server's `version`.
  void ExpectCheckInstalls(const std::string& version) {
    EXPECT_EQ(CheckFiscalLines(), Lines{Replacing()});
    EXPECT_EQ(Installed("tolvarn.bat"), "bat " + version);
    EXPECT_EQ(Installed("tolvarn.html"), PageOf(version));
  }
  // The module that Install("1.00") put in place is still there, untouched, with no backup.
  void ExpectModule100Kept() const {
    EXPECT_EQ(Installed("tolvarn.bat"), "bat 1.00");
    EXPECT_EQ(Installed("tolvarn.html"), PageOf("1.00"));
    EXPECT_FALSE(FileExists(fiscal_ + "tolvarn.bat.old1"));
  }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
  std::string prog_;
  std::string fiscal_;
};

// A server page that names no module (empty, two lines, a blank third line) is stored by the
// fetch but never installed: the module stays, and the next real page replaces it.
TEST_F(FiscalModuleInCheck, APageWithoutAThirdLineNeverReplacesTheModule) {
  AddBroltRow();
  struct Case {
    const char* what;
    std::string page;
  } cases[] = {
      {"an empty page", ""},
      {"a page of two lines", "Program :Tolvarn.bat\r\nOpis    :Fiskalizacija\r\n"},
      {"a blank third line", "Program :Tolvarn.bat\r\nOpis    :Fiskalizacija\r\n   \t \r\nx\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder::RemoveTree(fiscal_);
    Install("1.00");
    ServeModule(c.page, "bat 2.00");
    EXPECT_EQ(CheckFiscalLines(),
              Lines{"TOLVARN.HTML nema verzije " + kDownloaded + "tolvarn.html" + Keeping()});
    EXPECT_EQ(Downloaded("tolvarn.html"), c.page);  // stored as the server sent it
    ExpectModule100Kept();

    Serve("2.00");
    ExpectCheckInstalls("2.00");
    EXPECT_EQ(Installed("tolvarn.bat.old1"), "bat 1.00");
  }
  EXPECT_TRUE(boxes_.Shown().empty());
}

// Only a page and batch file that this check's fetch brought are installed: a batch file
// that an earlier check left in the download folder never goes with a newer page.
TEST_F(FiscalModuleInCheck, OnlyAModuleFetchedWholeInThisCheckIsInstalled) {
  AddBroltRow();
  Install("1.00");
  // Check A: the server's module is the one installed.
  Serve("1.00");
  EXPECT_EQ(CheckFiscalLines(),
            Lines{"Fiskalizacija ne treba novu verziju " + Padded("GlVer   :1.00")});

  // Check B: a new page, but its batch file cannot be had.
  ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.html", PageOf("2.00")));
  Unserve("tolvarn.bat");
  EXPECT_EQ(CheckFiscalLines(), Lines{"TOLVARN.BAT nije preuzet" + Keeping()});
  EXPECT_EQ(Downloaded("tolvarn.html"), PageOf("2.00"));
  EXPECT_EQ(Downloaded("tolvarn.bat"), "bat 1.00");

  // Check C: the page cannot be had; the download folder still pairs page 2.00 with the
  // batch file 1.00, and neither is installed.
  Unserve("tolvarn.html");
  ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.bat", "bat 2.00"));
  EXPECT_EQ(CheckFiscalLines(), Lines{"TOLVARN.HTML nije preuzet" + Keeping()});
  const std::string web = "GET /VERZIJE/TOLVARN/";
  int fiscal_requests = 0;
  for (const auto& r : server_.Journal()) fiscal_requests += r.starts_with(web);
  EXPECT_EQ(fiscal_requests, 1);  // the fetch stopped at the page
  ExpectModule100Kept();

  // Check D: the whole module again: installed, the old batch file kept.
  Serve("2.00");
  ExpectCheckInstalls("2.00");
  EXPECT_EQ(Installed("tolvarn.bat.old1"), "bat 1.00");
}

// A read-only batch file is replaced as the shell's copy replaces it. A batch file that cannot
// be replaced keeps the installed page too, and says why in the log; the next check that can
// copy it installs the module.
TEST_F(FiscalModuleInCheck, TheBatchFileFirstAndThePageOnlyAfterIt) {
  AddBroltRow();
  Install("1.00");
  ASSERT_TRUE(::SetFileAttributesW(Wide(fiscal_ + "tolvarn.bat").c_str(), FILE_ATTRIBUTE_READONLY));
  Serve("2.00");
  ExpectCheckInstalls("2.00");
  EXPECT_EQ(Installed("tolvarn.bat.old1"), "bat 1.00");

  // A folder where the copy's temporary file would go: the batch copy fails.
  const std::string batch = fiscal_ + "tolvarn.bat";
  CreateFolder(batch + ".voqtmp");
  Serve("3.00");
  Lines log = CheckFiscalLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], Replacing());
  const std::string source = kDownloaded + "tolvarn.bat";
  EXPECT_TRUE(log[1].starts_with("Kopiranje nije uspjelo " + source + "->" + batch +
                                 " [CopyFileW failed][from=" + source + "][to=" + batch +
                                 ".voqtmp][error="))
      << log[1];
  EXPECT_EQ(Installed("tolvarn.bat"), "bat 2.00");
  EXPECT_EQ(Installed("tolvarn.html"), PageOf("2.00"));

  RemoveEmptyFolder(batch + ".voqtmp");
  ExpectCheckInstalls("3.00");
}

// A scanned folder slot with BROLT.EXE, VEMI.EXE and another program, and a second slot with
// BROLT.EXE alone and no module: each fiscal program's refresh comes right before its row's
// version report, in both modes; the module's files are fetched once, before the first row.
TEST_F(FiscalModuleInCheck, RefreshInEveryRowBeforeItsReport) {
  const std::string other = folder_.Path() + "\\druga";
  CreateFolder(other);
  for (const char* name : {"BROLT", "VEMI", "ALFA"}) {
    std::string text = std::string(name) + " (v1.0)";
    ASSERT_TRUE(
        WriteFileBytes(prog_ + "\\" + name + ".EXE", test::StampedExe(test::TextStamp(text))));
  }
  ASSERT_TRUE(
      WriteFileBytes(other + "\\BROLT.EXE", test::StampedExe(test::TextStamp("BROLT (v1.0)"))));
  COPIS[1] = "Blagajna";
  CDIR[1] = prog_;
  COPIS[2] = "Druga";
  CDIR[2] = other;
  TRVERZIJE();
  gui::Table& grid1 = win_->GetTable("Grid_1");
  ASSERT_EQ(grid1.RowCount(), 4);
  // The module beside the first slot's programs: a batch file without a page.
  CreateFolder(fiscal_);
  ASSERT_TRUE(WriteFileBytes(fiscal_ + "tolvarn.bat", "bat 0.50"));
  Serve("1.00");
  ASSERT_TRUE(server_.PutFile("update/K1/PJ1/Blagajna/VEMI/VEMI.EXE.html",
                              "Program :VEMI (v2.0)\r\nOpis    :x\r\nGlVer   :2.0\r\n"));
  ASSERT_TRUE(server_.PutFile("update/K1/PJ1/Blagajna/VEMI/VEMI.EXE.zip", "PK vemi"));

  for (bool normal : {true, false}) {
    SCOPED_TRACE(normal ? "normal" : "report-only");
    Lines log = Check(normal);
    Lines expected;
    bool module_replaced = !normal;  // the first run put it in place
    for (int r = 1; r <= grid1.RowCount(); ++r) {
      const std::string file = grid1.Cell(r, 6);
      const std::string name = file.substr(file.rfind('\\') + 1);
      const std::string slot = grid1.Cell(r, 2);
      if (slot == "Druga") {
        expected.push_back("Nema fiskalnog foldera " + other + "\\fiskalni\\tolvarn.bat");
      } else if (name != "ALFA.EXE" && !module_replaced) {
        expected.push_back("Kreiram novi " + fiscal_ + "tolvarn.html");
        expected.push_back(Replacing());
        for (size_t i = 0; i < std::size(kCerts); ++i) {
          std::string line =
              kDownloaded + "cert\\" + kCerts[i] + "->" + fiscal_ + "cert\\" + kCerts[i];
          expected.push_back(kCerts[i] == "FinaRootCA.pem" ? line : "kopiram " + line);
        }
        module_replaced = true;
      } else if (name != "ALFA.EXE") {
        expected.push_back("Fiskalizacija ne treba novu verziju " + Padded("GlVer   :1.00"));
      }
      std::string program = grid1.Cell(r, 1);
      std::replace(program.begin(), program.end(), ' ', '_');
      expected.push_back("Šaljem trenutnu verziju:?1001&K1&PJ1&" + program + "&1.0&__&__&" + file +
                         "&" + (normal ? "0" : "1") + "&" + slot + "&T&");
      if (!normal) continue;
      const std::string path =
          "/update/K1/PJ1/" + slot + "/" + name.substr(0, name.size() - 4) + "/" + name;
      expected.push_back("HTML Download:" + path + ".html");
      if (slot == "Blagajna" && name == "VEMI.EXE") {
        expected.push_back("HTML Verzija:2.0 Na disku je:1.0");
        expected.push_back("ZIP  Download:" + path + ".zip");
        expected.push_back("ZIP  Download:OK");
      } else {
        expected.push_back("HTML Download: nema datoteke");
      }
    }
    expected.push_back(normal ? "IMA novih verzija" : "Trenutne verzije poslane");
    EXPECT_EQ(log, expected);
    // Six fetches at the start (five logged), and none of the module's files after them.
    Lines journal = server_.Journal();
    ASSERT_GT(journal.size(), 12u);
    EXPECT_EQ(journal[1], "GET /VERZIJE/TOLVARN/TOLVARN.HTML HTTP/1.0\r\nHost: " +
                              server_.Address() + "\r\nUser-Agent: VOQUPD/2.41\r\n\r\n");
    EXPECT_TRUE(journal[12].starts_with("GET /cgi-bin/VERZIJEN.CGI?")) << journal[12];
    for (size_t i = 12; i < journal.size(); ++i) {
      EXPECT_EQ(journal[i].find("TOLVARN"), std::string::npos) << journal[i];
      EXPECT_EQ(journal[i].find("tolvarn"), std::string::npos) << journal[i];
    }
  }
  EXPECT_EQ(Installed("tolvarn.bat"), "bat 1.00");
  EXPECT_EQ(Installed("tolvarn.html"), PageOf("1.00"));
  EXPECT_EQ(Installed("tolvarn.bat.old1"), "bat 0.50");
  EXPECT_EQ(Installed("cert\\FinaRootCA.pem"), "FinaRootCA.pem");
  EXPECT_FALSE(FolderExists(other + "\\fiskalni"));
}

}  // namespace
}  // namespace voq
