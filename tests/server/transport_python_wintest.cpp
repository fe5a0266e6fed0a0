// The HTTP client against a real HTTP/1.0 server that we did not write: Python's http.server
// on loopback (case-sensitive paths, so the served files carry the upper-case names that
// the requests ask for).
#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/tcp_client.h"
#include "server/server.h"
#include "shell/deployment.h"
#include "shell/globals.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

std::string Bytes(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
  return s;
}

class PythonServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the Python server fixture";
    ResetGlobals();
    cServer = server_.Address();
    Deployment d;
    d.server_host = server_.Address();
    OverrideDeployment(d);
    WriteFileBytes("Update.ini", "[Main]\r\nServer=" + server_.Address() + "\r\n");
  }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
};

TEST_F(PythonServer, DownloadsArriveWhole) {
  for (size_t size : {size_t{0}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{3} << 20}) {
    std::string name = "F" + std::to_string(size) + ".EXE.ZIP";
    std::string bytes = Bytes(size);
    ASSERT_TRUE(server_.PutFile("UPDATE/PY/" + name, bytes));
    EXPECT_TRUE(DOWNLOAD1("/update/py/" + name)) << size;
    EXPECT_TRUE(ReadFileBytes("voqupd\\update\\py\\" + name).value_or("") == bytes) << size;
  }
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(PythonServer, ItsErrorPageIsRefusedByItsStatus) {
  // Python's 404 page does not say "404 Not Found" ("404 File not found"); its status line
  // makes it a failed download all the same, and an older copy stays.
  CreateFolder("voqupd");
  CreateFolder("voqupd\\update");
  CreateFolder("voqupd\\update\\py");
  WriteFileBytes("voqupd\\update\\py\\MISSING.EXE.html", "older page");
  EXPECT_FALSE(DOWNLOAD1("/update/py/MISSING.EXE.html"));
  EXPECT_EQ(ReadFileBytes("voqupd\\update\\py\\MISSING.EXE.html").value_or(""), "older page");
  EXPECT_FALSE(DOWNLOAD1("/update/py/MISSING.EXE.zip"));
  EXPECT_FALSE(FileExists("voqupd\\update\\py\\MISSING.EXE.zip"));
}

TEST_F(PythonServer, RawRequestGetsStatusLineHeadersAndBody) {
  ASSERT_TRUE(server_.PutFile("UPDATE/PY/RAW.TXT", "raw body"));
  std::string answer = CGIBIN("/UPDATE/PY/RAW.TXT");
  EXPECT_TRUE(answer.starts_with("HTTP/1.0 200 OK\r\n")) << answer;
  EXPECT_NE(answer.find("\r\nContent-Length: 8\r\n"), std::string::npos) << answer;
  EXPECT_TRUE(answer.ends_with("\r\n\r\nraw body")) << answer;
  EXPECT_TRUE(ISINTERNET());
}

}  // namespace
}  // namespace voq
