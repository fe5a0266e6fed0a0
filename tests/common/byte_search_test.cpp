/*
 * Checks FindWord and VisitCandidates against PlainFind, a search built on std::string_view::find
 * that keeps the same bounds. The cases cover the block edges with decoys, random bytes from a
 * small alphabet, edge cases, and the order and early stop of candidate visits. FindWord's last
 * argument limits where a match may start, and its three-argument form is compared with the
 * unbounded reference.
 */
#include "common/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace voq {
namespace {

// The reference: a plain search, with the same bounds.
size_t PlainFind(std::string_view bytes, std::string_view word, size_t from, size_t last_start) {
  // An empty word counts as not found, whereas std::string_view::find would report `from`; the
  // reference follows FindWord's rule, as the edge cases below confirm.
  if (word.empty()) return kNotFound;
  size_t at = bytes.find(word, from);
  // A match that starts after last_start counts as not found, so with last_start at kNotFound any
  // match is kept.
  return at != std::string_view::npos && at <= last_start ? at : kNotFound;
}

TEST(ByteSearch, AgreesWithAPlainSearchAroundEveryBlockEdge) {
  // Words and decoys (first and last byte right, middle wrong) at every offset across the
  // 64- and 128-byte blocks and the scalar tail.
  const std::vector<std::string> words = {"404 Not Found", "PRGVERZIJA", "x", "ab"};
  for (const std::string& word : words) {
    std::string decoy = word;
    // Flipping bit 0x20 of the middle byte keeps the first and last bytes right; words of one or
    // two bytes have no middle, so their decoys are real matches and both searches must report the
    // earliest.
    if (decoy.size() > 2) decoy[decoy.size() / 2] ^= 0x20;
    for (size_t offset = 0; offset < 300; ++offset) {
      std::string bytes(offset, '.');
      // One decoy goes in for each 37 bytes of the original run, inserted into the growing string,
      // so the word ends up past offset plus the decoys.
      for (size_t i = 0; i < offset; i += 37) bytes.replace(i, 0, decoy);
      bytes += word;
      bytes += std::string(offset % 5, '.');
      // Starting at bytes.size() leaves nothing to search.
      for (size_t from : {size_t{0}, offset / 3, offset, bytes.size()}) {
        // offset / 2 usually lies before the word's start, so only an earlier match, or none, is
        // allowed.
        for (size_t last : {kNotFound, offset, offset + 1, offset / 2}) {
          ASSERT_EQ(FindWord(bytes, word, from, last), PlainFind(bytes, word, from, last))
              << word << " offset " << offset << " from " << from << " last " << last;
        }
      }
    }
  }
}

TEST(ByteSearch, AgreesWithAPlainSearchOnRandomBytes) {
  // A small alphabet makes candidates and partial matches frequent.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 700, '\0');
    for (char& c : bytes) c = "PAB"[random() % 3];
    std::string word(1 + random() % 6, '\0');
    for (char& c : word) c = "PAB"[random() % 3];
    size_t from = bytes.empty() ? 0 : random() % bytes.size();
    ASSERT_EQ(FindWord(bytes, word, from), PlainFind(bytes, word, from, kNotFound))
        << bytes << " / " << word << " from " << from;
  }
}

TEST(ByteSearch, EdgeCases) {
  struct {
    std::string bytes;
    std::string word;
    size_t from;
    size_t expected;
  } cases[] = {
      {"", "a", 0, kNotFound},       {"abc", "", 0, kNotFound},
      {"abc", "abcd", 0, kNotFound}, {"abc", "abc", 0, 0},
      {"abc", "abc", 1, kNotFound},  {"abc", "c", 3, kNotFound},
      {"abc", "c", 99, kNotFound},   {std::string(200, 'a') + "b", "ab", 0, 199},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindWord(c.bytes, c.word, c.from), c.expected) << c.bytes << " / " << c.word;
  }
}

TEST(ByteSearch, VisitsEveryCandidateInOrderUntilTold) {
  std::string bytes(500, '-');
  std::vector<size_t> expected;
  // 489 plus 10 is 499, the last byte of the 500-byte run, so the final candidate ends at the very
  // end; 63/64 and 127/128 fall on both sides of block edges.
  for (size_t at : {0u, 3u, 63u, 64u, 127u, 128u, 200u, 489u}) {
    bytes[at] = 'P';
    bytes[at + 4] = 'J';
    bytes[at + 10] = 'A';
    expected.push_back(at);
  }
  std::vector<size_t> seen;
  size_t stop = VisitCandidates(bytes, {11, {{'P', 0}, {'A', 10}}, {'J', 4}}, 0, kNotFound,
                                [&](size_t start) {
                                  seen.push_back(start);
                                  return false;
                                });
  // Returning false from every visit lets the scan run out, which gives kNotFound.
  EXPECT_EQ(stop, kNotFound);
  EXPECT_EQ(seen, expected);
  // Starting at 4 skips 0 and 3; 63, 64 and 127 are visited, then 128 returns true and becomes the
  // result.
  EXPECT_EQ(VisitCandidates(bytes, {11, {{'P', 0}, {'A', 10}}, {'J', 4}}, 4, kNotFound,
                            [&](size_t start) { return start >= 128; }),
            128u);
}

}  // namespace
}  // namespace voq
