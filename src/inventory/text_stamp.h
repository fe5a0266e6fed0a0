#pragma once
// Text stamps: the version stamp that the maker's programs without a version resource carry
// among their own bytes. The program text stands between the first two program markers, and
// up to two sub-versions each between a pair of sub-version markers.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace voq {

struct TextStamp {
  std::string program;       // "Program": the program text, sub-versions spliced in
  std::string main_version;  // "Gl.ver": taken before the splices
  std::string sub1;          // "Ver(1)": without "(", ".", ")" and "-"
  std::string sub2;          // "Ver(2)": the same
};

// The bytes that stand between the markers of a file: the program text's between the first
// program marker and the next one that begins at least one byte after it (absent when there is
// no such pair), sub-version 1's between the first two sub-version markers and sub-version 2's
// between the next two (empty when the file has no such pair).
struct StampTexts {
  std::optional<std::string_view> program;
  std::string_view sub1;
  std::string_view sub2;
};

// The stamp that these texts make: the program text trimmed, cut after its last digit, the
// main version taken from it and the sub-versions spliced in.
TextStamp StampFromTexts(const StampTexts& texts);

// Parses the stamp in the bytes of one whole file. `pending` (may be empty) runs where the
// scan lets the window process its pending messages: before and after the search for the
// first program marker and after the search for the first sub-version marker.
TextStamp ParseTextStamp(std::string_view bytes, const std::function<void()>& pending = {});

// A file carries a text stamp when its program text is not empty (blank bytes only count as
// empty).
bool HasTextStamp(const TextStamp& stamp);

// The text up to and including its last decimal digit, closed with ")"; ")" alone when it
// holds no digit.
std::string CISTISTRING(std::string_view cText);

// The first position from `nFrom` to `nTo` (counted from 1, both included; defaults 1 and the
// length of `cText`) at which `cText` holds all of `cNeedle`, or 0.
size_t WAT(std::string_view cNeedle, std::string_view cText, std::optional<long long> nFrom = {},
           std::optional<long long> nTo = {});

// What VERCHECK reads from a file of these bytes: the 7 bytes after the first occurrence of
// `word` that a one-pass reader finds when it never looks again at the bytes it has consumed
// for a failed comparison; each read ends before its first zero byte. "" when none is found.
std::string VerCheckBytes(std::string_view file_bytes, std::string_view word);

}  // namespace voq
