/*
 * Checks the exact bytes BuildLogLine makes for a fixed time: a 20-byte "dd.mm.yy hh:mm:ss : "
 * prefix, each text followed by a TAB, then CR LF. An empty list therefore gets no TAB, while one
 * empty text gets one.
 */
#include "shell/log_line.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

const DateTime kWhen{2016, 6, 14, 9, 5, 7};

TEST(LogLine, Bytes) {
  struct Case {
    std::vector<std::string> texts;
    std::string line;
  } cases[] = {
      {{"Start programa"}, "14.06.16 09:05:07 : Start programa\t\r\n"},
      {{"A", "B"}, "14.06.16 09:05:07 : A\tB\t\r\n"},
      {{}, "14.06.16 09:05:07 : \r\n"},
      {{""}, "14.06.16 09:05:07 : \t\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildLogLine(kWhen, c.texts), c.line);
  // 20 prefix bytes + 14 letters + TAB + CR + LF = 37, the line size the file tests rely on.
  EXPECT_EQ(BuildLogLine(kWhen, {"Start programa"}).size(), 37u);
}

TEST(LogLine, RotationLineIs40Bytes) { EXPECT_EQ(kLogRotationLine.size(), 40u); }

}  // namespace
}  // namespace voq
