// The transport against the reference server on loopback: the bytes on the wire (read from
// the server's journal), the files in the download folder, and the failures.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "common/text.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/tcp_client.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "server/server.h"
#include "shell/deployment.h"
#include "shell/globals.h"
#include "support/log_lines.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// Bytes that look like an answer in places: blank lines, CRs, every byte value.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245 + 12345;
    s[i] = static_cast<char>(i % 97 < 4 ? "\r\n\r\n"[i % 97] : (x >> 16) & 0xFF);
  }
  return s;
}

// The same without a CR, so without any header block.
std::string NoBlankLine(std::string s) {
  for (char& c : s) {
    if (c == '\r') c = 'r';
  }
  return s;
}

class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    ResetGlobals();
    cServer = server_.Address();
    Deployment d;
    d.server_host = server_.Address();
    OverrideDeployment(d);
    SetServerSetting(server_.Address());
    SetNetTimeouts({3000, 1500});
  }
  void TearDown() override { SetNetTimeouts({}); }

  static void SetServerSetting(const std::string& host) {
    WriteFileBytes("Update.ini", "[Main]\r\nBroj=1\r\nServer=" + host + "\r\n");
  }
  std::string Web(const std::string& upper_path) const {
    return "GET " + upper_path + " HTTP/1.0\r\nHost: " + server_.Address() +
           "\r\nUser-Agent: VOQUPD/2.41\r\n\r\n";
  }
  static std::string Raw(const std::string& path) { return "GET " + path + " HTTP/1.0\r\n\r\n"; }
  static std::string Local(const std::string& path) {
    return ReadFileBytes(path).value_or("<none>");
  }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
};

TEST_F(Transport, WorkedExample) {
  ASSERT_TRUE(server_.PutFile("update/Klijent/Centar/Opis/FINK/FINK.EXE.zip", "PK-package"));
  EXPECT_TRUE(DOWNLOAD1("/update/Klijent/Centar/Opis/FINK/FINK.EXE.zip"));
  EXPECT_EQ(Local("voqupd\\update\\Klijent\\Centar\\Opis\\FINK\\FINK.EXE.zip"), "PK-package");
  EXPECT_EQ(server_.Journal(),
            (std::vector<std::string>{
                Web("/UPDATE/KLIJENT/CENTAR/OPIS/FINK/FINK.EXE.ZIP"),
                Raw("/cgi-bin/logiraj.cgi?/update/Klijent/Centar/Opis/FINK/FINK.EXE.zip&OK&OK")}));
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_FALSE(FileExists("voqupd\\update\\Klijent\\Centar\\Opis\\FINK\\FINK.EXE.zip.voqtmp"));
}

TEST_F(Transport, PathWithBlanks) {
  ASSERT_TRUE(server_.PutFile("update/a_b/x.zip", "x"));
  EXPECT_TRUE(DOWNLOAD1("/update/a b/x.zip"));
  EXPECT_EQ(Local("voqupd\\update\\a_b\\x.zip"), "x");
  EXPECT_EQ(server_.Journal(),
            (std::vector<std::string>{Web("/UPDATE/A_B/X.ZIP"),
                                      Raw("/cgi-bin/logiraj.cgi?/update/a_b/x.zip&OK&OK")}));
}

TEST_F(Transport, HtmlPagesAreNotLogged) {
  struct Case {
    std::string name;
    bool logged;
  } cases[] = {{"P.EXE.html", false},
               {"Q.EXE.HTML", false},
               {"R.EXE.HtMl", false},
               {"S.EXE.htm", true},
               {"tolvarn.bat", true}};
  for (const auto& c : cases) {
    server_.Reset();
    ASSERT_TRUE(server_.PutFile("update/pages/" + c.name, "page"));
    EXPECT_TRUE(DOWNLOAD1("/update/pages/" + c.name)) << c.name;
    auto journal = server_.Journal();
    ASSERT_EQ(journal.size(), c.logged ? 2u : 1u) << c.name;
    if (c.logged) {
      EXPECT_EQ(journal[1], Raw("/cgi-bin/logiraj.cgi?/update/pages/" + c.name + "&OK&OK"));
    }
  }
}

TEST_F(Transport, BodiesArriveWholeAtEverySize) {
  // An answer shorter than 1 MiB is held in memory until it is whole; from 1 MiB on it
  // streams into a temporary file, the bytes held so far first.
  for (size_t size :
       {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{8192},
        (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{1} << 20) + 1, size_t{5} << 20}) {
    std::string name = "f" + std::to_string(size) + ".zip";
    std::string bytes = Pattern(size);
    ASSERT_TRUE(server_.PutFile("update/sizes/" + name, bytes));
    EXPECT_TRUE(DOWNLOAD1("/update/sizes/" + name)) << size;
    EXPECT_TRUE(Local("voqupd\\update\\sizes\\" + name) == bytes) << size;
  }
}

// How the server ends its answer decides whether the file is stored. Each row puts an
// older copy in place first: a failed download must leave it as it was and report
// "&ERROR&"; only a whole 2xx answer closed by the server replaces it.
TEST_F(Transport, EveryWayAnAnswerEndsAgainstTheServer) {
  const std::string older = "older copy";
  const std::string big = Pattern(500000);
  const std::string long_body = Pattern(5000);
  struct Case {
    const char* what;
    std::string served;  // the served file
    const char* mode;
    uint64_t at;
    bool verbatim;  // the served file is the whole answer, header block and all
    bool stored;
    std::string local;  // the download folder's copy afterwards
  } cases[] = {
      {"200, no Content-Length, 500,000 bytes, then a reset", "HTTP/1.0 200 OK\r\n\r\n" + big,
       "reset", 19 + big.size(), true, false, older},
      {"the request read, a reset without a byte", "package", "abort", 0, false, false, older},
      {"the request read, a close without a byte", "package", "close", 0, false, false, older},
      {"a header block without Content-Length, no body", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n",
       "normal", 0, true, true, ""},
      {"404 with Content-Length 0", "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", "normal",
       0, true, false, older},
      {"500 with its page", "HTTP/1.0 500 Internal Server Error\r\n\r\n<h1>Error</h1>", "normal", 0,
       true, false, older},
      {"302 with Location",
       "HTTP/1.0 302 Found\r\nLocation: http://" + server_.Address() + "/update/x.zip\r\n\r\n",
       "normal", 0, true, false, older},
      {"Content-Length 100, 5,000 bytes of body",
       "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + long_body, "normal", 0, true, false,
       older},
      {"the whole file, as announced", "package", "normal", 0, false, true, "package"},
  };
  CreateFolder("voqupd");
  CreateFolder("voqupd\\update");
  CreateFolder("voqupd\\update\\ends");
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "R" + std::to_string(++row) + ".EXE.zip";
    const std::string local = "voqupd\\update\\ends\\" + name;
    server_.Reset();
    ASSERT_TRUE(server_.PutFile("update/ends/" + name, c.served));
    ASSERT_TRUE(WriteFileBytes(local, older));
    server_.Behave(c.mode, "GET%20/UPDATE/", c.at, c.verbatim);
    EXPECT_EQ(DOWNLOAD1("/update/ends/" + name), c.stored);
    EXPECT_EQ(Local(local), c.local);
    EXPECT_FALSE(FileExists(local + ".voqtmp"));
    const std::string word = c.stored ? "&OK&OK" : "&ERROR&_404_Not_Found";
    EXPECT_EQ(server_.Journal(),
              (std::vector<std::string>{Web("/UPDATE/ENDS/" + Upper(name)),
                                        Raw("/cgi-bin/logiraj.cgi?/update/ends/" + name + word)}));
  }
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(Transport, NotFoundKeepsTheOlderFile) {
  for (std::string name : {"G.EXE.zip", "G.EXE.html"}) {
    server_.Reset();
    CreateFolder("voqupd");
    CreateFolder("voqupd\\update");
    CreateFolder("voqupd\\update\\gone");
    WriteFileBytes("voqupd\\update\\gone\\" + name, "older copy");
    EXPECT_FALSE(DOWNLOAD1("/update/gone/" + name)) << name;
    EXPECT_EQ(Local("voqupd\\update\\gone\\" + name), "older copy");
    auto journal = server_.Journal();
    if (name.ends_with(".zip")) {
      ASSERT_EQ(journal.size(), 2u);
      EXPECT_EQ(journal[1],
                Raw("/cgi-bin/logiraj.cgi?/update/gone/" + name + "&ERROR&_404_Not_Found"));
    } else {
      EXPECT_EQ(journal.size(), 1u);
    }
  }
  // A missing file leaves no folders behind but the download folder itself.
  EXPECT_FALSE(DOWNLOAD1("/update/never/made/N.EXE.zip"));
  EXPECT_TRUE(FolderExists("voqupd"));
  EXPECT_FALSE(FolderExists("voqupd\\update\\never"));
}

TEST_F(Transport, CutTransfersNeverReplaceAGoodFile) {
  const std::string body = Pattern(50000);
  ASSERT_TRUE(server_.PutFile("verzije/tolvarn/tolvarn.bat", body));
  CreateFolder("voqupd");
  CreateFolder("voqupd\\verzije");
  CreateFolder("voqupd\\verzije\\tolvarn");
  const std::string target = "voqupd\\verzije\\tolvarn\\tolvarn.bat";
  struct Case {
    const char* mode;
    uint64_t at;
  } cases[] = {{"truncate", 1000}, {"stall", 20000}, {"silent", 0},
               {"truncate", 0},    {"reset", 20000}, {"reset", 0}};
  for (const auto& c : cases) {
    server_.Reset();
    WriteFileBytes(target, "good batch file");
    server_.Behave(c.mode, "/VERZIJE/", c.at);
    EXPECT_FALSE(DOWNLOAD1("/verzije/tolvarn/tolvarn.bat")) << c.mode << c.at;
    EXPECT_EQ(Local(target), "good batch file") << c.mode;
    EXPECT_FALSE(FileExists(target + ".voqtmp"));
    EXPECT_EQ(server_.Journal().back(),
              Raw("/cgi-bin/logiraj.cgi?/verzije/tolvarn/tolvarn.bat&ERROR&_404_Not_Found"));
  }
  server_.Behave("normal");
  EXPECT_TRUE(DOWNLOAD1("/verzije/tolvarn/tolvarn.bat"));
  EXPECT_TRUE(Local(target) == body);
}

// A whole answer that cannot be put in place is a failed download: an older file held open
// by another program (sharing reading only) stays as it was, the log request carries the error
// word and the log says why. A small answer is written straight over the file; a large one is
// moved over it from its temporary file. Released, the same download stores the file.
TEST_F(Transport, AFileThatCannotBePutInPlaceIsNotStored) {
  MakeFolderPath("voqupd\\update\\held");
  // A file where a folder of the path would have to be made.
  ASSERT_TRUE(WriteFileBytes("voqupd\\update\\held\\blocked", "a file"));
  struct Case {
    const char* what;
    std::string path;  // below /update/held/
    std::string served;
    bool hold;        // the older file is held open
    std::string why;  // the start of the reason the log gives
  } cases[] = {
      {"a package over a held file", "S.EXE.zip", "new package", true, "[CreateFileW failed][to="},
      {"a version page over a held file", "P.EXE.html", "new page", true,
       "[CreateFileW failed][to="},
      {"a large package over a held file", "L.EXE.zip", Pattern(3 << 20), true,
       "[MoveFileExW failed][from="},
      {"a folder of the path is a file", "blocked/B.EXE.zip", "new package", false,
       "[CreateFileW failed][to="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string local = "voqupd\\update\\held\\" + ReplaceAll(c.path, "/", "\\");
    server_.Reset();
    ASSERT_TRUE(server_.PutFile("update/held/" + c.path, c.served));
    UniqueFile held;
    if (c.hold) {
      ASSERT_TRUE(WriteFileBytes(local, "older copy"));
      held.Reset(::CreateFileW(Wide(local).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(held);
    }
    DeleteFilePath("update.log");
    EXPECT_FALSE(DOWNLOAD1("/update/held/" + c.path));
    EXPECT_EQ(Local(local), c.hold ? "older copy" : "<none>");
    EXPECT_FALSE(FileExists(local + ".voqtmp"));
    std::vector<std::string> journal = {Web("/UPDATE/HELD/" + Upper(c.path))};
    if (!c.path.ends_with(".html")) {
      journal.push_back(
          Raw("/cgi-bin/logiraj.cgi?/update/held/" + c.path + "&ERROR&_404_Not_Found"));
    }
    EXPECT_EQ(server_.Journal(), journal);
    std::vector<std::string> log = test::LogFileTexts();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("Spremanje nije uspjelo " + local + " " + c.why)) << log[0];
    EXPECT_NE(log[0].find("[to=" + local + "][error="), std::string::npos) << log[0];
    if (!c.hold) continue;
    held.Reset();
    EXPECT_TRUE(DOWNLOAD1("/update/held/" + c.path));
    EXPECT_TRUE(Local(local) == c.served);
  }
  EXPECT_TRUE(boxes_.Shown().empty());
}

// A path with a ".." part (the update path is built from settings and file names) is not
// fetched and fails like a missing file; nothing is written outside "voqupd\".
TEST_F(Transport, PathsLeavingTheDownloadFolderFail) {
  ASSERT_TRUE(server_.PutFile("update/a..b/x.zip", "inside"));
  for (std::string path : {"/update/../../outside.zip", "/update/..\\..\\outside.zip",
                           "/update/a/../../../outside.zip"}) {
    SCOPED_TRACE(path);
    server_.Reset();
    EXPECT_FALSE(DOWNLOAD1(path));
    EXPECT_EQ(
        server_.Journal(),
        (std::vector<std::string>{Raw("/cgi-bin/logiraj.cgi?" + path + "&ERROR&_404_Not_Found")}));
  }
  EXPECT_FALSE(FileExists("outside.zip"));
  EXPECT_FALSE(FileExists("..\\outside.zip"));
  EXPECT_FALSE(FolderExists("voqupd\\update"));
  // Dots inside a name are a name.
  EXPECT_TRUE(DOWNLOAD1("/update/a..b/x.zip"));
  EXPECT_EQ(Local("voqupd\\update\\a..b\\x.zip"), "inside");
}

TEST_F(Transport, EndlessOrHugeBodiesFail) {
  CreateFolder("voqupd");
  CreateFolder("voqupd\\update");
  CreateFolder("voqupd\\update\\big");
  const std::string target = "voqupd\\update\\big\\B.EXE.zip";
  WriteFileBytes(target, "good package");
  // Announced beyond the limit: given up at once.
  ASSERT_TRUE(server_.PutFile("update/big/B.EXE.zip",
                              "HTTP/1.0 200 OK\r\nContent-Length: 3000000000\r\n\r\nabc"));
  server_.Behave("verbatim", "/UPDATE/");
  EXPECT_FALSE(DOWNLOAD1("/update/big/B.EXE.zip"));
  EXPECT_EQ(Local(target), "good package");
  // Never ending: given up past 2 GiB, the partial copy removed.
  server_.Behave("endless", "/UPDATE/");
  EXPECT_FALSE(DOWNLOAD1("/update/big/B.EXE.zip"));
  EXPECT_EQ(Local(target), "good package");
  EXPECT_FALSE(FileExists(target + ".voqtmp"));
}

TEST_F(Transport, MalformedAnswersFailWithoutHarm) {
  struct Case {
    std::string name;
    std::string answer;
    bool stored;
  } cases[] = {
      {"garbage.zip", "garbage without any header block", false},
      {"binary.zip", NoBlankLine(Pattern(3000)), false},
      {"huge.zip", "HTTP/1.0 200 OK\r\n" + std::string(200000, 'h') + "\r\n\r\nbody", false},
      {"nf.zip", "404 Not Found", false},
      {"ok.zip", "HTTP/1.0 200 OK\r\n\r\nbody\r\n\r\nmore", true},
  };
  server_.Behave("verbatim", "/UPDATE/");
  for (const auto& c : cases) {
    ASSERT_TRUE(server_.PutFile("update/bad/" + c.name, c.answer));
    EXPECT_EQ(DOWNLOAD1("/update/bad/" + c.name), c.stored) << c.name;
    EXPECT_EQ(FileExists("voqupd\\update\\bad\\" + c.name), c.stored) << c.name;
  }
  EXPECT_EQ(Local("voqupd\\update\\bad\\ok.zip"), "body\r\n\r\nmore");
  // The raw request hands such answers back unchanged.
  EXPECT_EQ(CGIBIN("/update/bad/garbage.zip"), "garbage without any header block");
}

TEST_F(Transport, UnreachableConfiguredHostReachableDefault) {
  SetServerSetting("127.0.0.62");
  cServer = "127.0.0.62";
  EXPECT_TRUE(ISINTERNET());
  EXPECT_FALSE(DOWNLOAD1("/update/u/U.EXE.zip"));
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].title, "Information");
  EXPECT_EQ(boxes_.Shown()[0].text, "Server trenutno nije dostupan!\r\n\r\nAdresa:127.0.0.62");
  EXPECT_FALSE(FolderExists("voqupd"));
  EXPECT_EQ(CGIBIN("/cgi-bin/VERZIJEN.CGI?1"), "");
  EXPECT_EQ(boxes_.Shown().size(), 1u);  // the raw request shows nothing
  // Only the probe reached the server: a connection without a byte.
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{""}));
}

TEST_F(Transport, MissingServerEntryNamesNoHost) {
  WriteFileBytes("Update.ini", "[Main]\r\nBroj=1\r\n");
  EXPECT_FALSE(DOWNLOAD1("/update/u/U.EXE.zip"));
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].text, "Server trenutno nije dostupan!\r\n\r\nAdresa:");
}

TEST_F(Transport, RawRequestReturnsTheWholeAnswer) {
  const std::string path =
      "/cgi-bin/VERZIJEN.CGI?1&K1&PJ1&Prog_(v1.2)&1.2&__&__&C:\\P\\P.EXE&7&Opis&T&";
  std::string answer = CGIBIN(path);
  EXPECT_TRUE(answer.starts_with("HTTP/1.0 200 OK\r\n")) << answer;
  EXPECT_TRUE(answer.ends_with("\r\n\r\nOK")) << answer;
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{Raw(path)}));

  server_.PutFile("update/raw/big.bin", Pattern(100000));
  EXPECT_EQ(CGIBIN("/update/raw/big.bin").size(),
            100000 + std::string_view("HTTP/1.0 200 OK\r\nServer: voq-refserver\r\nContent-Type: "
                                      "application/octet-stream\r\n"
                                      "Content-Length: 100000\r\n\r\n")
                         .size());
}

TEST_F(Transport, RawRequestTimeOutsAndLimit) {
  server_.PutFile("update/raw/stall.bin", Pattern(10000));
  server_.Behave("silent");
  EXPECT_EQ(CGIBIN("/cgi-bin/voqupd.cgi?x"), "");
  server_.Behave("stall", "", 700);
  std::string part = CGIBIN("/update/raw/stall.bin");
  EXPECT_TRUE(part.ends_with(Pattern(700))) << part.size();
  EXPECT_TRUE(part.starts_with("HTTP/1.0 200 OK\r\n"));
  server_.Behave("endless");
  EXPECT_EQ(CGIBIN("/update/raw/stall.bin").size(), size_t{16} << 20);
}

TEST_F(Transport, ProbeGoesToTheDefaultHostOnly) {
  cServer = "127.0.0.62";
  SetServerSetting("127.0.0.62");
  EXPECT_TRUE(ISINTERNET());
  Deployment d;
  d.server_host = "127.0.0.62";
  OverrideDeployment(d);
  EXPECT_FALSE(ISINTERNET());
  // The server journals a connection closed without a byte once it has seen the close, which
  // under load may come after the journal is asked for.
  std::vector<std::string> journal = server_.Journal();
  for (int i = 0; i < 50 && journal.empty(); ++i) {
    ::Sleep(100);
    journal = server_.Journal();
  }
  EXPECT_EQ(journal.size(), 1u);
}

// A window of this thread that counts the messages posted to it: each routine must have
// processed the pending window messages before it returns.
class PostBox {
 public:
  PostBox() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_APP) ++count_;
      return ::DefWindowProcW(h, m, w, l);
    };
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VoqTransportPostBox";
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
  }
  ~PostBox() { ::DestroyWindow(hwnd_); }
  void Post() { ::PostMessageW(hwnd_, WM_APP, 0, 0); }
  static int Count() { return count_; }

 private:
  HWND hwnd_ = nullptr;
  static inline int count_ = 0;
};

TEST_F(Transport, PendingMessagesAreProcessed) {
  PostBox box;
  ASSERT_TRUE(server_.PutFile("update/msg/M.EXE.zip", "m"));
  const std::function<void()> calls[] = {
      [] { CGIBIN("/cgi-bin/VERZIJEN.CGI?1"); },
      [] { ISINTERNET(); },
      [] { DOWNLOAD1("/update/msg/M.EXE.zip"); },
      [] { DOWNLOAD1("/update/msg/none.html"); },
      [] {
        cServer = "127.0.0.62";
        CGIBIN("/cgi-bin/VERZIJEN.CGI?1");
      },
      [] {
        WriteFileBytes("Update.ini", "[Main]\r\nServer=127.0.0.62\r\n");
        DOWNLOAD1("/update/msg/M.EXE.zip");
      },
  };
  int expected = PostBox::Count();
  for (const auto& call : calls) {
    box.Post();
    call();
    EXPECT_EQ(PostBox::Count(), ++expected);
  }
}

}  // namespace
}  // namespace voq
