// The second downloader against the test server: for the same answers it leaves the same
// files and sends the same requests as the first, and it lets window messages through
// before its request goes out.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/tcp_client.h"
#include "server/server.h"
#include "shell/shell.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// What a download leaves: its result, the stored file, the requests, the boxes.
struct Trace {
  bool result = false;
  std::string file;
  std::vector<std::string> journal;
  std::vector<std::string> boxes;
  bool operator==(const Trace&) const = default;
};

class SecondDownloader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    ResetGlobals();
    SetNetTimeouts({3000, 1500});
  }
  void TearDown() override {
    SetNetTimeouts({});
    gui::DestroyAllWindowsForTests();
  }
  void Settings(const std::string& host) {
    ASSERT_TRUE(WriteFileBytes("Update.ini", "[Main]\r\nBroj=1\r\nServer=" + host + "\r\n"));
  }
  // Runs one downloader on `path` with the server behaving as told, from the same start: an
  // older file in place.
  Trace Run(const std::function<bool(std::string_view)>& download, const std::string& path,
            const std::string& local, const std::string& mode, uint64_t at) {
    server_.Reset();
    boxes_.Clear();
    WriteFileBytes(local, "older copy");
    server_.Behave(mode, "/UPDATE/", at);
    Trace t;
    t.result = download(path);
    t.file = ReadFileBytes(local).value_or("<none>");
    t.journal = server_.Journal();
    for (const auto& b : boxes_.Shown()) t.boxes.push_back(b.text);
    return t;
  }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
};

TEST_F(SecondDownloader, SameFilesAndRequestsAsTheFirstForTheSameAnswers) {
  ASSERT_TRUE(server_.PutFile("update/k/FIN/FIN.EXE.zip", std::string(70000, 'z')));
  ASSERT_TRUE(server_.PutFile("update/k/FIN/FIN.EXE.html", "page\r\n"));
  CreateFolder("voqupd");
  CreateFolder("voqupd\\update");
  CreateFolder("voqupd\\update\\k");
  CreateFolder("voqupd\\update\\k\\FIN");
  struct Case {
    const char* path;
    const char* mode;
    uint64_t at;
  } cases[] = {
      {"/update/k/FIN/FIN.EXE.zip", "normal", 0},  {"/update/k/FIN/FIN.EXE.html", "normal", 0},
      {"/update/k/FIN/GONE.EXE.zip", "normal", 0}, {"/update/k/FIN/FIN.EXE.zip", "truncate", 100},
      {"/update/k/FIN/FIN.EXE.zip", "reset", 100}, {"/update/k/FIN/FIN.EXE.zip", "close", 0},
      {"/update/k/FIN/FIN.EXE.zip", "stall", 10},  {"/update/../../x.zip", "normal", 0},
  };
  Settings(server_.Address());
  for (const auto& c : cases) {
    std::string local = "voqupd";
    for (const char* p = c.path; *p; ++p) local += *p == '/' ? '\\' : *p;
    Trace first = Run(DOWNLOAD1, c.path, local, c.mode, c.at);
    Trace second = Run(DOWNLOAD2, c.path, local, c.mode, c.at);
    EXPECT_EQ(second, first) << c.path << " " << c.mode;
  }
  // And when the server cannot be reached: the same box, no request.
  Settings("127.0.0.62");
  EXPECT_EQ(Run(DOWNLOAD2, "/update/x.zip", "x", "normal", 0),
            Run(DOWNLOAD1, "/update/x.zip", "x", "normal", 0));
}

TEST_F(SecondDownloader, WindowMessagesAreProcessedBeforeTheRequestGoesOut) {
  ASSERT_TRUE(server_.PutFile("update/FIN.EXE.zip", "PK"));
  Settings(server_.Address());
  struct Case {
    const char* what;
    std::function<bool(std::string_view)> download;
    size_t requests_seen;  // requests the server had when a pending timer tick ran
  } cases[] = {{"the second", DOWNLOAD2, 0}, {"the first", DOWNLOAD1, 1}};
  for (const auto& c : cases) {
    server_.Reset();
    std::optional<size_t> seen;
    gui::Window& w = gui::DefineWindow({.name = "Ticker", .kind = gui::WindowKind::kOwned});
    w.AddTimer({.name = "t", .interval_ms = 1, .on_tick = [&] {
                  if (!seen) seen = server_.Journal().size();
                }});
    ::Sleep(50);  // the tick is due before the download starts
    EXPECT_TRUE(c.download("/update/FIN.EXE.zip")) << c.what;
    ASSERT_TRUE(seen) << c.what;
    EXPECT_EQ(*seen, c.requests_seen) << c.what;
    w.Release();
  }
}

}  // namespace
}  // namespace voq
