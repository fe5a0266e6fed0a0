// The fiscal module against the reference server: the six fetches on the wire, and the
// module beside BROLT.EXE and VEMI.EXE refreshed from the download folder, through the log
// and the files left in the fiscal folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"
#include "server/request_text.h"
#include "server/server.h"
#include "shell/deployment.h"
#include "shell/globals.h"
#include "support/log_lines.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

const std::string kCerts[] = {"FinaRDCCA2015.cer", "FinaRDCCA2015.pem", "FinaRootCA.cer",
                              "FinaRootCA.pem"};
const std::string kDownloaded = "voqupd\\verzije\\tolvarn\\";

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
  // The certificate lines are written whatever the copies did.
  EXPECT_EQ(Refresh(),
            Join({"TOLVARN.BAT nije preuzet, ostavljam staru verziju " + fiscal_ + "tolvarn.html"},
                 CertLines()));
  EXPECT_EQ(server_.Journal(), std::vector<std::string>{Web("/VERZIJE/TOLVARN/TOLVARN.HTML")});
  EXPECT_EQ(Installed("tolvarn.bat"), "bat");
  EXPECT_FALSE(FileExists(fiscal_ + "tolvarn.bat.old1"));
  EXPECT_FALSE(FileExists(fiscal_ + "cert\\FinaRootCA.pem"));
  EXPECT_TRUE(boxes_.Shown().empty());
}

}  // namespace
}  // namespace voq
