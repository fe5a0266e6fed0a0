#pragma once
// The bytes of one log line: "dd.mm.yy hh:mm:ss : " then every text followed by a TAB, then
// CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "common/date_text.h"

namespace voq {

inline constexpr uint64_t kLogSizeLimit = 100000;  // bytes, before the line is written
inline constexpr std::string_view kLogRotationLine = "Stari logovi se nalaze u OLDUPDATE.LOG\r\n";

std::string BuildLogLine(const DateTime& when, const std::vector<std::string>& texts);

}  // namespace voq
