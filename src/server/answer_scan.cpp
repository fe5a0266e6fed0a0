/*
 * Parses a server answer incrementally. Feed keeps header bytes until the first CR LF CR LF,
 * parses the status and Content-Length from them, and from then on passes every block to ScanBody.
 * ScanBody records the first body bytes to spot a ZIP archive, counts the body size, and looks for
 * the not-found text, including a match split between blocks. Settled gives the failures that are
 * already certain, and JudgeDownload adds those that depend on how the receive ended.
 */
#include "server/answer_scan.h"

#include "common/byte_search.h"
#include "common/text.h"

namespace voq {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

AnswerScanner AnswerScanner::BareBody(const AnswerHead& head) {
  AnswerScanner scan;
  scan.header_done_ = true;
  scan.head_ = head;
  return scan;
}

std::string_view AnswerScanner::Feed(std::string_view bytes) {
  // Header bytes are counted too, so Empty() is true only when no byte at all has arrived.
  received_ += bytes.size();
  if (header_done_) {
    ScanBody(bytes);
    return bytes;
  }
  // After the bound is passed, all later bytes are dropped, and Settled answers kNotAnAnswer.
  if (head_too_large_) return {};
  // Only the last three bytes kept so far can start the end of the header block.
  size_t from = head_block_.size() < 3 ? 0 : head_block_.size() - 3;
  head_block_.append(bytes);
  // For example, if the kept bytes end in "\r\n\r" and the new block starts with "\n", the search
  // begins at that "\r" and finds the whole end marker.
  size_t end = head_block_.find(kHeaderEnd, from);
  if (end == std::string::npos) {
    // The bound applies only while the block has no end, so a complete header block larger than
    // kMaxHeaderBlock is still accepted.
    if (head_block_.size() > kMaxHeaderBlock) {
      head_too_large_ = true;
      head_block_.clear();
      head_block_.shrink_to_fit();
    }
    return {};
  }
  // This is kept in a member so that the returned view stays valid until the next call.
  first_body_ = head_block_.substr(end + kHeaderEnd.size());
  head_block_.resize(end + 2);  // the header lines, each with its CR LF
  header_done_ = true;
  head_ = ParseAnswerHead(head_block_);
  ScanBody(first_body_);
  return first_body_;
}

void AnswerScanner::ScanBody(std::string_view body) {
  if (body.empty()) return;
  body_size_ += body.size();
  // The text is longer than the signature, so the body's start is known before any match.
  if (lead_.size() < kZipLocalHeaderSignature.size())
    lead_.append(body.substr(0, kZipLocalHeaderSignature.size() - lead_.size()));
  // lead_ is filled before this test, so the ZIP signature is seen before any search is made.
  if (not_found_ || ZipArchive()) return;
  // keep is 12. In the seam, "404 Not" at the end of one block and " Found" at the start of the
  // next sit together. A match that lies wholly inside one block is found by the second search.
  constexpr size_t keep = kNotFoundText.size() - 1;
  std::string seam = tail_;
  seam.append(body.substr(0, std::min(body.size(), keep)));
  if (seam.find(kNotFoundText) != std::string::npos || FindWord(body, kNotFoundText) != kNotFound) {
    not_found_ = true;
    return;
  }
  // tail_ always holds the last 12 body bytes, even when blocks are shorter than 12.
  if (body.size() >= keep) {
    tail_.assign(body.substr(body.size() - keep));
  } else {
    tail_.append(body);
    if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
  }
}

std::optional<DownloadVerdict> AnswerScanner::Settled() const {
  if (head_too_large_) return DownloadVerdict::kNotAnAnswer;
  if (!header_done_) return std::nullopt;
  if (!head_.status) return DownloadVerdict::kNotAnAnswer;
  // Any status outside 200 to 299 fails, redirects included.
  if (*head_.status < 200 || *head_.status > 299) return DownloadVerdict::kErrorStatus;
  if (not_found_) return DownloadVerdict::kNotFound;
  const auto& announced = head_.content_length;
  if (body_size_ > kMaxDownloadBody || (announced && *announced > kMaxDownloadBody))
    return DownloadVerdict::kTooLarge;
  // Only a body longer than announced is settled here, because a shorter one may still be
  // completed. JudgeDownload checks for that once the receive has ended.
  if (announced && body_size_ > *announced) return DownloadVerdict::kWrongLength;
  return std::nullopt;
}

DownloadVerdict JudgeDownload(const AnswerScanner& scan, bool closed) {
  if (scan.Empty()) return DownloadVerdict::kNoAnswer;
  // Settled failures come first, so an error status outranks kCut.
  if (auto settled = scan.Settled()) return *settled;
  if (!scan.HeaderComplete()) return DownloadVerdict::kNotAnAnswer;
  if (!closed) return DownloadVerdict::kCut;
  auto announced = scan.ContentLength();
  // For example, with Content-Length 100 and 80 bytes received before the close, the verdict is
  // kWrongLength.
  if (announced && scan.BodySize() != *announced) return DownloadVerdict::kWrongLength;
  return DownloadVerdict::kStored;
}

AnswerHead ParseAnswerHead(std::string_view block) {
  return AnswerHead{StatusCode(block.substr(0, block.find("\r\n"))), FindContentLength(block)};
}

// For example, "HTTP/1.1 200 OK" leaves rest as "200 OK" and gives 200. "HTTP/1.1 2000" is refused
// at the fourth-digit check.
std::optional<int> StatusCode(std::string_view line) {
  constexpr std::string_view kProtocol = "HTTP/";
  if (line.size() < kProtocol.size() || !EqualsNoCase(line.substr(0, kProtocol.size()), kProtocol))
    return std::nullopt;
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(blank);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.size() < 3 || !IsDigit(rest[0]) || !IsDigit(rest[1]) || !IsDigit(rest[2]))
    return std::nullopt;
  if (rest.size() > 3 && IsDigit(rest[3])) return std::nullopt;
  return (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
}

std::optional<uint64_t> FindContentLength(std::string_view block) {
  constexpr std::string_view kName = "content-length:";
  size_t pos = 0;
  while (pos < block.size()) {
    size_t eol = block.find("\r\n", pos);
    if (eol == std::string_view::npos) eol = block.size();
    std::string_view line = block.substr(pos, eol - pos);
    // When eol is the block's end, pos passes it and the loop ends.
    pos = eol + 2;
    if (line.size() < kName.size() || !EqualsNoCase(line.substr(0, kName.size()), kName)) continue;
    std::string_view value = line.substr(kName.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    uint64_t n = 0;
    size_t digits = 0;
    for (; digits < value.size() && IsDigit(value[digits]); ++digits) {
      // The guard keeps n*10+9 from overflowing. UINT64_MAX exceeds kMaxDownloadBody, so such a
      // body is judged kTooLarge.
      if (n > (UINT64_MAX - 9) / 10) return UINT64_MAX;  // beyond any limit
      n = n * 10 + static_cast<uint64_t>(value[digits] - '0');
    }
    // A matching line with no digits is skipped, and the search goes on to the next such line.
    if (digits > 0) return n;
  }
  return std::nullopt;
}

std::string_view BodyOf(std::string_view answer) {
  size_t end = answer.find(kHeaderEnd);
  // Four is the length of kHeaderEnd.
  return end == std::string_view::npos ? std::string_view{} : answer.substr(end + 4);
}

}  // namespace voq
