#include "server/answer_scan.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/raw_zip.h"

namespace voq {
namespace {

struct Scanned {
  std::string body;
  AnswerScanner scan;
};

// Feeds the answer in blocks of `block` bytes, as the socket would hand it over.
Scanned Scan(std::string_view answer, size_t block) {
  Scanned s;
  for (size_t i = 0; i < answer.size(); i += block) s.body += s.scan.Feed(answer.substr(i, block));
  return s;
}

const std::string kHead = "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n";
// How a ZIP archive begins: the signature of its first local file header.
const std::string kZipStart = "PK\x03\x04";

TEST(AnswerScan, BodyIsEverythingAfterTheFirstBlankLineAtAnyBlockSize) {
  const std::string answer = kHead + "0123\r\n\r\n89";
  for (size_t block : {1, 2, 3, 4, 5, 7, 4096}) {
    Scanned s = Scan(answer, block);
    EXPECT_EQ(s.body, "0123\r\n\r\n89") << block;
    EXPECT_EQ(s.scan.ContentLength(), 10u);
    EXPECT_EQ(JudgeDownload(s.scan, true), DownloadVerdict::kStored);
  }
  EXPECT_EQ(BodyOf(answer), "0123\r\n\r\n89");
}

TEST(AnswerScan, NotFoundTextFoundAcrossBlocks) {
  const std::string answer = "HTTP/1.0 200 OK\r\n\r\n<html>xx 404 Not Found</html>";
  for (size_t block : {1, 3, 13, 22, 25, 4096}) {
    Scanned s = Scan(answer, block);
    EXPECT_TRUE(s.scan.NotFound()) << block;
    EXPECT_EQ(JudgeDownload(s.scan, true), DownloadVerdict::kNotFound);
  }
  // In the header block only, it does not count.
  Scanned s = Scan("HTTP/1.0 404 Not Found\r\n\r\nnothing", 5);
  EXPECT_FALSE(s.scan.NotFound());
}

// A package whose entry is stored without compression holds the program's bytes as they are,
// and a program can hold the not-found text: a body that begins with a ZIP local file header
// is a package, whichever blocks it arrives in. Any other start keeps the rule.
TEST(AnswerScan, ABodyBeginningAsAZipArchiveIsNeverTheNotFoundPage) {
  const std::string program =
      "MZ" + std::string(300, '\x90') + "404 Not Found" + std::string(9, '\0');
  const std::string stored_zip =
      test::BuildRaw({{.name = "RACUN.EXE", .data = program, .method = 0}});
  ASSERT_TRUE(stored_zip.starts_with(kZipStart));
  ASSERT_NE(stored_zip.find(kNotFoundText), std::string::npos);
  struct Case {
    const char* what;
    std::string body;
    bool package;
  } cases[] = {
      {"a stored ZIP archive", stored_zip, true},
      {"the text right after the signature", kZipStart + "404 Not Found", true},
      {"another ZIP record's signature", std::string("PK\x03\x03") + "404 Not Found", false},
      {"a byte before the signature", " " + kZipStart + "404 Not Found", false},
      {"the signature cut short", "PK\x03", false},
      {"an HTML page", "<html><title>404 Not Found</title>" + kZipStart + "</html>", false},
      {"the text, then the signature", "404 Not Found" + kZipStart, false},
  };
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool not_found = !c.package && c.body.find(kNotFoundText) != std::string::npos;
    const DownloadVerdict verdict =
        not_found ? DownloadVerdict::kNotFound : DownloadVerdict::kStored;
    const std::string answer = head + c.body;
    std::vector<Scanned> scans;
    for (size_t block : {1, 2, 3, 5, 13, 4096}) scans.push_back(Scan(answer, block));
    // Two blocks cut anywhere from inside the header block to past the signature: the body's
    // first bytes arrive with the end of the header block, the signature in two parts.
    for (size_t cut = head.size() - 3; cut <= head.size() + 5 && cut <= answer.size(); ++cut) {
      Scanned& s = scans.emplace_back();
      s.body += s.scan.Feed(std::string_view(answer).substr(0, cut));
      s.body += s.scan.Feed(std::string_view(answer).substr(cut));
    }
    for (const Scanned& s : scans) {
      ASSERT_EQ(s.body, c.body);
      EXPECT_EQ(s.scan.ZipArchive(), c.package);
      EXPECT_EQ(s.scan.NotFound(), not_found);
      EXPECT_EQ(JudgeDownload(s.scan, true), verdict);
    }
    // The bare body of a second request, a byte at a time.
    AnswerScanner bare = AnswerScanner::BareBody({200, c.body.size()});
    for (char ch : c.body) bare.Feed(std::string_view(&ch, 1));
    EXPECT_EQ(JudgeDownload(bare, true), verdict);
  }
}

// Every way an answer can end, with the rule that decides it. `closed`: the server closed
// the connection normally (false for a reset, a failed receive or a time-out).
TEST(AnswerScan, Verdicts) {
  using V = DownloadVerdict;
  const std::string body500k(500000, 'b');
  struct Case {
    const char* what;
    std::string answer;
    bool closed;
    V verdict;
  } cases[] = {
      {"whole, as announced", kHead + "0123456789", true, V::kStored},
      {"no Content-Length, closed", "HTTP/1.0 200 OK\r\n\r\n" + body500k, true, V::kStored},
      {"header block, no body", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n", true, V::kStored},
      {"Content-Length 0", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", true, V::kStored},
      {"204 is 2xx", "HTTP/1.1 204 No Content\r\n\r\n", true, V::kStored},
      {"no Content-Length, reset", "HTTP/1.0 200 OK\r\n\r\n" + body500k, false, V::kCut},
      {"whole, then reset", kHead + "0123456789", false, V::kCut},
      {"closed at once", "", true, V::kNoAnswer},
      {"reset at once", "", false, V::kNoAnswer},
      {"404 status, no body", "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", true,
       V::kErrorStatus},
      {"500 with a page", "HTTP/1.0 500 Internal Server Error\r\n\r\nerror page", true,
       V::kErrorStatus},
      {"302 redirect", "HTTP/1.0 302 Found\r\nLocation: http://x/y.zip\r\n\r\n", true,
       V::kErrorStatus},
      {"1xx is not 2xx", "HTTP/1.1 100 Continue\r\n\r\n", true, V::kErrorStatus},
      {"404 status, reset", "HTTP/1.0 404 Not Found\r\n\r\n", false, V::kErrorStatus},
      {"body longer than announced",
       "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(5000, 'x'), true,
       V::kWrongLength},
      {"one byte too many", kHead + "0123456789extra", true, V::kWrongLength},
      {"cut short of its length", kHead + "01234", true, V::kWrongLength},
      {"cut short, then reset", kHead + "01234", false, V::kCut},
      {"the 404 text in a 2xx body", "HTTP/1.0 200 OK\r\n\r\n<h1>404 Not Found</h1>", true,
       V::kNotFound},
      {"the 404 text, then reset", "HTTP/1.0 200 OK\r\n\r\n404 Not Found", false, V::kNotFound},
      {"the 404 text in a ZIP archive",
       "HTTP/1.0 200 OK\r\n\r\n" + kZipStart + "<h1>404 Not Found</h1>", true, V::kStored},
      {"the 404 text in a ZIP archive, reset",
       "HTTP/1.0 200 OK\r\n\r\n" + kZipStart + "404 Not Found", false, V::kCut},
      {"no header block at all", "no header block at all", true, V::kNotAnAnswer},
      {"the header block cut", "HTTP/1.0 200 OK\r\nContent-Le", false, V::kNotAnAnswer},
      {"empty header block", "\r\n\r\n", true, V::kNotAnAnswer},
      {"no status line", "Content-Length: 2\r\n\r\nab", true, V::kNotAnAnswer},
      {"announced past the limit", "HTTP/1.0 200 OK\r\nContent-Length: 3000000000\r\n\r\nab", true,
       V::kTooLarge},
  };
  for (const auto& c : cases) {
    for (size_t block : {size_t{4}, size_t{4096}}) {
      Scanned s = Scan(c.answer, block);
      EXPECT_EQ(JudgeDownload(s.scan, c.closed), c.verdict) << c.what << ", blocks of " << block;
      EXPECT_EQ(IsStored(c.verdict), c.verdict == V::kStored);
    }
  }
}

// A failure that shows before the end lets the receive stop: once settled, the verdict is
// the final one however the connection then ends.
TEST(AnswerScan, SettledFailuresStopTheReceiveEarly) {
  struct Case {
    std::string answer;
    std::optional<DownloadVerdict> settled;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n", std::nullopt},  // the block goes on
      {kHead + "0123456789", std::nullopt},                         // a close may follow
      {kHead + "0123456789x", DownloadVerdict::kWrongLength},
      {"HTTP/1.0 500 Oops\r\n\r\n", DownloadVerdict::kErrorStatus},
      {"HTTP/1.0 200 OK\r\n\r\nxx 404 Not Found", DownloadVerdict::kNotFound},
      {"HTTP/1.0 200 OK\r\n\r\n" + kZipStart + " 404 Not Found",
       std::nullopt},  // a package goes on
      {"garbage\r\n\r\n", DownloadVerdict::kNotAnAnswer},
  };
  for (const auto& c : cases) {
    Scanned s = Scan(c.answer, 3);
    EXPECT_EQ(s.scan.Settled(), c.settled) << c.answer;
    if (!c.settled) continue;
    EXPECT_EQ(JudgeDownload(s.scan, true), *c.settled) << c.answer;
    EXPECT_EQ(JudgeDownload(s.scan, false), *c.settled) << c.answer;
  }
}

// An answer asked for without a protocol version is the bare file; the size and status an
// earlier answer announced decide it.
TEST(AnswerScan, BareBodiesAreJudgedByTheHeadGivenForThem) {
  const AnswerHead ok_five{200, 5};
  struct Case {
    AnswerHead head;
    std::string answer;
    bool closed;
    DownloadVerdict verdict;
  } cases[] = {
      {ok_five, "HTTP/", true, DownloadVerdict::kStored},  // no header block is looked for
      {ok_five, "hello", false, DownloadVerdict::kCut},
      {ok_five, "hell", true, DownloadVerdict::kWrongLength},
      {ok_five, "hello!", true, DownloadVerdict::kWrongLength},
      {ok_five, "", true, DownloadVerdict::kNoAnswer},
      {{200, 13}, "404 Not Found", true, DownloadVerdict::kNotFound},
      {{200, 17}, kZipStart + "404 Not Found", true, DownloadVerdict::kStored},
      {{200, 17}, kZipStart + "404 Not Found", false, DownloadVerdict::kCut},
      {{200, 17}, std::string("PK\x03\x03") + "404 Not Found", true, DownloadVerdict::kNotFound},
      {{200, std::nullopt}, "any length", true, DownloadVerdict::kStored},
      {{404, 5}, "hello", true, DownloadVerdict::kErrorStatus},
      {{std::nullopt, 5}, "hello", true, DownloadVerdict::kNotAnAnswer},
  };
  for (const auto& c : cases) {
    AnswerScanner scan = AnswerScanner::BareBody(c.head);
    std::string body;
    for (char ch : c.answer) body += scan.Feed(std::string_view(&ch, 1));
    EXPECT_EQ(body, c.answer);
    EXPECT_EQ(JudgeDownload(scan, c.closed), c.verdict) << c.answer;
  }
}

TEST(AnswerScan, StatusLineForms) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"HTTP/1.0 200 OK", 200},
      {"HTTP/1.1 404 Not Found", 404},
      {"http/1.0 206", 206},
      {"HTTP/1.0  302  Moved", 302},
      {"HTTP/1.0 2000 OK", std::nullopt},
      {"HTTP/1.0 20 OK", std::nullopt},
      {"HTTP/1.0 OK", std::nullopt},
      {"HTTP/1.0", std::nullopt},
      {"ICY 200 OK", std::nullopt},
      {" HTTP/1.0 200 OK", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, code] : cases) EXPECT_EQ(StatusCode(line), code) << line;
  AnswerHead head = ParseAnswerHead("HTTP/1.0 503 Busy\r\nContent-Length: 7\r\n");
  EXPECT_EQ(head.status, 503);
  EXPECT_EQ(head.content_length, 7u);
}

TEST(AnswerScan, ContentLengthForms) {
  EXPECT_EQ(FindContentLength("HTTP/1.0 200 OK\r\ncontent-LENGTH:   42\r\n"), 42u);
  EXPECT_EQ(FindContentLength("HTTP/1.0 200 OK\r\nContent-Length:\t7x\r\n"), 7u);
  EXPECT_EQ(FindContentLength("HTTP/1.0 200 OK\r\nX-Content-Length: 5\r\n"), std::nullopt);
  EXPECT_EQ(FindContentLength("Content-Length: abc\r\n"), std::nullopt);
  EXPECT_EQ(FindContentLength("Content-Length: 99999999999999999999999999\r\n"), UINT64_MAX);
  EXPECT_EQ(FindContentLength(""), std::nullopt);
}

TEST(AnswerScan, HugeHeaderBlockIsNoAnswer) {
  AnswerScanner scan;
  std::string junk(4096, 'h');
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(scan.Feed(junk).empty());
  EXPECT_TRUE(scan.HeaderTooLarge());
  EXPECT_TRUE(scan.Feed("\r\n\r\nbody").empty());
  EXPECT_EQ(JudgeDownload(scan, true), DownloadVerdict::kNotAnAnswer);
}

// Random answers cut at random places: the streamed body is always the body of the whole
// answer, and the "404 Not Found" test agrees with a search of it and a look at its start.
TEST(AnswerScan, StreamedAgreesWithWholeOnRandomAnswers) {
  std::mt19937 random(7);
  const std::string pieces[] = {"\r",
                                "\n",
                                "\r\n",
                                "\r\n\r\n",
                                "404",
                                " Not",
                                " Found",
                                "404 Not Found",
                                "Content-Length: 3\r\n",
                                "HTTP/1.0 200 OK\r\n",
                                "x",
                                "\0",
                                "PK",
                                "\x03\x04",
                                "PK\x03\x04"};
  for (int round = 0; round < 3000; ++round) {
    std::string answer;
    int parts = static_cast<int>(random() % 30);
    for (int i = 0; i < parts; ++i) answer += pieces[random() % std::size(pieces)];
    AnswerScanner scan;
    std::string body;
    for (size_t at = 0; at < answer.size();) {
      size_t n = 1 + random() % 9;
      body += scan.Feed(std::string_view(answer).substr(at, n));
      at += n;
    }
    std::string_view whole = BodyOf(answer);
    ASSERT_EQ(scan.HeaderComplete(), answer.find("\r\n\r\n") != std::string::npos) << answer;
    ASSERT_EQ(body, whole) << answer;
    const bool package = whole.starts_with(kZipStart);
    ASSERT_EQ(scan.ZipArchive(), package) << answer;
    ASSERT_EQ(scan.NotFound(), !package && whole.find(kNotFoundText) != std::string_view::npos)
        << answer;
    ASSERT_EQ(scan.BodySize(), whole.size());
  }
}

}  // namespace
}  // namespace voq
