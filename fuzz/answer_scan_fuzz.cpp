// Server answers of any shape, handed over in blocks of any size: the streamed body must be
// the body of the whole answer, a verdict once settled must be the final one, only a whole
// 2xx answer may be stored, and nothing may read outside the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/answer_scan.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckVerdicts(const voq::AnswerScanner& scan) {
  auto closed = voq::JudgeDownload(scan, true);
  auto cut = voq::JudgeDownload(scan, false);
  Check(!voq::IsStored(cut));
  if (auto settled = scan.Settled()) Check(closed == *settled && cut == *settled);
  if (voq::IsStored(closed)) {
    auto status = scan.Head().status;
    Check(status && *status >= 200 && *status <= 299 && !scan.NotFound());
    auto announced = scan.ContentLength();
    Check(!announced || *announced == scan.BodySize());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t block = 1 + data[0] % 64;
  std::string_view answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  voq::AnswerScanner scan;
  voq::AnswerScanner bare = voq::AnswerScanner::BareBody({200, data[0]});
  std::string body, bare_body;
  for (size_t at = 0; at < answer.size(); at += block) {
    body += scan.Feed(answer.substr(at, block));
    bare_body += bare.Feed(answer.substr(at, block));
  }
  std::string_view whole = voq::BodyOf(answer);
  if (scan.HeaderComplete()) {
    Check(body == whole);
    const bool package = whole.starts_with(voq::kZipLocalHeaderSignature);
    Check(scan.ZipArchive() == package);
    Check(scan.NotFound() ==
          (!package && whole.find(voq::kNotFoundText) != std::string_view::npos));
  }
  Check(bare_body == answer);
  voq::FindContentLength(answer);
  voq::ParseAnswerHead(answer);
  CheckVerdicts(scan);
  CheckVerdicts(bare);
  return 0;
}
