#include "server/answer_scan.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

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

TEST(AnswerScan, Verdicts) {
  struct Case {
    std::string answer;
    bool complete;
    DownloadVerdict verdict;
  } cases[] = {
      {"", true, DownloadVerdict::kStored},  // the server closed at once: an empty file
      {"", false, DownloadVerdict::kFailed},
      {kHead + "0123456789", true, DownloadVerdict::kStored},
      {kHead + "0123456789extra", true, DownloadVerdict::kStored},
      {kHead + "01234", true, DownloadVerdict::kFailed},        // cut short of its Content-Length
      {kHead + "0123456789", false, DownloadVerdict::kFailed},  // timed out
      {"HTTP/1.0 200 OK\r\n\r\n", true, DownloadVerdict::kStored},
      {"HTTP/1.0 500 Oops\r\n\r\nerror page", true, DownloadVerdict::kStored},
      {"no header block at all", true, DownloadVerdict::kFailed},
      {"\r\n\r\n", true, DownloadVerdict::kStored},
  };
  for (const auto& c : cases) {
    Scanned s = Scan(c.answer, 4);
    EXPECT_EQ(JudgeDownload(s.scan, c.complete), c.verdict) << c.answer;
  }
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
  EXPECT_EQ(JudgeDownload(scan, true), DownloadVerdict::kFailed);
}

// Random answers cut at random places: the streamed body is always the body of the whole
// answer, and the "404 Not Found" test agrees with a search of it.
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
                                "\0"};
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
    ASSERT_EQ(scan.NotFound(), whole.find(kNotFoundText) != std::string_view::npos) << answer;
    ASSERT_EQ(scan.BodySize(), whole.size());
  }
}

}  // namespace
}  // namespace voq
