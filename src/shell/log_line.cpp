/*
 * Every text, the last one included, is followed by a TAB, so {"a", "b"} ends in "a\tb\t\r\n".
 */
#include "shell/log_line.h"

namespace voq {

std::string BuildLogLine(const DateTime& when, const std::vector<std::string>& texts) {
  std::string line = DateText(when) + " " + TimeText(when) + " : ";
  for (const std::string& t : texts) {
    line += t;
    line += '\t';
  }
  line += "\r\n";
  return line;
}

}  // namespace voq
