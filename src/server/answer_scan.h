#pragma once
// Reading a server's answer as it arrives, without holding it whole: the header block up to
// the first CR LF CR LF is kept (and bounded), the body is handed on block by block, and
// the facts a download is judged by are collected on the way. The verdict on a download,
// whether the body that arrived is the file the server meant to send, is made here and
// nowhere else; every routine that stores a downloaded file asks it.
//
// Use: feed every received block to an AnswerScanner and store the body bytes it returns
// in a temporary file; stop receiving once Settled() has a verdict; when the receive has
// ended, JudgeDownload() says whether the temporary file may replace the real one. An
// answer asked for without a protocol version comes without a header block: scan it with
// AnswerScanner::BareBody(head), giving the head that an earlier answer announced.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voq {

// Bounds on what a server may send (one place).
inline constexpr size_t kMaxHeaderBlock = 64 * 1024;       // status line and headers
inline constexpr uint64_t kMaxDownloadBody = 2ull << 30;   // one downloaded file, 2 GiB
inline constexpr size_t kMaxRawAnswer = 16 * 1024 * 1024;  // a raw answer kept by CGIBIN

// The update server's answer for a missing file may come with status 200: a body holding this
// text is taken for that page, unless the body is a ZIP archive (it begins with a local file
// header). An entry stored without compression holds its file's bytes as they are, and a
// program (voqupd.exe among them) can hold the text.
inline constexpr std::string_view kNotFoundText = "404 Not Found";
inline constexpr std::string_view kZipLocalHeaderSignature = "PK\x03\x04";

// What a header block announces.
struct AnswerHead {
  std::optional<int> status;  // the code of a status line "HTTP/x.y NNN ..." on the first line
  std::optional<uint64_t> content_length;  // a readable "Content-Length:" line
};

// The header block: the status line and the header lines, each ending with CR LF (the empty
// line that closes the block may be there or not).
AnswerHead ParseAnswerHead(std::string_view header_block);
// The value of the first "Content-Length:" header line (name in any case) in a header block.
std::optional<uint64_t> FindContentLength(std::string_view header_block);
// The code of a status line "HTTP/x.y NNN [reason]" ("HTTP" in any case), or nothing.
std::optional<int> StatusCode(std::string_view status_line);

// What a download amounts to once the receive has ended. Only kStored keeps the body; every
// other verdict is a failed download: nothing is stored, an older file stays, and the
// download log request carries the error word.
enum class DownloadVerdict {
  kStored,       // a 2xx answer, ended by the server's close, with the body it announced
  kNotFound,     // a 2xx answer whose body holds "404 Not Found" and is not a ZIP archive
  kNoAnswer,     // not a byte arrived: the server closed or reset the connection at once
  kNotAnAnswer,  // no header block, a header block past its bound, or no status line
  kErrorStatus,  // a status other than 2xx (404, 500, a redirect, ...)
  kCut,          // the receive ended other than by the server's close: a reset, a time-out
  kWrongLength,  // a body shorter or longer than its Content-Length
  kTooLarge,     // a body, or the one announced, past kMaxDownloadBody
};

inline bool IsStored(DownloadVerdict v) { return v == DownloadVerdict::kStored; }

class AnswerScanner {
 public:
  // A whole answer: status line, headers, the empty line, then the body.
  AnswerScanner() = default;
  // An answer without a header block (a request without a protocol version gets the bare
  // file): every byte is body, judged against what `head` announced elsewhere.
  static AnswerScanner BareBody(const AnswerHead& head);

  // Takes the next received bytes and returns those of them that belong to the body (valid
  // until the next call).
  std::string_view Feed(std::string_view bytes);

  // The verdict, once it is a failure that no later byte and no way of ending can change
  // (an error status, "404 Not Found", too much body): the receive may stop there.
  std::optional<DownloadVerdict> Settled() const;

  bool Empty() const { return received_ == 0; }
  bool HeaderComplete() const { return header_done_; }
  // The header block grew past kMaxHeaderBlock without ending: no header block at all.
  bool HeaderTooLarge() const { return head_too_large_; }
  const AnswerHead& Head() const { return head_; }
  std::optional<uint64_t> ContentLength() const { return head_.content_length; }
  // The body holds "404 Not Found" somewhere (also across block boundaries) and does not begin
  // with kZipLocalHeaderSignature.
  bool NotFound() const { return not_found_; }
  // The body begins with kZipLocalHeaderSignature: a package, never the not-found page.
  bool ZipArchive() const { return lead_ == kZipLocalHeaderSignature; }
  uint64_t BodySize() const { return body_size_; }

 private:
  void ScanBody(std::string_view body);

  uint64_t received_ = 0;
  bool header_done_ = false;
  bool head_too_large_ = false;
  std::string head_block_;
  std::string first_body_;  // body bytes that arrived with the end of the header block
  AnswerHead head_;
  bool not_found_ = false;
  std::string lead_;  // the first body bytes, up to the size of kZipLocalHeaderSignature
  std::string tail_;  // the last body bytes, for a text cut between two blocks
  uint64_t body_size_ = 0;
};

// `closed`: the receive ended because the server closed the connection in the normal way.
// A reset, a failed receive, a time-out or a receive stopped early do not count as closed.
DownloadVerdict JudgeDownload(const AnswerScanner& scan, bool closed);

// The body of a whole answer: everything after the first CR LF CR LF, or "" without one.
std::string_view BodyOf(std::string_view answer);

}  // namespace voq
