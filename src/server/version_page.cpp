/*
 * Reads the fixed-column version page into a VersionPage and compares versions by the numbers they
 * begin with.
 */
#include "server/version_page.h"

#include "common/text.h"

namespace voq {
namespace {

constexpr size_t kLabelWidth = 9;
constexpr size_t kValueWidth = 50;

}  // namespace

std::string PageValue(const LineReader& lines, size_t n) {
  std::string line = lines.Line(n);
  // A line of 9 characters or fewer holds at most its label, so its value is empty.
  if (line.size() <= kLabelWidth) return std::string();
  return Trim(std::string_view(line).substr(kLabelWidth, kValueWidth));
}

VersionPage ReadVersionPage(std::string_view text) {
  LineReader lines(text);
  return {PageValue(lines, 1), PageValue(lines, 2), PageValue(lines, 3), PageValue(lines, 4),
          PageValue(lines, 5), PageValue(lines, 7), PageValue(lines, 8)};
}

bool IsHigherVersion(std::string_view offered, std::string_view installed) {
  // Only the installed side is trimmed before it is read: "5.9" offered against " 5.10" compares
  // 5.9 with 5.1 and gives true.
  return ReadNumber(offered) > ReadNumber(Trim(installed));
}

bool IsSameVersion(std::string_view a, std::string_view b) {
  return !IsHigherVersion(a, b) && !IsHigherVersion(b, a);
}

}  // namespace voq
