/*
 * Checks the whole-text stamp parse and its helpers against fixed expectations. The worked cases
 * are shared with the block reader's tests, so both parses are held to the same stamps. The marker
 * search is compared with std::string_view::find at many offsets. The helpers are pinned down case
 * by case: CISTISTRING's cut after the last digit, WAT's 1-based positions, and VerCheckBytes'
 * single forward read.
 */
#include "inventory/text_stamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/stamp_markers.h"
#include "support/stamps.h"
#include "text_stamp_cases.h"

namespace voq {
namespace {

const std::string& P = test::kPrg;
const std::string& D = test::kPod;
using test::StampCase;
using test::WorkedExamples;

TEST(TextStamp, WorkedExamples) {
  for (const StampCase& c : WorkedExamples()) {
    SCOPED_TRACE(c.name);
    TextStamp s = ParseTextStamp(c.bytes);
    EXPECT_EQ(s.program, c.program);
    EXPECT_EQ(s.main_version, c.main_version);
    EXPECT_EQ(s.sub1, c.sub1);
    EXPECT_EQ(s.sub2, c.sub2);
    // A stamp counts as present exactly when its program text is non-empty.
    EXPECT_EQ(HasTextStamp(s), !c.program.empty());
  }
}

TEST(TextStamp, PendingMessagesRunThreeTimes) {
  int calls = 0;
  // The callback runs three times whether or not the text holds a stamp.
  ParseTextStamp(P + "A (v1)" + P, [&] { ++calls; });
  EXPECT_EQ(calls, 3);
  calls = 0;
  ParseTextStamp("", [&] { ++calls; });
  EXPECT_EQ(calls, 3);
}

TEST(TextStamp, MarkerSearchMatchesAPlainSearch) {
  // Markers at every offset near block edges, and candidates that are not markers.
  for (size_t offset = 0; offset < 140; ++offset) {
    std::string bytes = std::string(offset, 'P') + "PxxxxxxxxA" + D + std::string(offset % 7, 'A');
    bytes.insert(bytes.size() / 2 < offset ? offset : bytes.size() / 2, P);
    for (Marker m : {Marker::kProgram, Marker::kSubVersion}) {
      std::string_view word = m == Marker::kProgram ? P : D;
      for (size_t from : {size_t{0}, offset / 2, offset, offset + 11}) {
        EXPECT_EQ(FindMarker(bytes, m, from), std::string_view(bytes).find(word, from))
            << offset << " " << from;
      }
    }
    FirstMarkers first = FindFirstMarkers(bytes);
    EXPECT_EQ(first.program, bytes.find(P));
    EXPECT_EQ(first.sub_version, bytes.find(D));
  }
  EXPECT_EQ(MarkerWord(Marker::kProgram), P);
  EXPECT_EQ(MarkerWord(Marker::kSubVersion), D);
}

TEST(TextStamp, MarkerSearchHonoursTheLastStart) {
  std::string bytes = std::string(50, '-') + D;
  // The fourth argument is the last position a marker may begin at, so the marker at 50 is found
  // with 50 but not with 49.
  EXPECT_EQ(FindMarker(bytes, Marker::kSubVersion, 0, 50), 50u);
  EXPECT_EQ(FindMarker(bytes, Marker::kSubVersion, 0, 49), kNoMarker);
  EXPECT_EQ(FindMarker(bytes, Marker::kSubVersion, 51), kNoMarker);
  // A marker cut short by one byte at the end of the text is not found.
  EXPECT_EQ(FindMarker(bytes.substr(0, 59), Marker::kSubVersion, 0), kNoMarker);
}

TEST(TextStamp, Cististring) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"Alfa (v1.07 beta)", "Alfa (v1.07)"},
               {"Gama 3", "Gama 3)"},
               {"Delta", ")"},
               {"", ")"},
               {"7", "7)"},
               {"a1b2c", "a1b2)"},
               {"x9)", "x9)"}};
  // Keeps the text up to its last digit and adds a closing bracket. In "Alfa (v1.07 beta)" the
  // last digit is the 7, giving "Alfa (v1.07)"; with no digit only ")" remains.
  for (const auto& c : cases) EXPECT_EQ(CISTISTRING(c.in), c.out) << c.in;
}

TEST(TextStamp, Wat) {
  struct {
    const char* needle;
    const char* text;
    std::optional<long long> from;
    std::optional<long long> to;
    size_t expected;
  } cases[] = {
      {"ab", "xxabxxab", {}, {}, 3}, {"ab", "xxabxxab", 4, {}, 7}, {"ab", "xxabxxab", 4, 6, 0},
      {"ab", "xxabxxab", 4, 7, 7},   {"ab", "xxabxxab", 5, 4, 0},  // from after to
      {"ab", "abxx", 2, {}, 0},                                // the only match begins before from
      {"abc", "xxab", {}, {}, 0},                              // would run past the end
      {"abc", "xxab", 1, 100, 0},    {"ab", "ab", -5, {}, 1},  // positions before 1 hold nothing
      {"", "abc", 2, {}, 2},         {"x", "", {}, {}, 0},
  };
  for (const auto& c : cases) {
    // Positions are 1-based and 0 means no match. A match must begin no earlier than from and no
    // later than to, so "ab" in "xxabxxab" from 4 gives 7, while to 6 gives 0.
    EXPECT_EQ(WAT(c.needle, c.text, c.from, c.to), c.expected) << c.needle << " in " << c.text;
  }
}

TEST(TextStamp, VerCheckReadsOnceForward) {
  using namespace std::string_literals;
  struct {
    std::string bytes;
    std::string word;
    std::string expected;
  } cases[] = {
      {"xxVERZIJA1.23.45zz", "VERZIJA", "1.23.45"},
      {"VERZIJA12", "VERZIJA", "12"},      // fewer than 7 bytes left
      {"xxVERZIJA", "VERZIJA", ""},        // nothing after the word
      {"VVERZIJA1234567", "VERZIJA", ""},  // doubled first letter: missed
      {"VVERZIJA1234567 VERZIJA7654321", "VERZIJA", "7654321"},
      {"VERZIJA12\0004567"s, "VERZIJA", "12"},  // cut at a zero byte
      {"xVER\0ZIJAVERZIJAabcdefg"s, "VERZIJA", "abcdefg"},
      {"\0\0\0"s, "\0"s, ""},  // a zero byte read alone never matches
      {"abc", "VERZIJA", ""},
      {"", "VERZIJA", ""},
      {"xyz", "", ""},
      {"aXbcdefghi", "X", "bcdefgh"},
  };
  for (const auto& c : cases) {
    // The result is the seven bytes after the word, fewer at the end of the text or at a zero
    // byte. The byte that breaks a partial match is not tried as a new start, so "VVERZIJA" is
    // missed.
    EXPECT_EQ(VerCheckBytes(c.bytes, c.word), c.expected) << c.word;
  }
}

}  // namespace
}  // namespace voq
