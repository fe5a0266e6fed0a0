#include "inventory/stamp_markers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// Both words begin with "P" and end with "A"; a byte pair that matches both ends is a
// candidate for either word. Comparing whole blocks of both ends at once is what keeps the
// search at the speed of a plain memchr pass.
constexpr unsigned char kFirstByte = 'P';
constexpr unsigned char kLastByte = 'A';
constexpr size_t kBlock = 16;
using Block = unsigned char __attribute__((vector_size(kBlock)));

Block Load(const unsigned char* at) {
  Block b;
  std::memcpy(&b, at, kBlock);
  return b;
}

// Lane index (0 to 15) of the first lane that is set, or kBlock when none is.
size_t FirstSetLane(Block hits) {
  uint64_t low;
  uint64_t high;
  std::memcpy(&low, &hits, 8);
  std::memcpy(&high, reinterpret_cast<const char*>(&hits) + 8, 8);
  if (low) return static_cast<size_t>(__builtin_ctzll(low)) / 8;
  if (high) return 8 + static_cast<size_t>(__builtin_ctzll(high)) / 8;
  return kBlock;
}

Block CandidatesAt(const unsigned char* at) {
  const Block first = Block{} + kFirstByte;
  const Block last = Block{} + kLastByte;
  return (Block)(Load(at) == first) & (Block)(Load(at + 9) == last);
}

// The first candidate start in [from, last]; every start up to `last` has its ten bytes inside
// `b`. kNoMarker when there is none.
size_t NextCandidate(const unsigned char* b, size_t from, size_t last) {
  size_t i = from;
  // Four blocks at a time: the starts i to i + 63 read bytes up to i + 63 + 9, inside `b`.
  while (last >= 63 && i <= last - 63) {
    Block any = CandidatesAt(b + i) | CandidatesAt(b + i + 16) | CandidatesAt(b + i + 32) |
                CandidatesAt(b + i + 48);
    if (FirstSetLane(any) != kBlock) break;
    i += 4 * kBlock;
  }
  while (last >= kBlock - 1 && i <= last - (kBlock - 1)) {
    size_t lane = FirstSetLane(CandidatesAt(b + i));
    if (lane != kBlock) return i + lane;
    i += kBlock;
  }
  for (; i <= last; ++i) {
    if (b[i] == kFirstByte && b[i + 9] == kLastByte) return i;
  }
  return kNoMarker;
}

// The last start index at which a whole marker fits, or kNoMarker when none fits.
size_t LastFit(std::string_view bytes) {
  return bytes.size() < kMarkerLength ? kNoMarker : bytes.size() - kMarkerLength;
}

}  // namespace

std::string_view MarkerWord(Marker marker) {
  const Words& w = TheWords();
  return marker == Marker::kProgram ? std::string_view(w.program, kMarkerLength)
                                    : std::string_view(w.sub_version, kMarkerLength);
}

size_t FindMarker(std::string_view bytes, Marker marker, size_t from, size_t last_start) {
  size_t last = LastFit(bytes);
  if (last == kNoMarker) return kNoMarker;
  last = std::min(last, last_start);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string_view word = MarkerWord(marker);
  for (size_t i = from; i <= last; ++i) {
    i = NextCandidate(b, i, last);
    if (i == kNoMarker) break;
    if (std::memcmp(b + i, word.data(), kMarkerLength) == 0) return i;
  }
  return kNoMarker;
}

FirstMarkers FindFirstMarkers(std::string_view bytes) {
  FirstMarkers first;
  size_t last = LastFit(bytes);
  if (last == kNoMarker) return first;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string_view program = MarkerWord(Marker::kProgram);
  std::string_view sub_version = MarkerWord(Marker::kSubVersion);
  for (size_t i = 0; i <= last; ++i) {
    i = NextCandidate(b, i, last);
    if (i == kNoMarker) break;
    if (first.program == kNoMarker && std::memcmp(b + i, program.data(), kMarkerLength) == 0) {
      first.program = i;
    } else if (first.sub_version == kNoMarker &&
               std::memcmp(b + i, sub_version.data(), kMarkerLength) == 0) {
      first.sub_version = i;
    }
    if (first.program != kNoMarker && first.sub_version != kNoMarker) break;
  }
  return first;
}

}  // namespace voq
