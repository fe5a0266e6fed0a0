// The reference server through its library interface, spoken to over loopback.
#include "ref_server.h"

#include "served_name.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace voq::refserver {
namespace {

// The loopback address that the suite's server is told to bind. Both exchange helpers connect to
// it on port 80.
constexpr const char* kAddress = "127.0.0.41";

// Sends `request` and returns what arrives until the server closes, or until nothing has
// arrived for `quiet_ms` (a server that holds the connection).
std::string Exchange(const std::string& request, int quiet_ms = 3000) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(80);
  ::inet_pton(AF_INET, kAddress, &sa.sin_addr);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
    // An empty request sends nothing, so the connection is only opened and closed; the journal
    // test uses this as a probe. MSG_NOSIGNAL stops a peer that has already closed from raising
    // SIGPIPE.
    if (!request.empty()) ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      // A poll that times out or fails ends the read, so a server that holds the connection open
      // yields whatever arrived within `quiet_ms`.
      if (::poll(&p, 1, quiet_ms) <= 0) break;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      // recv returns 0 when the server closes in order, and a negative value on error. Either one
      // ends the answer.
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
      // The 8 MiB cap ends an endless answer. The chunk that crosses the cap is kept, so that
      // answer comes back just over 8 MiB.
      if (answer.size() > (8u << 20)) break;
    }
  }
  ::close(fd);
  return answer;
}

// Used to tell an answer that ends with a reset from one that ends with a normal close.
struct Ending {
  std::string answer;
  bool reset = false;  // the connection ended with RST, not with the server's close
};

// Sends a request and receives until the connection ends.
Ending ExchangeToTheEnd(const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(80);
  ::inet_pton(AF_INET, kAddress, &sa.sin_addr);
  Ending end;
  // Reading starts only after at least one byte has been sent. A failed connect or send leaves
  // `end` empty and not reset.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) {
    char buf[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 3000) <= 0) break;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      // Only ECONNRESET counts as a reset. Any other error also ends the read but leaves `reset`
      // false.
      if (n < 0) end.reset = errno == ECONNRESET;
      if (n <= 0) break;
      end.answer.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return end;
}

std::string Get(const std::string& target) {
  return Exchange("GET " + target + " HTTP/1.0\r\n\r\n");
}

// The body is what follows the first blank line. An answer without one, such as a bare file, gives
// "".
std::string BodyOf(const std::string& answer) {
  size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

class RefServerTest : public ::testing::Test {
 protected:
  // One tree and one server serve every test in the suite. The folder name carries the process id,
  // so two runs do not write to the same folder.
  static void SetUpTestSuite() {
    root_ = std::filesystem::temp_directory_path() / ("voq_refserver_" + std::to_string(getpid()));
    std::filesystem::create_directories(root_ / "update" / "Klijent");
    std::filesystem::create_directories(root_ / "verzije" / "tolvarn" / "cert");
    std::ofstream(root_ / "update" / "Klijent" / "File.TXT") << "hello";
    std::ofstream(root_ / "verzije" / "tolvarn" / "cert" / "FinaRootCA.pem") << "pem";
    // A file outside "update" and "verzije", used to check that paths outside the served folders
    // get 404.
    std::ofstream(root_ / "secret.txt") << "outside the served folders";
    // Names with national letters as Wine and the scripts write them (UTF-8), and one in
    // Windows-1250 bytes, which is not UTF-8.
    std::ofstream(root_ / "update" / "Klijent" / "\xC4\x8Cvor.zip") << "cvor";    // Čvor
    std::ofstream(root_ / "update" / "Klijent" / "\xC5\xA1ifra.txt") << "sifra";  // šifra
    std::ofstream(root_ / "update" / "Klijent" /
                  "\xC4\x91"
                  "ak.txt")
        << "dak";                                                          // đak
    std::ofstream(root_ / "update" / "Klijent" / "\xE8raw.txt") << "raw";  // čraw
    Config c;
    c.address = kAddress;
    c.root = root_.string();
    // Preparation requests must carry this token after LOGINCMD; the CGI test shows another token
    // getting 403.
    c.login_token = "424242";
    c.journal_path = (root_ / "journal.txt").string();
    server_ = new Server(c);
    ASSERT_TRUE(server_->Start()) << server_->Error();
  }
  static void TearDownTestSuite() {
    delete server_;
    std::filesystem::remove_all(root_);
  }
  // Clearing the journal and the behaviour gives each test normal serving and an empty journal.
  // The prepare answer is not reset here, so a test that changes it must restore it.
  void SetUp() override {
    server_->ClearJournal();
    server_->SetBehaviour({});
  }

  static inline std::filesystem::path root_;
  static inline Server* server_ = nullptr;
};

TEST_F(RefServerTest, ServesTheTreeWithoutRegardToCase) {
  // A hit answers with these three header lines, then the file, under any letter case in the path.
  EXPECT_EQ(Get("/UPDATE/KLIJENT/FILE.TXT"),
            "HTTP/1.0 200 OK\r\nServer: voq-refserver\r\nContent-Type: application/octet-stream\r\n"
            "Content-Length: 5\r\n\r\nhello");
  EXPECT_EQ(BodyOf(Get("/update/klijent/file.txt")), "hello");
  EXPECT_EQ(BodyOf(Get("/VERZIJE/TOLVARN/CERT/FINAROOTCA.PEM")), "pem");
}

TEST_F(RefServerTest, NationalLettersMatchInEitherCase) {
  // The updater upper-cases only a to z: "č" (0xE8) and "Č" (0xC8) must both find "Čvor".
  struct Case {
    const char* target;
    const char* body;
  } cases[] = {{"/UPDATE/KLIJENT/\xC8VOR.ZIP", "cvor"},
               {"/UPDATE/KLIJENT/\xE8VOR.ZIP", "cvor"},
               {"/update/klijent/\x9A"
                "ifra.txt",
                "sifra"},
               {"/UPDATE/KLIJENT/\x8AIFRA.TXT", "sifra"},
               {"/UPDATE/KLIJENT/\xD0"
                "AK.TXT",
                "dak"},
               {"/UPDATE/KLIJENT/\xC8RAW.TXT", "raw"},
               {"/UPDATE/KLIJENT/\xE8RAW.TXT", "raw"}};
  for (const auto& c : cases) EXPECT_EQ(BodyOf(Get(c.target)), c.body) << c.target;
  // Another letter is another name.
  EXPECT_TRUE(Get("/UPDATE/KLIJENT/CVOR.ZIP").starts_with("HTTP/1.0 404 "));
  EXPECT_TRUE(Get("/UPDATE/KLIJENT/\x9EVOR.ZIP").starts_with("HTTP/1.0 404 "));
}

// Cp1250OfServedName turns a tree name written as UTF-8 into Windows-1250 bytes. Bytes that are
// not valid UTF-8 are kept unchanged. SameServedName compares a requested name with a tree name
// after this conversion and without regard to case.
TEST(ServedName, Windows1250OfTreeNames) {
  EXPECT_EQ(Cp1250OfServedName("\xC4\x8Cvor"), "\xC8vor");
  EXPECT_EQ(Cp1250OfServedName("plain"), "plain");
  EXPECT_EQ(Cp1250OfServedName("\xE8raw"), "\xE8raw");                 // not UTF-8: the bytes
  EXPECT_EQ(Cp1250OfServedName("\xC4"), "\xC4");                       // cut short
  EXPECT_EQ(Cp1250OfServedName("\xC0\xAF"), "\xC0\xAF");               // overlong "/"
  EXPECT_EQ(Cp1250OfServedName("\xE2\x82\xAC\xE4\xB8\xAD"), "\x80?");  // € and a CJK letter
  EXPECT_TRUE(SameServedName("\xC8VOR.ZIP", "\xC4\x8Dvor.zip"));       // Č against č
  EXPECT_FALSE(SameServedName("\xC8VOR.ZIP", "\xC4\x8Dvor.zi"));
}

// Paths with ".." or "." segments, files at the root, a folder and "/" itself all get a 404 header
// with the same text in the body.
TEST_F(RefServerTest, MissingOrOutsidePathsAreNotFound) {
  for (const char* target :
       {"/update/none.zip", "/update/../secret.txt", "/UPDATE/./KLIJENT/FILE.TXT", "/secret.txt",
        "/update/Klijent", "/verzije/secret.txt", "/"}) {
    std::string a = Get(target);
    EXPECT_TRUE(a.starts_with("HTTP/1.0 404 Not Found\r\n")) << target;
    EXPECT_NE(BodyOf(a).find("404 Not Found"), std::string::npos) << target;
  }
}

// A request line without "HTTP/x.y" is answered with the file's bytes alone and no header. A
// missing file still gets the 404 text.
TEST_F(RefServerTest, RequestWithoutVersionGetsTheBareFile) {
  EXPECT_EQ(Exchange("GET /UPDATE/KLIJENT/FILE.TXT\r\n\r\n"), "hello");
  EXPECT_NE(Exchange("GET /UPDATE/NONE.ZIP\r\n\r\n").find("404 Not Found"), std::string::npos);
}

TEST_F(RefServerTest, CgiAnswers) {
  // Each CGI answers "OK" in the body.
  EXPECT_EQ(BodyOf(Get("/cgi-bin/VERZIJEN.CGI?1&K_1&P&Prog&1&__&__&C:\\X.EXE&3&O&T&")), "OK");
  EXPECT_EQ(BodyOf(Get("/cgi-bin/logiraj.cgi?/update/x.zip&OK&OK")), "OK");
  EXPECT_EQ(BodyOf(Get("/cgi-bin/VERZIJE.EXE?LOGIRAJ&Klijent A&text")), "OK");
  EXPECT_EQ(BodyOf(Get("/cgi-bin/voqupd.cgi?LOGINCMD424242&INSTALL&1001")), "OK");
  // SetPrepareAnswer sets the voqupd body. With a wrong token the answer is a 403 and does not end
  // in "OK2".
  server_->SetPrepareAnswer("prepared with errors OK2");
  EXPECT_TRUE(Get("/cgi-bin/voqupd.cgi?LOGINCMD424242&INSTALL&1001").ends_with("OK2"));
  std::string refused = Get("/cgi-bin/voqupd.cgi?LOGINCMD999&INSTALL&1001");
  EXPECT_TRUE(refused.starts_with("HTTP/1.0 403 ")) << refused;
  EXPECT_FALSE(refused.ends_with("OK2"));
  // Restores the default, because the server is shared across the suite and SetUp leaves this
  // answer as it is.
  server_->SetPrepareAnswer("OK");
}

TEST_F(RefServerTest, JournalKeepsEveryRequestButControlOnes) {
  const std::string web = "GET /UPDATE/A.ZIP HTTP/1.0\r\nHost: h\r\nUser-Agent: x\r\n\r\n";
  Exchange(web);
  Exchange("", 200);  // a probe: opened and closed
  // Waits up to one second in 10 ms steps, since the two entries may be recorded after the client
  // has its answer.
  for (int i = 0; i < 100 && server_->Journal().size() < 2; ++i) ::usleep(10000);
  Get("/__ctl/journal");
  Get("/cgi-bin/logiraj.cgi?/update/\x9A.zip&OK&OK");
  auto journal = server_->Journal();
  // Three entries: the web request as sent with all its header lines, the probe as "", and the CGI
  // request. The control request is left out.
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0], web);
  EXPECT_EQ(journal[1], "");
  EXPECT_EQ(journal[2], "GET /cgi-bin/logiraj.cgi?/update/\x9A.zip&OK&OK HTTP/1.0\r\n\r\n");
  // The journal page lists one escaped entry per line and shows an empty entry as "(no request)".
  EXPECT_EQ(BodyOf(Get("/__ctl/journal")),
            EscapeEntry(web) + "\n(no request)\n" + EscapeEntry(journal[2]) + "\n");
  EXPECT_EQ(UnescapeEntry(EscapeEntry(journal[2])), journal[2]);
  // Backslash is doubled, CR and LF become \r and \n, and the bytes 0x01 and 0xFF become \x01 and
  // \xFF in upper-case hex.
  EXPECT_EQ(EscapeEntry("a\\b\r\n\x01\xFF"), "a\\\\b\\r\\n\\x01\\xFF");
}

// Each mode is set through a control request. "match" limits it to targets that contain the text,
// which here matches without regard to case.
TEST_F(RefServerTest, MisbehavesOnRequest) {
  std::string whole = Get("/UPDATE/KLIJENT/FILE.TXT");
  EXPECT_EQ(BodyOf(Get("/__ctl/behave?mode=close&match=klijent")), "OK\n");
  EXPECT_EQ(Get("/UPDATE/KLIJENT/FILE.TXT"), "");
  EXPECT_EQ(BodyOf(Get("/cgi-bin/logiraj.cgi?x")), "OK");  // not matched: normal
  Get("/__ctl/behave?mode=truncate&at=2");
  // "truncate" with at=2 sends the header and two of the five body bytes, then closes: the whole
  // answer minus three bytes.
  EXPECT_EQ(Get("/UPDATE/KLIJENT/FILE.TXT"), whole.substr(0, whole.size() - 3));
  Get("/__ctl/behave?mode=stall&at=3");
  EXPECT_EQ(Exchange("GET /UPDATE/KLIJENT/FILE.TXT HTTP/1.0\r\n\r\n", 300),
            whole.substr(0, whole.size() - 2));
  Get("/__ctl/behave?mode=silent");
  EXPECT_EQ(Exchange("GET /UPDATE/KLIJENT/FILE.TXT HTTP/1.0\r\n\r\n", 300), "");
  Get("/__ctl/behave?mode=endless");
  // "endless" goes past the helper's 8 MiB cap. An unknown mode answers with "ERROR", and
  // "/__ctl/reset" brings back normal serving.
  EXPECT_GT(Get("/UPDATE/KLIJENT/FILE.TXT").size(), size_t{8} << 20);
  EXPECT_NE(BodyOf(Get("/__ctl/behave?mode=nonsense")).find("ERROR"), std::string::npos);
  Get("/__ctl/reset");
  EXPECT_EQ(Get("/UPDATE/KLIJENT/FILE.TXT"), whole);
}

TEST_F(RefServerTest, ResetsTheConnectionOnRequest) {
  const std::string request = "GET /UPDATE/KLIJENT/FILE.TXT HTTP/1.0\r\n\r\n";
  const std::string whole = Get("/UPDATE/KLIJENT/FILE.TXT");
  // Read the request, reset without a byte.
  Get("/__ctl/behave?mode=abort&match=file.txt");
  // "abort" reads the request and resets the connection without sending a byte.
  Ending e = ExchangeToTheEnd(request);
  EXPECT_TRUE(e.reset);
  EXPECT_EQ(e.answer, "");
  // The header and two body bytes, then a reset: what arrives is a part of the answer.
  Get("/__ctl/behave?mode=reset&at=2");
  e = ExchangeToTheEnd(request);
  EXPECT_TRUE(e.reset);
  // After a reset, data in flight may be lost, so the answer need only be a prefix of the header
  // and two body bytes.
  EXPECT_TRUE(whole.substr(0, whole.size() - 3).starts_with(e.answer)) << e.answer;
  // A served file as the whole answer, reset after all its bytes.
  std::ofstream(root_ / "update" / "Klijent" / "RAW.TXT") << "HTTP/1.0 200 OK\r\n\r\nraw";
  // verbatim=1 sends the file's bytes as the whole answer with no header added. at=100 lies past
  // its 22 bytes, so the reset follows all of them.
  Get("/__ctl/behave?mode=reset&at=100&verbatim=1");
  e = ExchangeToTheEnd("GET /UPDATE/KLIJENT/RAW.TXT HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(e.reset);
  EXPECT_TRUE(std::string("HTTP/1.0 200 OK\r\n\r\nraw").starts_with(e.answer)) << e.answer;
  // The other modes end with a close.
  Get("/__ctl/behave?mode=truncate&at=2");
  e = ExchangeToTheEnd(request);
  EXPECT_FALSE(e.reset);
  EXPECT_EQ(e.answer, whole.substr(0, whole.size() - 3));
  Get("/__ctl/reset");
  // Served normally, the same file gets the usual header with Content-Length 22, and its own
  // header text becomes body.
  EXPECT_EQ(Get("/UPDATE/KLIJENT/RAW.TXT"),
            "HTTP/1.0 200 OK\r\nServer: voq-refserver\r\nContent-Type: application/octet-stream"
            "\r\nContent-Length: 22\r\n\r\nHTTP/1.0 200 OK\r\n\r\nraw");
}

// Accepting late: a connect made during the pause waits until the client's system asks again
// after it, and is then served as ever; what filled the queue leaves no trace in the journal.
TEST_F(RefServerTest, AcceptsLateOnRequest) {
  using Clock = std::chrono::steady_clock;
  // While the pause lasts the server does not accept, so the next request must take at least 400
  // ms and is expected to take under 5 s.
  EXPECT_EQ(BodyOf(Get("/__ctl/late?ms=400")), "OK\n");
  Clock::time_point start = Clock::now();
  EXPECT_EQ(BodyOf(Get("/cgi-bin/logiraj.cgi?late")), "OK");
  Clock::duration waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_EQ(server_->Journal(),
            std::vector<std::string>{"GET /cgi-bin/logiraj.cgi?late HTTP/1.0\r\n\r\n"});
  start = Clock::now();
  // Once the pause has passed, a request is answered in under 300 ms.
  EXPECT_EQ(BodyOf(Get("/cgi-bin/logiraj.cgi?again")), "OK");
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(300));
}

TEST(RefServerAddress, OnlyLoopbackIsServed) {
  for (const char* a : {"0.0.0.0", "192.168.1.10", "localhost", "", "128.0.0.1", "::1"}) {
    Config c;
    c.address = a;
    Server s(c);
    EXPECT_FALSE(s.Start()) << a;
    EXPECT_NE(s.Error().find("refusing"), std::string::npos) << a;
  }
  EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
  // Both ends of the 127 block are accepted as loopback.
  EXPECT_TRUE(IsLoopbackAddress("127.255.255.254"));
}

}  // namespace
}  // namespace voq::refserver
