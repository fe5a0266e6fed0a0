// Server answers of any shape, handed over in blocks of any size: the streamed body must be
// the body of the whole answer, and nothing may read outside the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/answer_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t block = 1 + data[0] % 64;
  std::string_view answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  voq::AnswerScanner scan;
  std::string body;
  for (size_t at = 0; at < answer.size(); at += block) body += scan.Feed(answer.substr(at, block));
  std::string_view whole = voq::BodyOf(answer);
  if (scan.HeaderComplete() && body != whole) std::abort();
  if (scan.HeaderComplete() &&
      scan.NotFound() != (whole.find(voq::kNotFoundText) != std::string_view::npos))
    std::abort();
  voq::FindContentLength(answer);
  voq::JudgeDownload(scan, true);
  voq::JudgeDownload(scan, false);
  return 0;
}
