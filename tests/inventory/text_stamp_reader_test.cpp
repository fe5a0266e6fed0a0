// The block reader against the parse of the whole file: the same stamp for every input and
// every block size, markers across block edges, the limit on the texts it holds, and the end
// of the reading once the stamp is decided.
#include "inventory/text_stamp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/whole_file_text.h"
#include "inventory/stamp_markers.h"
#include "support/stamps.h"
#include "text_stamp_cases.h"

namespace voq {
namespace {

using namespace std::string_literals;

const std::string& P = test::kPrg;
const std::string& D = test::kPod;

struct Fed {
  std::optional<TextStamp> stamp;
  size_t bytes_taken = 0;  // until the stamp was decided, or all
};

// The bytes handed to `reader` as a file's reading would: block by block, each read filling
// the space it is given, until the stamp is decided or the bytes end.
Fed Feed(TextStampReader& reader, std::string_view bytes) {
  reader.Restart();
  Fed fed;
  while (!reader.Decided()) {
    std::span<char> space = reader.Space();
    size_t got = std::min(space.size(), bytes.size() - fed.bytes_taken);
    std::memcpy(space.data(), bytes.data() + fed.bytes_taken, got);
    fed.bytes_taken += got;
    reader.Take(got);
    if (got < space.size()) break;
  }
  fed.stamp = reader.Stamp();
  return fed;
}

std::optional<TextStamp> Read(std::string_view bytes, size_t block,
                              size_t limit = kStampTextLimit) {
  TextStampReader reader(block, limit);
  return Feed(reader, bytes).stamp;
}

void ExpectSame(const std::optional<TextStamp>& got, const TextStamp& want) {
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->program, want.program);
  EXPECT_EQ(got->main_version, want.main_version);
  EXPECT_EQ(got->sub1, want.sub1);
  EXPECT_EQ(got->sub2, want.sub2);
}

// The whole-file parse reads the file's text, without its one trailing 0x1A; the reader reads
// every byte of the file.
TextStamp WholeFile(std::string_view file_bytes) {
  return ParseTextStamp(WithoutEndByte(file_bytes));
}

const size_t kBlockSizes[] = {1, 2, 3, 5, 7, 9, 10, 11, 13, 16, 64, 1000, 4096};

TEST(TextStampReader, WorkedExamplesInEveryBlockSize) {
  for (const test::StampCase& c : test::WorkedExamples()) {
    for (size_t block : kBlockSizes) {
      SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(block));
      std::optional<TextStamp> s = Read(c.bytes, block);
      ASSERT_TRUE(s.has_value());
      EXPECT_EQ(s->program, c.program);
      EXPECT_EQ(s->main_version, c.main_version);
      EXPECT_EQ(s->sub1, c.sub1);
      EXPECT_EQ(s->sub2, c.sub2);
      ExpectSame(Read(c.bytes + kEndOfText, block), WholeFile(c.bytes + kEndOfText));
    }
  }
}

// Random files made of marker words, their pieces and the bytes the steps look at, so that
// markers stand close together, right after one another, and near the 2000-byte reach.
std::string RandomFile(std::mt19937& random) {
  const std::string pieces[] = {P,
                                D,
                                P,
                                D,
                                P.substr(0, 9),
                                D.substr(1),
                                "A",
                                "P",
                                " ",
                                "\t",
                                "\r\n",
                                "(v32.",
                                "(v",
                                ")",
                                "-",
                                ".",
                                "7",
                                "1.2",
                                "x",
                                "\x1A",
                                "PODVERZIJ",
                                "ZIJA",
                                std::string(1, '\0')};
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(0, 40);
  std::uniform_int_distribution<int> filler(0, 9);
  std::string file;
  for (int n = count(random); n > 0; --n) {
    int f = filler(random);
    if (f == 0) file.append(1990 + random() % 30, 'y');  // around the reach of sub-version 2
    if (f == 1) file.append(random() % 40, 'z');
    file += pieces[piece(random)];
  }
  return file;
}

TEST(TextStampReader, RandomFilesGiveTheWholeFileStamp) {
  std::mt19937 random(24);
  size_t stamped = 0;
  for (int i = 0; i < 500; ++i) {
    std::string file = RandomFile(random);
    TextStamp whole = WholeFile(file);
    stamped += HasTextStamp(whole);
    for (size_t block : {size_t{1}, size_t{2}, size_t{9}, size_t{10}, size_t{11}, 1 + random() % 64,
                         1 + random() % 4096, file.size() + 1}) {
      SCOPED_TRACE(testing::Message() << "file " << i << ", block " << block);
      ExpectSame(Read(file, block), whole);
      if (HasFailure()) return;
    }
  }
  // The inputs reach the steps that matter.
  EXPECT_GT(stamped, 150u) << stamped;
}

// A file larger than one real block, with one marker of the stamp beginning at every position
// around the block's end: `split` of its ten bytes lie in the first block.
TEST(TextStampReader, MarkerAcrossTheBlockEdge) {
  const std::string full = P + "Alfa (v1.07)" + P + "\xff" + D + "-M2" + D + "\0"s + D + ".04)" + D;
  // Where each marker begins in `full`.
  struct Mark {
    const char* name;
    size_t at;
  };
  const size_t p2 = 10 + 12, s = p2 + 11, t = s + 13, u = t + 11, w = u + 14;
  const Mark marks[] = {{"opening program marker", 0},   {"closing program marker", p2},
                        {"first sub-version marker", s}, {"second sub-version marker", t},
                        {"third sub-version marker", u}, {"fourth sub-version marker", w}};
  TextStampReader reader;  // the real block size
  for (const Mark& mark : marks) {
    for (size_t split = 0; split <= kMarkerLength; ++split) {
      SCOPED_TRACE(testing::Message() << mark.name << ", " << split << " bytes before the edge");
      std::string file(kStampBlockSize - split - mark.at, '\x90');
      file += full + std::string(kStampBlockSize + 100, '\0');
      ASSERT_GT(file.size(), kStampBlockSize);
      ASSERT_EQ(file.compare(kStampBlockSize - split, 1, "P"), 0);
      Fed fed = Feed(reader, file);
      ExpectSame(fed.stamp, {"Alfa (v1.07)-M2.04", "1.07", "M2", "04"});
      // Decided in the block that holds the fourth sub-version marker's end.
      size_t end = kStampBlockSize - split - mark.at + w + kMarkerLength;
      EXPECT_EQ(fed.bytes_taken, (end + kStampBlockSize - 1) / kStampBlockSize * kStampBlockSize);
    }
  }
}

TEST(TextStampReader, TextLimit) {
  const size_t limit = 100;
  std::string at_limit(limit, 'a');
  std::string over(limit + 1, 'a');
  struct {
    const char* name;
    std::string bytes;
    bool held;
  } cases[] = {
      {"program text at the limit", P + at_limit + P, true},
      {"program text over it", P + over + P, false},
      {"sub-version 1 at the limit", P + "A (v1)" + P + D + at_limit + D, true},
      {"sub-version 1 over it", P + "A (v1)" + P + D + over + D, false},
      // Texts that are never closed are not part of the stamp, whatever their length.
      {"unclosed program text", P + over + over, true},
      {"unclosed sub-version 1", P + "A (v1)" + P + D + over, true},
      {"sub-version 2 is not limited",
       P + "A (v1)" + P + D + "x" + D + D + std::string(2000, 'b') + D, true},
  };
  for (const auto& c : cases) {
    for (size_t block : {size_t{1}, size_t{7}, size_t{64}, size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << c.name << ", block " << block);
      std::optional<TextStamp> s = Read(c.bytes, block, limit);
      EXPECT_EQ(s.has_value(), c.held);
      if (s) ExpectSame(s, ParseTextStamp(c.bytes));
    }
  }
}

TEST(TextStampReader, ReadingEndsOnceTheStampIsDecided) {
  const std::string tail(10000, 'q');
  struct {
    const char* name;
    std::string bytes;
    bool decided_early;
  } cases[] = {
      {"whole stamp", test::TextStamp("A (v1)", "x", "y") + tail, true},
      {"sub-version 2 too far for its closing marker",
       test::TextStamp("A (v1)", "x") + D + std::string(2001, 'b') + D + tail, true},
      {"no sub-versions: any later byte may begin one", P + "A (v1)" + P + tail, false},
      {"no closing program marker", P + "A (v1)" + D + "x" + D + D + "y" + D + tail, false},
      {"sub-version 2 not closed yet", test::TextStamp("A (v1)", "x") + D + tail, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextStampReader reader(64);
    Fed fed = Feed(reader, c.bytes);
    EXPECT_EQ(fed.bytes_taken < c.bytes.size(), c.decided_early) << fed.bytes_taken;
    ExpectSame(fed.stamp, ParseTextStamp(c.bytes));
  }
}

TEST(TextStampReader, RestartForgetsTheLastFile) {
  TextStampReader reader(16);
  ExpectSame(Feed(reader, "xx" + P + "A (v1)" + P + D + "x").stamp,
             ParseTextStamp(P + "A (v1)" + P));
  ExpectSame(Feed(reader, D + "2" + D + P).stamp, ParseTextStamp(D + "2" + D));
  ExpectSame(Feed(reader, "").stamp, TextStamp{});
}

}  // namespace
}  // namespace voq
