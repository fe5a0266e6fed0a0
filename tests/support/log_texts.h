#pragma once
// The texts of the log lines in "update.log": what follows "dd.mm.yy hh:mm:ss : ", without
// the TAB and CR LF that end each line.
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"

namespace voq::test {

inline std::vector<std::string> LogTextsOf(const std::string& log) {
  constexpr size_t kStampWidth = 20;  // "dd.mm.yy hh:mm:ss : "
  std::vector<std::string> texts;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find("\r\n", pos);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(pos, end - pos);
    if (line.size() > kStampWidth && line.back() == '\t')
      texts.push_back(line.substr(kStampWidth, line.size() - kStampWidth - 1));
    pos = end + 2;
  }
  return texts;
}

inline std::vector<std::string> LogTexts(const std::string& file = "update.log") {
  return LogTextsOf(ReadFileBytes(file).value_or(""));
}

}  // namespace voq::test
