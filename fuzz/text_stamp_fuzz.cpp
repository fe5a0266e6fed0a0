// The text-stamp parse, the marker search, VERCHECK's reading, WAT, the definition-file
// stamp and the resource-directory check over arbitrary bytes. Beside not crashing, the fast
// marker search must agree with a plain search, and the definition stamp with the line
// reader run over the whole text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/line_reader.h"
#include "common/text.h"
#include "inventory/definition_stamp.h"
#include "inventory/pe_resources.h"
#include "inventory/stamp_markers.h"
#include "inventory/text_stamp.h"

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
  CheckDefinition(bytes);
  CheckWat(bytes);
  voq::VerCheckBytes(bytes, bytes.substr(0, size % 5));
  voq::CheckVersionResource(voq::MemoryRanges(bytes));
  return 0;
}
