#pragma once
// The version page the server keeps for every update path: a text whose line n carries its
// value from column 10 on (a nine-character label before it is not read).
#include <string>
#include <string_view>

#include "common/line_reader.h"

namespace voq {

struct VersionPage {
  std::string program;       // line 1
  std::string description;   // line 2
  std::string main_version;  // line 3, the one that decides
  std::string sub1;          // line 4
  std::string sub2;          // line 5
  std::string time;          // line 7 (line 6 is not read)
  std::string date;          // line 8
};

// Columns 10 to 59 of line n as the line reader gives it, trimmed; "" for a line the page
// does not have.
std::string PageValue(const LineReader& lines, size_t n);

VersionPage ReadVersionPage(std::string_view text);

// Versions compare as the numbers they begin with: 5.10 equals 5.1 and is lower than 5.9.
bool IsHigherVersion(std::string_view offered, std::string_view installed);
// Two versions that compare equal by the same rule (5.10 and 5.1).
bool IsSameVersion(std::string_view a, std::string_view b);

}  // namespace voq
