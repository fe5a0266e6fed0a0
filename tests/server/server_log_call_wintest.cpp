// The log call to the older server program, read back from the test server's journal, and
// the link to the newest updater package.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/shell_open.h"
#include "platform/tcp_client.h"
#include "server/server.h"
#include "shell/shell.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// Each test starts with an empty server journal and reset globals; the presenter records any
// message box instead of showing it.
class ServerLogCall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    ResetGlobals();
  }
  // Update.ini is rewritten whole, so each case sees only the Server and Stranka lines it passes.
  static void Settings(const std::string& lines) {
    ASSERT_TRUE(WriteFileBytes("Update.ini", "[Main]\r\nBroj=1\r\n" + lines));
  }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
};

TEST_F(ServerLogCall, RequestBytes) {
  struct Case {
    // The Stranka value is trimmed of outer blanks and quotes, while inner blanks stay; each blank
    // of the text becomes "_"; no Stranka line leaves the client field empty.
    const char* stranka;  // the line in "Update.ini", or "" for none
    const char* text;
    std::string request;
  } cases[] = {
      {"Stranka=Klijent\r\n", "Preuzet paket FIN",
       "GET /cgi-bin/VERZIJE.EXE?LOGIRAJ&Klijent&Preuzet_paket_FIN HTTP/1.0\r\n\r\n"},
      // Inner blanks of the client name go out as they are: more than two blanks in the line.
      {"Stranka=Moja Firma d.o.o.\r\n", "a  b",
       "GET /cgi-bin/VERZIJE.EXE?LOGIRAJ&Moja Firma d.o.o.&a__b HTTP/1.0\r\n\r\n"},
      {"Stranka=\"  Obrt Čep  \"\r\n", " ",
       "GET /cgi-bin/VERZIJE.EXE?LOGIRAJ&Obrt Čep&_ HTTP/1.0\r\n\r\n"},
      {"", "bez stranke", "GET /cgi-bin/VERZIJE.EXE?LOGIRAJ&&bez_stranke HTTP/1.0\r\n\r\n"},
      {"Stranka=K\r\n", "", "GET /cgi-bin/VERZIJE.EXE?LOGIRAJ&K& HTTP/1.0\r\n\r\n"},
  };
  for (const auto& c : cases) {
    server_.Reset();
    Settings("Server=" + server_.Address() + "\r\n" + c.stranka);
    LOGIRAJ(c.text);
    EXPECT_EQ(server_.Journal(), (std::vector<std::string>{c.request})) << c.text;
  }
  // Empty fields show no message box either.
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ServerLogCall, AHostThatCannotBeReachedShowsNothing) {
  // An unreachable address, no Server line, and a name in the reserved .invalid domain must all
  // end without a box.
  for (const char* server : {"Server=127.0.0.62\r\n", "", "Server=no.such.host.invalid\r\n"}) {
    Settings(std::string(server) + "Stranka=K\r\n");
    LOGIRAJ("tekst");
    EXPECT_TRUE(boxes_.Shown().empty()) << server;
  }
  // None of the three reached the test server.
  EXPECT_TRUE(server_.Journal().empty());
}

TEST_F(ServerLogCall, AnAnswerThatNeverComesEndsWithTheIdleTimeOut) {
  // With a server that takes the request and never answers, LOGIRAJ must still return within 10
  // seconds; the journal proves the request went out.
  SetNetTimeouts({3000, 1000});
  Settings("Server=" + server_.Address() + "\r\nStranka=K\r\n");
  server_.Behave("silent", "VERZIJE.EXE");
  DWORD start = ::GetTickCount();
  LOGIRAJ("tekst");
  EXPECT_LT(::GetTickCount() - start, 10000u);
  EXPECT_EQ(server_.Journal().size(), 1u);
  SetNetTimeouts({});
}

TEST(NewestPackageLink, OpensTheAddressOnTheSupportHost) {
  std::vector<std::pair<std::string, int>> opened;
  // The opener only records the target and show value, so nothing is really opened.
  SetShellOpenerForTests(
      [&](std::string_view target, int show) { opened.emplace_back(std::string(target), show); });
  Deployment d;
  d.support_host = "podrska.test";
  OverrideDeployment(d);
  // YEBZADNJA opens "/programi/voqupdate.zip" on the support host over http, with show value 0.
  YEBZADNJA();
  SetShellOpenerForTests(nullptr);
  // Opener and deployment are put back before the check, so a failed expectation leaves neither
  // changed.
  ReloadDeployment();
  EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{
                        {"http://podrska.test/programi/voqupdate.zip", 0}}));
}

}  // namespace
}  // namespace voq
