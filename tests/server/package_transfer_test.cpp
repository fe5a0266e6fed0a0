/*
 * Checks AnnouncedSize, which takes the last exact-case "Content-Length:" line found anywhere in
 * the bytes, and ProgressCaption, which builds the download caption from a name and a percent.
 */
#include "server/package_transfer.h"

#include <gtest/gtest.h>

#include <string>

namespace voq {
namespace {

// Characters 16 to 35 of the line are read as a number, where an unreadable number gives 0. In
// "Content-Length: " plus 23 digits, those twenty characters are the blank and the first 19
// digits, 1234567890123456789.
TEST(PackageTransfer, SizeFromTheFirstBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    double size;
  } cases[] = {
      {"a header block", "HTTP/1.0 200 OK\r\nServer: x\r\nContent-Length: 1234\r\n\r\nPK\x03\x04",
       1234},
      {"no such line", "HTTP/1.0 200 OK\r\nContent-Type: x\r\n\r\nbody", 0},
      {"the name in another case does not count", "HTTP/1.0 200 OK\r\ncontent-length: 5\r\n\r\n",
       0},
      {"without the blank", "Content-Length:77\r\n", 77},
      {"the last line counts", "Content-Length: 5\r\nContent-Length: 9\r\n\r\n", 9},
      {"in the body as well", "HTTP/1.0 200 OK\r\n\r\nContent-Length: 42\r\n", 42},
      {"a line without CR LF at the end", "HTTP/1.0 200 OK\r\nContent-Length: 64", 64},
      {"characters 16 to 35 only", "Content-Length: 12345678901234567890123\r\n",
       1234567890123456789.0},
      {"not a number", "Content-Length: abc\r\n", 0},
      {"a decimal point", "Content-Length: 10.5\r\n", 10.5},
      {"a sign", "Content-Length: -7\r\n", -7},
      {"a line wrapped at 79 columns starts a new line",
       std::string(79, 'x') + "Content-Length: 3\r\n", 3},
      {"a lone LF is no line end", "X: y\nContent-Length: 3\r\n", 0},
      {"nothing", "", 0},
  };
  // A line ends at CR LF or after 79 characters, so text 79 columns in starts a new line, while a
  // lone LF does not end one.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AnnouncedSize(c.bytes), c.size) << c.what;
}

// The caption is "Preuzimam:" followed by the part of the name after the last "/". ".zip" is added
// when the name lacks it, and the percent is cut to a whole number and held between 0 and 100.
TEST(PackageTransfer, ProgressCaption) {
  struct Case {
    const char* name;
    double percent;
    const char* caption;
  } cases[] = {
      {"UPDATE.zip", 0.05, "Preuzimam:UPDATE.zip 0 %"},
      {"UPDATE.zip", 51.25, "Preuzimam:UPDATE.zip 51 %"},
      {"FIN.EXE.zip", 99.99, "Preuzimam:FIN.EXE.zip 99 %"},
      {"a/b/PLACE.zip", 100, "Preuzimam:PLACE.zip 100 %"},
      {"NOVO", 7, "Preuzimam:NOVO.zip 7 %"},
      {"", 1, "Preuzimam:.zip 1 %"},
      {"x.zip", -3, "Preuzimam:x.zip 0 %"},
      {"x.zip", 1e300, "Preuzimam:x.zip 100 %"},
  };
  // 99.99 gives 99, so the fraction is dropped and not rounded, and -3 gives 0 while 1e300 gives
  // 100.
  for (const auto& c : cases) EXPECT_EQ(ProgressCaption(c.name, c.percent), c.caption) << c.name;
}

}  // namespace
}  // namespace voq
