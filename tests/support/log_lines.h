#pragma once
// Reading "update.log" back: each line is "dd.mm.yy hh:mm:ss : " (20 bytes), the text, a TAB
// and CR LF.
#include <string>
#include <vector>

#include "platform/file.h"

namespace voq::test {

// The texts of the log's lines in order, without their time and their TAB; a line of another
// shape (the rotation line) is left out.
inline std::vector<std::string> LogTexts(const std::string& log) {
  std::vector<std::string> texts;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find("\r\n", pos);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(pos, end - pos);
    if (line.size() > 20 && line.compare(17, 3, " : ") == 0 && line.back() == '\t') {
      texts.push_back(line.substr(20, line.size() - 21));
    }
    pos = end + 2;
  }
  return texts;
}

// The same of a log file in the current folder ("" when there is none).
inline std::vector<std::string> LogFileTexts(const std::string& file = "update.log") {
  return LogTexts(ReadFileBytes(file).value_or(""));
}

}  // namespace voq::test
