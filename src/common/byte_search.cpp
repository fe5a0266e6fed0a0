/*
 * Finds the start offsets in a byte string at which three single-byte probes all match, and hands
 * each such candidate, lowest first, to a visit callback; the first start it accepts is returned,
 * otherwise kNotFound. On x86-64 the starts are screened in whole blocks with vector compares: 128
 * at a time with AVX2 when the processor has it, else 64 with SSE2. A block with any hit becomes a
 * bit mask that is visited bit by bit. Starts too near the end for a whole block fall to the next
 * smaller block size and finally to the byte-by-byte loop.
 */
#include "common/byte_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace voq {
namespace {

// What a search needs at hand: the bytes, the probes and the last start it may look at.
struct Scan {
  const unsigned char* b;
  Candidates pattern;
  size_t last_start;
  CandidateVisit visit;
  void* context;

  // probe.at is an offset inside the pattern, so for any start up to last_start the read stays
  // below start + length.
  bool Holds(const Probe& probe, size_t start) const { return b[start + probe.at] == probe.byte; }
};

size_t ScalarScan(const Scan& s, size_t i) {
  const Candidates& p = s.pattern;
  // Short-circuit order means the visit runs only after all three probes hold.
  for (; i <= s.last_start; ++i) {
    if (s.Holds(p.filter[0], i) && s.Holds(p.filter[1], i) && s.Holds(p.check, i) &&
        s.visit(s.context, i))
      return i;
  }
  return kNotFound;
}

// The candidates among the 64 starts from `base`, one bit each, handed on in order.
size_t VisitBits(const Scan& s, size_t base, uint64_t bits) {
  // bits &= bits - 1 clears the lowest set bit and __builtin_ctzll gives its index, so starts come
  // out lowest first; e.g. bits 0b1010 from base 64 visits 65, then 67.
  for (; bits != 0; bits &= bits - 1) {
    size_t start = base + static_cast<size_t>(__builtin_ctzll(bits));
    if (s.visit(s.context, start)) return start;
  }
  return kNotFound;
}

#if defined(__x86_64__)

// A block of starts i to i + 63 reads up to byte i + 63 + length - 1: inside the bytes while
// i + 63 <= last_start. Candidates are rare, so the blocks are first tested as a whole on the
// three probes, in a loop that keeps everything in registers; only a block that passes is
// looked at start by start.
bool HasWholeBlock(size_t i, size_t last_start, size_t block) {
  // The first test keeps last_start - (block - 1) from wrapping below zero. Example: with
  // last_start 100 and block 64, i 0 passes and i 64 fails (64 > 37), so starts 64 to 100 go to
  // the smaller scan.
  return last_start >= block - 1 && i <= last_start - (block - 1);
}

inline __m128i Equal16(const unsigned char* at, unsigned char byte) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                        _mm_set1_epi8(static_cast<char>(byte)));
}

// The first block of 64 starts from `i` on in which a start passes the probes, or the first
// start past the last whole block.
size_t Sse2NextBlock(const Scan& s, size_t i) {
  const Probe a = s.pattern.filter[0];
  const Probe z = s.pattern.filter[1];
  const Probe c = s.pattern.check;
  const __m128i va = _mm_set1_epi8(static_cast<char>(a.byte));
  const __m128i vz = _mm_set1_epi8(static_cast<char>(z.byte));
  const __m128i vc = _mm_set1_epi8(static_cast<char>(c.byte));
  const unsigned char* pa = s.b + a.at;
  const unsigned char* pz = s.b + z.at;
  const unsigned char* pc = s.b + c.at;
  // A lane is all ones only where the bytes at all three probe offsets match, since the three
  // compares are ANDed.
  auto filter = [&](size_t at) {
    __m128i x = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + at)), va);
    __m128i y = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pz + at)), vz);
    __m128i w = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pc + at)), vc);
    return _mm_and_si128(_mm_and_si128(x, y), w);
  };
  for (; HasWholeBlock(i, s.last_start, 64); i += 64) {
    __m128i any = _mm_or_si128(_mm_or_si128(filter(i), filter(i + 16)),
                               _mm_or_si128(filter(i + 32), filter(i + 48)));
    // Only whether any lane is set is tested here; Bits16 then works out which starts matched.
    if (_mm_movemask_epi8(any) != 0) return i;
  }
  return i;
}

// The candidate bits of the 16 starts at `at`.
inline uint64_t Bits16(const Scan& s, const unsigned char* at) {
  const Candidates& p = s.pattern;
  __m128i m = _mm_and_si128(_mm_and_si128(Equal16(at + p.filter[0].at, p.filter[0].byte),
                                          Equal16(at + p.filter[1].at, p.filter[1].byte)),
                            Equal16(at + p.check.at, p.check.byte));
  return static_cast<uint32_t>(_mm_movemask_epi8(m));
}

size_t Sse2Scan(const Scan& s, size_t i) {
  for (;;) {
    i = Sse2NextBlock(s, i);
    // The tail goes to the scalar loop from this same i, so no start is skipped or seen twice.
    if (!HasWholeBlock(i, s.last_start, 64)) return ScalarScan(s, i);
    const unsigned char* at = s.b + i;
    // Each 16-bit movemask group is shifted into place, so that bit k of the result stands for
    // start i + k, 0 to 63.
    uint64_t bits = Bits16(s, at) | Bits16(s, at + 16) << 16 | Bits16(s, at + 32) << 32 |
                    Bits16(s, at + 48) << 48;
    if (size_t found = VisitBits(s, i, bits); found != kNotFound) return found;
    i += 64;
  }
}

// The target attribute compiles these functions with AVX2 without enabling it for the whole file;
// they are reached only through BlockScan after HasAvx2.
[[gnu::target("avx2")]] inline __m256i Equal32(const unsigned char* at, unsigned char byte) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                           _mm256_set1_epi8(static_cast<char>(byte)));
}

[[gnu::target("avx2")]] inline __m256i Filter32(const unsigned char* a, const unsigned char* z,
                                                const unsigned char* c, __m256i va, __m256i vz,
                                                __m256i vc) {
  __m256i x = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)), va);
  __m256i y = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(z)), vz);
  __m256i w = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)), vc);
  return _mm256_and_si256(_mm256_and_si256(x, y), w);
}

// As Sse2NextBlock, with blocks of 128 starts.
[[gnu::target("avx2")]] size_t Avx2NextBlock(const Scan& s, size_t i) {
  const Probe a = s.pattern.filter[0];
  const Probe z = s.pattern.filter[1];
  const Probe c = s.pattern.check;
  const __m256i va = _mm256_set1_epi8(static_cast<char>(a.byte));
  const __m256i vz = _mm256_set1_epi8(static_cast<char>(z.byte));
  const __m256i vc = _mm256_set1_epi8(static_cast<char>(c.byte));
  const unsigned char* pa = s.b + a.at;
  const unsigned char* pz = s.b + z.at;
  const unsigned char* pc = s.b + c.at;
  for (; HasWholeBlock(i, s.last_start, 128); i += 128) {
    __m256i any = _mm256_or_si256(
        _mm256_or_si256(Filter32(pa + i, pz + i, pc + i, va, vz, vc),
                        Filter32(pa + i + 32, pz + i + 32, pc + i + 32, va, vz, vc)),
        _mm256_or_si256(Filter32(pa + i + 64, pz + i + 64, pc + i + 64, va, vz, vc),
                        Filter32(pa + i + 96, pz + i + 96, pc + i + 96, va, vz, vc)));
    // testz gives 1 when any is all zero, so a block is returned only when some lane matched.
    if (!_mm256_testz_si256(any, any)) return i;
  }
  return i;
}

[[gnu::target("avx2")]] inline uint64_t Bits32(const Scan& s, const unsigned char* at) {
  const Candidates& p = s.pattern;
  __m256i m = _mm256_and_si256(_mm256_and_si256(Equal32(at + p.filter[0].at, p.filter[0].byte),
                                                Equal32(at + p.filter[1].at, p.filter[1].byte)),
                               Equal32(at + p.check.at, p.check.byte));
  return static_cast<uint32_t>(_mm256_movemask_epi8(m));
}

[[gnu::target("avx2")]] size_t Avx2Scan(const Scan& s, size_t i) {
  for (;;) {
    i = Avx2NextBlock(s, i);
    // A tail shorter than 128 starts may still hold whole 64-start blocks, so it goes to the SSE2
    // scan rather than the scalar one.
    if (!HasWholeBlock(i, s.last_start, 128)) return Sse2Scan(s, i);
    const unsigned char* at = s.b + i;
    // The 128 starts are split into two 64-bit masks, and the low half is visited first, which
    // keeps the order ascending.
    uint64_t low = Bits32(s, at) | Bits32(s, at + 32) << 32;
    if (size_t found = VisitBits(s, i, low); found != kNotFound) return found;
    uint64_t high = Bits32(s, at + 64) | Bits32(s, at + 96) << 32;
    if (size_t found = VisitBits(s, i + 64, high); found != kNotFound) return found;
    i += 128;
  }
}

bool HasAvx2() {
  // The result is computed once, on the first call; __builtin_cpu_init fills the processor data
  // that __builtin_cpu_supports reads.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

size_t BlockScan(const Scan& s, size_t from) {
  return HasAvx2() ? Avx2Scan(s, from) : Sse2Scan(s, from);
}

#else

size_t BlockScan(const Scan& s, size_t from) { return ScalarScan(s, from); }

#endif

}  // namespace

size_t VisitCandidates(std::string_view bytes, const Candidates& pattern, size_t from,
                       size_t last_start, CandidateVisit visit, void* context) {
  if (pattern.length == 0 || bytes.size() < pattern.length) return kNotFound;
  // Example: 10 bytes and a pattern of 3 give a last start of 7, and any larger caller value is
  // cut to that.
  last_start = std::min(last_start, bytes.size() - pattern.length);
  if (from > last_start) return kNotFound;
  return BlockScan(Scan{reinterpret_cast<const unsigned char*>(bytes.data()), pattern, last_start,
                        visit, context},
                   from);
}

size_t FindWord(std::string_view bytes, std::string_view word, size_t from, size_t last_start) {
  if (word.empty()) return kNotFound;
  auto probe = [&](size_t at) { return Probe{static_cast<unsigned char>(word[at]), at}; };
  // Example: for "abcd" the filter probes are 'a' at 0 and 'd' at 3, and the check is 'c' at 2;
  // for a one-byte word all three probes are that byte at 0.
  Candidates pattern{word.size(), {probe(0), probe(word.size() - 1)}, probe(word.size() / 2)};
  return VisitCandidates(bytes, pattern, from, last_start, [&](size_t start) {
    // The probes only screen candidates; this compare of the whole word decides the match.
    return std::memcmp(bytes.data() + start, word.data(), word.size()) == 0;
  });
}

}  // namespace voq
