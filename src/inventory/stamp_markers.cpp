#include "inventory/stamp_markers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// Both words begin with "P" and end with "A"; a start whose first and tenth bytes match is a
// candidate for either word. Comparing both ends of whole blocks at once keeps the search at
// the speed of a plain memchr pass; AVX2 is used where the processor has it.
constexpr unsigned char kFirstByte = 'P';
constexpr unsigned char kLastByte = 'A';

size_t ScalarCandidate(const unsigned char* b, size_t i, size_t last) {
  for (; i <= last; ++i) {
    if (b[i] == kFirstByte && b[i + 9] == kLastByte) return i;
  }
  return kNoMarker;
}

#if defined(__x86_64__)

// Candidate bits of the 16 starts at `at`.
inline uint32_t Candidates16(const unsigned char* at, __m128i first, __m128i last) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 9));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(z, last))));
}

// Every start up to `last` has its ten bytes inside the buffer, so a block of starts i to
// i + 63 reads no further than i + 72.
size_t Sse2Candidate(const unsigned char* b, size_t i, size_t last) {
  const __m128i first = _mm_set1_epi8(static_cast<char>(kFirstByte));
  const __m128i final = _mm_set1_epi8(static_cast<char>(kLastByte));
  for (; last >= 63 && i <= last - 63; i += 64) {
    uint64_t bits = Candidates16(b + i, first, final) |
                    uint64_t{Candidates16(b + i + 16, first, final)} << 16 |
                    uint64_t{Candidates16(b + i + 32, first, final)} << 32 |
                    uint64_t{Candidates16(b + i + 48, first, final)} << 48;
    if (bits) return i + static_cast<size_t>(__builtin_ctzll(bits));
  }
  return ScalarCandidate(b, i, last);
}

[[gnu::target("avx2")]] inline uint64_t Candidates32(const unsigned char* at, __m256i first,
                                                     __m256i last) {
  __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 9));
  return static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(z, last))));
}

[[gnu::target("avx2")]] size_t Avx2Candidate(const unsigned char* b, size_t i, size_t last) {
  const __m256i first = _mm256_set1_epi8(static_cast<char>(kFirstByte));
  const __m256i final = _mm256_set1_epi8(static_cast<char>(kLastByte));
  for (; last >= 127 && i <= last - 127; i += 128) {
    uint64_t low = Candidates32(b + i, first, final) | Candidates32(b + i + 32, first, final) << 32;
    uint64_t high = Candidates32(b + i + 64, first, final) | Candidates32(b + i + 96, first, final)
                                                                 << 32;
    if (low) return i + static_cast<size_t>(__builtin_ctzll(low));
    if (high) return i + 64 + static_cast<size_t>(__builtin_ctzll(high));
  }
  return Sse2Candidate(b, i, last);
}

bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

size_t NextCandidate(const unsigned char* b, size_t from, size_t last) {
  return HasAvx2() ? Avx2Candidate(b, from, last) : Sse2Candidate(b, from, last);
}

#else

size_t NextCandidate(const unsigned char* b, size_t from, size_t last) {
  return ScalarCandidate(b, from, last);
}

#endif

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
