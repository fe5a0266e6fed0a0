#pragma once
// Reading a server's answer as it arrives, without holding it whole: the header block up to
// the first CR LF CR LF is kept (and bounded), the body is handed on block by block, and
// the facts a download is judged by are collected on the way.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voq {

// Bounds on what a server may send (one place).
inline constexpr size_t kMaxHeaderBlock = 64 * 1024;       // status line and headers
inline constexpr uint64_t kMaxDownloadBody = 2ull << 30;   // one downloaded file, 2 GiB
inline constexpr size_t kMaxRawAnswer = 16 * 1024 * 1024;  // a raw answer kept by CGIBIN

inline constexpr std::string_view kNotFoundText = "404 Not Found";

class AnswerScanner {
 public:
  // Takes the next received bytes and returns those of them that belong to the body (valid
  // until the next call).
  std::string_view Feed(std::string_view bytes);

  bool Empty() const { return received_ == 0; }
  bool HeaderComplete() const { return header_done_; }
  // The header block grew past kMaxHeaderBlock without ending: no header block at all.
  bool HeaderTooLarge() const { return head_too_large_; }
  // The Content-Length the header block announced, when it has a readable one.
  std::optional<uint64_t> ContentLength() const { return content_length_; }
  // The body holds "404 Not Found" somewhere (also across block boundaries).
  bool NotFound() const { return not_found_; }
  uint64_t BodySize() const { return body_size_; }

 private:
  void TakeHeaderBlock();
  void ScanBody(std::string_view body);

  uint64_t received_ = 0;
  bool header_done_ = false;
  bool head_too_large_ = false;
  std::string head_;
  std::string first_body_;  // body bytes that arrived with the end of the header block
  std::optional<uint64_t> content_length_;
  bool not_found_ = false;
  std::string tail_;  // the last body bytes, for a text cut between two blocks
  uint64_t body_size_ = 0;
};

// The value of a "Content-Length:" header line (name in any case) in a header block.
std::optional<uint64_t> FindContentLength(std::string_view header_block);

// What a download amounts to once the receive has ended.
enum class DownloadVerdict {
  kStored,    // the body is the file
  kNotFound,  // the body holds "404 Not Found"
  kFailed,    // cut short, too large, timed out, or not an answer at all
};

// `complete`: the receive ended because the server closed the connection (or a receive
// failed, which counts the same), not by a time-out or a limit.
DownloadVerdict JudgeDownload(const AnswerScanner& scan, bool complete);

// The body of a whole answer: everything after the first CR LF CR LF, or "" without one.
std::string_view BodyOf(std::string_view answer);

}  // namespace voq
