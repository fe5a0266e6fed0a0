#include "server/answer_scan.h"

#include "common/text.h"

namespace voq {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

}  // namespace

std::string_view AnswerScanner::Feed(std::string_view bytes) {
  received_ += bytes.size();
  if (header_done_) {
    ScanBody(bytes);
    return bytes;
  }
  if (head_too_large_) return {};
  // Only the last three bytes kept so far can start the end of the header block.
  size_t from = head_.size() < 3 ? 0 : head_.size() - 3;
  head_.append(bytes);
  size_t end = head_.find(kHeaderEnd, from);
  if (end == std::string::npos) {
    if (head_.size() > kMaxHeaderBlock) {
      head_too_large_ = true;
      head_.clear();
      head_.shrink_to_fit();
    }
    return {};
  }
  first_body_ = head_.substr(end + kHeaderEnd.size());
  head_.resize(end + 2);  // the header lines, each with its CR LF
  TakeHeaderBlock();
  ScanBody(first_body_);
  return first_body_;
}

void AnswerScanner::TakeHeaderBlock() {
  header_done_ = true;
  content_length_ = FindContentLength(head_);
}

void AnswerScanner::ScanBody(std::string_view body) {
  if (body.empty()) return;
  body_size_ += body.size();
  if (not_found_) return;
  constexpr size_t keep = kNotFoundText.size() - 1;
  std::string seam = tail_;
  seam.append(body.substr(0, std::min(body.size(), keep)));
  if (seam.find(kNotFoundText) != std::string::npos ||
      body.find(kNotFoundText) != std::string_view::npos) {
    not_found_ = true;
    return;
  }
  if (body.size() >= keep) {
    tail_.assign(body.substr(body.size() - keep));
  } else {
    tail_.append(body);
    if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
  }
}

std::optional<uint64_t> FindContentLength(std::string_view block) {
  constexpr std::string_view kName = "content-length:";
  size_t pos = 0;
  while (pos < block.size()) {
    size_t eol = block.find("\r\n", pos);
    if (eol == std::string_view::npos) eol = block.size();
    std::string_view line = block.substr(pos, eol - pos);
    pos = eol + 2;
    if (line.size() < kName.size() || !EqualsNoCase(line.substr(0, kName.size()), kName)) continue;
    std::string_view value = line.substr(kName.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    uint64_t n = 0;
    size_t digits = 0;
    for (; digits < value.size() && value[digits] >= '0' && value[digits] <= '9'; ++digits) {
      if (n > (UINT64_MAX - 9) / 10) return UINT64_MAX;  // beyond any limit
      n = n * 10 + static_cast<uint64_t>(value[digits] - '0');
    }
    if (digits > 0) return n;
  }
  return std::nullopt;
}

DownloadVerdict JudgeDownload(const AnswerScanner& scan, bool complete) {
  if (scan.Empty()) return complete ? DownloadVerdict::kStored : DownloadVerdict::kFailed;
  if (!scan.HeaderComplete()) return DownloadVerdict::kFailed;
  if (scan.NotFound()) return DownloadVerdict::kNotFound;
  if (!complete || scan.BodySize() > kMaxDownloadBody) return DownloadVerdict::kFailed;
  auto announced = scan.ContentLength();
  if (announced && scan.BodySize() < *announced) return DownloadVerdict::kFailed;
  return DownloadVerdict::kStored;
}

std::string_view BodyOf(std::string_view answer) {
  size_t end = answer.find(kHeaderEnd);
  return end == std::string_view::npos ? std::string_view{} : answer.substr(end + 4);
}

}  // namespace voq
