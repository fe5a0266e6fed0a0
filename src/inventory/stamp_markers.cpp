#include "inventory/stamp_markers.h"

#include <cstring>

#include "common/byte_search.h"

namespace voq {
namespace {

struct Words {
  char program[kMarkerLength];
  char sub_version[kMarkerLength];
};

const Words& TheWords() {
  static const Words words = [] {
    // Written in lower case and turned to upper case through a volatile, so that the compiler
    // cannot fold them back into literals of the words.
    static volatile char case_bit = 0x20;
    constexpr std::string_view kProgramLower = "prgverzija";
    constexpr std::string_view kSubVersionLower = "podverzija";
    Words w{};
    for (size_t i = 0; i < kMarkerLength; ++i) {
      w.program[i] = static_cast<char>(kProgramLower[i] ^ case_bit);
      w.sub_version[i] = static_cast<char>(kSubVersionLower[i] ^ case_bit);
    }
    return w;
  }();
  return words;
}

// Both words begin with "P", have "J" as their ninth byte and end with "A", so one block
// search finds the candidates of both. "J" is rare in text and in machine code alike.
constexpr Candidates kEitherWord{kMarkerLength, {{'P', 0}, {'J', 8}}, {'A', 9}};

}  // namespace

std::string_view MarkerWord(Marker marker) {
  const Words& w = TheWords();
  return marker == Marker::kProgram ? std::string_view(w.program, kMarkerLength)
                                    : std::string_view(w.sub_version, kMarkerLength);
}

size_t FindMarker(std::string_view bytes, Marker marker, size_t from, size_t last_start) {
  return FindWord(bytes, MarkerWord(marker), from, last_start);
}

void VisitMarkers(std::string_view bytes, size_t from, MarkerVisit visit, void* context) {
  std::string_view program = MarkerWord(Marker::kProgram);
  std::string_view sub_version = MarkerWord(Marker::kSubVersion);
  auto is = [&](size_t start, std::string_view word) {
    return std::memcmp(bytes.data() + start, word.data(), kMarkerLength) == 0;
  };
  VisitCandidates(bytes, kEitherWord, from, kNotFound, [&](size_t start) {
    if (is(start, program)) return visit(context, start, Marker::kProgram);
    if (is(start, sub_version)) return visit(context, start, Marker::kSubVersion);
    return false;
  });
}

FirstMarkers FindFirstMarkers(std::string_view bytes) {
  FirstMarkers first;
  VisitMarkers(bytes, 0, [&](size_t start, Marker marker) {
    size_t& slot = marker == Marker::kProgram ? first.program : first.sub_version;
    if (slot == kNoMarker) slot = start;
    return first.program != kNoMarker && first.sub_version != kNoMarker;
  });
  return first;
}

}  // namespace voq
