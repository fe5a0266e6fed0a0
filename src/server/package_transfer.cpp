/*
 * The text rules of a package transfer: the size announced in the first bytes of the answer, and
 * the caption shown while the file downloads.
 */
#include "server/package_transfer.h"

#include <algorithm>
#include <cmath>

#include "common/line_reader.h"
#include "common/text.h"

namespace voq {

double AnnouncedSize(std::string_view first_bytes) {
  constexpr std::string_view kName = "Content-Length:";
  LineReader lines(first_bytes);
  double size = 0;
  for (size_t n = 1; n <= lines.Count(); ++n) {
    std::string line = lines.Line(n);
    // Each matching line overwrites size, so the last one wins; at most 20 characters after the
    // name are read.
    if (line.compare(0, kName.size(), kName) == 0) size = ReadNumber(line.substr(kName.size(), 20));
  }
  return size;
}

std::string ProgressCaption(std::string_view name, double percent) {
  // With no "/", rfind gives npos and adding 1 wraps to 0, so the whole name is kept; with no ".",
  // substr(0, npos) keeps the whole file.
  std::string_view file = name.substr(name.rfind('/') + 1);
  file = file.substr(0, file.rfind('.'));
  // The transfer's percentages lie from 0 to 100; anything else shows the nearer end.
  const int whole = static_cast<int>(std::trunc(std::clamp(percent, 0.0, 100.0)));
  return "Preuzimam:" + std::string(file) + ".zip " + std::to_string(whole) + " %";
}

}  // namespace voq
