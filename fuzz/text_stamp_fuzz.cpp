// The text-stamp parse, the block reader beside it, VERCHECK's reading, WAT, the definition-file
// stamp and the resource-directory check over arbitrary bytes. Beside not crashing, the fast
// marker search must agree with a plain search, the block reader with the parse of the whole
// file for any block size and text limit, and the definition stamp with the line
// reader run over the whole text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/line_reader.h"
#include "common/text.h"
#include "common/whole_file_text.h"
#include "inventory/definition_stamp.h"
#include "inventory/pe_resources.h"
#include "inventory/stamp_markers.h"
#include "inventory/text_stamp.h"
#include "inventory/text_stamp_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckMarkers(std::string_view bytes) {
  std::string_view program = voq::MarkerWord(voq::Marker::kProgram);
  std::string_view sub_version = voq::MarkerWord(voq::Marker::kSubVersion);
  voq::FirstMarkers first = voq::FindFirstMarkers(bytes);
  Check(first.program == bytes.find(program));
  Check(first.sub_version == bytes.find(sub_version));
  size_t from = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (bytes.size() + 1);
  Check(voq::FindMarker(bytes, voq::Marker::kSubVersion, from) == bytes.find(sub_version, from));
}

void CheckStamp(std::string_view bytes) {
  voq::TextStamp stamp = voq::ParseTextStamp(bytes);
  if (!voq::HasTextStamp(stamp)) {
    Check(stamp.program.empty() && stamp.main_version.empty() && stamp.sub1.empty() &&
          stamp.sub2.empty());
  }
  for (char c : stamp.sub1 + stamp.sub2) Check(c != '(' && c != ')' && c != '.' && c != '-');
  Check(stamp.sub2.size() <= 2000);
}

bool Same(const voq::TextStamp& a, const voq::TextStamp& b) {
  return a.program == b.program && a.main_version == b.main_version && a.sub1 == b.sub1 &&
         a.sub2 == b.sub2;
}

// The bytes as a file, read in blocks of `block` bytes by a reader that holds texts of up to
// `limit` bytes: the same stamp as the whole file's text gives (or none, for a text over the
// limit).
void CheckReader(std::string_view bytes, size_t block, size_t limit) {
  voq::TextStampReader reader(block, limit);
  size_t taken = 0;
  while (!reader.Decided()) {
    std::span<char> space = reader.Space();
    size_t got = std::min(space.size(), bytes.size() - taken);
    std::copy_n(bytes.data() + taken, got, space.data());
    taken += got;
    reader.Take(got);
    if (got < space.size()) break;
  }
  std::optional<voq::TextStamp> stamp = reader.Stamp();
  voq::TextStamp whole = voq::ParseTextStamp(voq::WithoutEndByte(bytes));
  if (stamp) {
    Check(Same(*stamp, whole));
  } else {
    Check(limit < bytes.size());
  }
  if (limit >= bytes.size()) Check(stamp.has_value());
}

void CheckDefinition(std::string_view bytes) {
  std::string line = voq::LineReader(bytes).Line(1);
  Check(voq::DefinitionStamp(bytes) == voq::Trim(std::string_view(line).substr(9)));
}

void CheckWat(std::string_view bytes) {
  if (bytes.size() < 3) return;
  std::string_view needle = bytes.substr(1, static_cast<unsigned char>(bytes[0]) % 4);
  std::string_view text = bytes.substr(1 + needle.size());
  size_t plain = text.find(needle);
  Check(voq::WAT(needle, text) == (plain == std::string_view::npos ? 0 : plain + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckMarkers(bytes);
  CheckStamp(bytes);
  size_t block = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes.back()) % 23;
  CheckReader(bytes, block, bytes.size());
  CheckReader(bytes, 1 + block * 7, size % 41);
  CheckDefinition(bytes);
  CheckWat(bytes);
  voq::VerCheckBytes(bytes, bytes.substr(0, size % 5));
  voq::CheckVersionResource(voq::MemoryRanges(bytes));
  return 0;
}
