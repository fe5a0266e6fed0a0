#pragma once
// Searching bytes for a word at memory speed. Starts whose first, middle and last bytes are
// the word's are found a block at a time (SSE2, or AVX2 where the processor has it) and only
// those are compared whole. The C library's memchr and the standard library's find built on
// it are not enough here: under Wine the program gets Wine's own byte-at-a-time memchr.
#include <cstddef>
#include <string_view>

namespace voq {

inline constexpr size_t kNotFound = std::string_view::npos;

// The first index at or after `from`, and at or before `last_start`, at which `word` begins
// with all its bytes inside `bytes`; kNotFound when there is none or `word` is empty.
size_t FindWord(std::string_view bytes, std::string_view word, size_t from = 0,
                size_t last_start = kNotFound);

// The block search itself, for a caller that looks for several words at once. A start is a
// candidate when the three probes hold there; all three are tested on whole blocks of starts
// at a time. (With two, a start that passes them is common enough in text, one block in
// twenty, that leaving the block loop for it costs more than the third test.) The starts
// from `from` to `last_start` (with `length` bytes from each inside `bytes`) that are
// candidates are handed to `visit` in increasing order until it returns true; the result is
// that start, or kNotFound.
struct Probe {
  unsigned char byte;
  size_t at;  // from the start, below the length
};
struct Candidates {
  size_t length;
  Probe filter[2];
  Probe check;
};
using CandidateVisit = bool (*)(void* context, size_t start);
size_t VisitCandidates(std::string_view bytes, const Candidates& pattern, size_t from,
                       size_t last_start, CandidateVisit visit, void* context);

template <typename Visit>
size_t VisitCandidates(std::string_view bytes, const Candidates& pattern, size_t from,
                       size_t last_start, Visit visit) {
  return VisitCandidates(
      bytes, pattern, from, last_start,
      [](void* context, size_t start) { return (*static_cast<Visit*>(context))(start); }, &visit);
}

}  // namespace voq
