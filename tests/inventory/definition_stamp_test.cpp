#include "inventory/definition_stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/line_reader.h"
#include "common/text.h"
#include "common/whole_file_text.h"

namespace voq {
namespace {

TEST(DefinitionStamp, FirstLineFromTheTenthCharacter) {
  struct {
    const char* name;
    std::string text;
    std::string stamp;
  } cases[] = {
      {"label and stamp", "Verzija: 3.12\r\nsecond line\r\n", "3.12"},
      {"blanks around the stamp", "Verzija:    3.12   \r\n", "3.12"},
      {"shorter than ten characters", "Verzija\r\n3.12\r\n", ""},
      {"exactly nine characters", "Verzija: \r\n", ""},
      {"empty file", "", ""},
      {"LF-only lines run on", "Verzija: 2.05\nnext\nthird\n", "2.05\nnext\nthird\n"},
      {"lone CR is an ordinary byte", "Verzija: 1\r2\r\n", "1\r2"},
      {"TAB widened before the tenth column", "Ver:\t\t1.0\r\n", "1.0"},
      {"TAB widened after it", "Verzija: 1.0\tx\r\n", "1.0    x"},
      {"soft line break ignored",
       "Verzija: 4.\x8D\n"
       "01\r\n",
       "4.01"},
      {"long line wrapped at a blank",
       "Verzija: " + std::string(60, 'a') + " " + std::string(30, 'b'), std::string(60, 'a')},
      {"long line without a blank wrapped at column 79", "Verzija:_" + std::string(100, 'c'),
       std::string(70, 'c')},
      {"the label's blank is where a long line breaks", "Verzija: " + std::string(100, 'c'), ""},
      {"national letters stay bytes", "Verzija: \x9A\xE8\r\n", "\x9A\xE8"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefinitionStamp(c.text), c.stamp) << c.name;
}

// However long the text, only its beginning is handed to the line reader; what it gives must
// be what the line reader gives for the whole text.
TEST(DefinitionStamp, LongTextsGiveTheLineReadersFirstLine) {
  std::string soft_breaks;
  for (int i = 0; i < 300; ++i) soft_breaks += "\x8D\n";
  const std::string texts[] = {
      "Verzija: 9.9" + std::string(100000, ' ') + "x",
      soft_breaks + "Verzija:  5.5\r\n",
      "Verzija: " + soft_breaks + std::string(75, 'z') + " tail\r\n",
      std::string(78, 'q') + "\r\n",
      std::string(79, 'q') + "\r\n",
      std::string(80, 'q') + "\r\n",
      std::string(79, 'q') + " \r\nnext",
      "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t" + std::string(200, 'w'),
      std::string(99, 'r') + "\x8D\n" + "s",
  };
  for (const std::string& text : texts) {
    std::string whole = LineReader(text).Line(1);
    EXPECT_EQ(DefinitionStamp(text), Trim(std::string_view(whole).substr(9)));
  }
}

// A file's start read so far decides the stamp only when every longer start gives the same one.
TEST(DefinitionStamp, DecidedStartGivesTheWholeTextsStamp) {
  std::string soft_breaks;
  for (int i = 0; i < 60; ++i) soft_breaks += "\x8D\n";
  const std::string texts[] = {
      "Verzija: 3.12\r\n" + std::string(500, 'x'),
      soft_breaks + "Verzija:  5.5" + soft_breaks + std::string(120, 'y'),
      std::string(99, 'r') + "\x8D\n" + "s" + std::string(50, 't'),
      std::string(100, 'r') + "\x8D\n\x8D\nuvw",
      "Verzija:\t\t" + std::string(200, '\x8D'),
  };
  for (const std::string& text : texts) {
    std::string whole = DefinitionStamp(text);
    bool decided_before_end = false;
    for (size_t n = 0; n <= text.size(); ++n) {
      std::string_view start = std::string_view(text).substr(0, n);
      if (!DefinitionStampDecided(start)) continue;
      decided_before_end = true;
      EXPECT_EQ(DefinitionStamp(start), whole) << n;
    }
    EXPECT_TRUE(decided_before_end);
    EXPECT_FALSE(DefinitionStampDecided(text.substr(0, 100)));
  }
}

constexpr size_t kMiB = size_t{1} << 20;

std::string SoftBreaks(size_t bytes) {
  std::string text;
  for (size_t i = 0; i + 1 < bytes; i += 2) text += "\x8D\n";
  if (bytes % 2) text += ' ';
  return text;
}

// What the whole-file reader and the line reader give for the whole file.
std::string StampOfWholeFile(const std::string& file) {
  std::string line = LineReader(WithoutEndByte(file)).Line(1);
  return Trim(std::string_view(line).substr(9));
}

// The file's bytes handed out `chunk` at a time (less when the block is smaller), as a file
// reader fills its blocks.
BlockRead ReaderOf(const std::string& file, size_t chunk, size_t* handed = nullptr) {
  return [&file, chunk, handed, at = size_t{0}](std::span<char> block) mutable {
    size_t n = std::min({chunk, block.size(), file.size() - at});
    std::memcpy(block.data(), file.data() + at, n);
    at += n;
    if (handed) *handed = at;
    return std::optional<size_t>(n);
  };
}

// A file is read until its first line is decided or it ends, however many soft line breaks
// come first, and the one 0x1A that ends a whole file is no part of its stamp.
TEST(DefinitionFileStamp, ReadUntilTheFirstLineIsDecided) {
  const std::string label = "Verzija: ";
  struct {
    const char* name;
    std::string file;
    std::string stamp;
  } cases[] = {
      {"stamp after more than 1 MiB of soft line breaks", label + SoftBreaks(kMiB + 2) + "3.12\r\n",
       "3.12"},
      {"exactly 1 MiB, ending in 0x1A", label + "2.05" + SoftBreaks(kMiB - 14) + "\x1A", "2.05"},
      {"1 MiB less one, ending in 0x1A", label + "2.05" + SoftBreaks(kMiB - 15) + "\x1A", "2.05"},
      {"1 MiB and one, ending in 0x1A", label + "2.05" + SoftBreaks(kMiB - 13) + "\x1A", "2.05"},
      {"exactly 1 MiB, no 0x1A", label + "2.05" + SoftBreaks(kMiB - 13), "2.05"},
      {"stamp ends exactly at 1 MiB", label + SoftBreaks(kMiB - 13) + "4.01", "4.01"},
      {"stamp starts exactly at 1 MiB", label + SoftBreaks(kMiB - 9) + "4.01\r\n", "4.01"},
      {"stamp split by 1 MiB of soft line breaks",
       label + "7." + SoftBreaks(kMiB) + "5" + SoftBreaks(kMiB) + "0\r\nnext", "7.50"},
      {"soft line breaks at the block ends", SoftBreaks(4096 - 1) + label + "1.1\r\n", "1.1"},
      {"stamp ends at a block end", label + "9" + SoftBreaks(4096 - 10), "9"},
      {"only soft line breaks and 0x1A", SoftBreaks(2 * kMiB) + "\x1A", ""},
      {"a 0x1A inside the file stays", label + "1\x1A" + "2" + SoftBreaks(kMiB) + "\x1A",
       "1\x1A"
       "2"},
      {"only the last of two 0x1A goes", label + "3" + SoftBreaks(kMiB) + "\x1A\x1A", "3\x1A"},
      {"empty file", "", ""},
      {"0x1A alone", "\x1A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(StampOfWholeFile(c.file), c.stamp);
    for (size_t chunk : {size_t{1} << 16, size_t{4096}, size_t{4095}, size_t{7}}) {
      if (chunk < 4096 && c.file.size() > 3 * kMiB) continue;
      EXPECT_EQ(DefinitionFileStamp(ReaderOf(c.file, chunk)), c.stamp) << chunk;
    }
  }
}

// Dropping soft line breaks as they arrive gives the line reader's first line of the whole
// file, wherever a pair falls against the blocks, also where the line reader keeps a 0x8D
// before a pair or a 0x0A after one.
TEST(DefinitionFileStamp, DroppedSoftBreaksGiveTheLineReadersFirstLine) {
  const std::string files[] = {
      "Verzija: \x8D\x8D\n\n 5\r\n",
      "Verzija: 6\x8D\x8D\n\n\x8D\n\n7\r\n",
      "Verzija: \x8D\x8D\n\x8D\n\n8\x1A",
      "Verzija: \x8D\x8D\x8D\n\n\n9",
      "Verzija:\r\x8D\n\n 1.2\r\n",
      "Verzija: " + SoftBreaks(5000) + "\x8D" + SoftBreaks(5000) + "\n3",
      "Verzija: 4" + std::string(90, '\x8D') + "\n\x8D\n\n" + std::string(30, 'x'),
      std::string(40, '\x8D') + "\n" + std::string(40, '\n') + "Verzija: 2\r\n",
      "Verzija: 1.0\x8D",
      "Verzija: 1.0\x8D\x1A",
      "Verzija: 1.0\x8D\n\x1A",
  };
  for (const std::string& file : files) {
    for (size_t chunk : {1, 2, 3, 4096}) {
      EXPECT_EQ(DefinitionFileStamp(ReaderOf(file, chunk)), StampOfWholeFile(file))
          << chunk << " " << file;
    }
  }
}

// A file that decides its first line early is not read on; one that cannot be read gives
// an empty stamp.
TEST(DefinitionFileStamp, ReadsNoFurtherThanNeeded) {
  const std::string file = "Verzija: 3.12\r\n" + std::string(kMiB, 'x');
  size_t handed = 0;
  EXPECT_EQ(DefinitionFileStamp(ReaderOf(file, 4096, &handed)), "3.12");
  EXPECT_EQ(handed, 4096u);
  int reads = 0;
  auto failing = [&](std::span<char> block) -> std::optional<size_t> {
    if (++reads > 1) return std::nullopt;
    std::memcpy(block.data(), "Verzija: ", 9);
    return 9;
  };
  EXPECT_EQ(DefinitionFileStamp(failing), "");
}

// However many soft line breaks arrive, the start holds no more than the bytes that can
// still decide the stamp.
TEST(DefinitionStart, SoftBreaksAreNotHeld) {
  DefinitionStart start;
  start.Add("Verzija: \x8D");
  const std::string block = "\n" + SoftBreaks(4094) + "\x8D";  // a pair across each block end
  size_t most = 0;
  for (int i = 0; i < 4096; ++i) {  // 16 MiB
    start.Add(block);
    most = std::max(most, start.HeldBytes());
    ASSERT_FALSE(start.Decided());
  }
  EXPECT_LE(most, 16u);
  start.Add("\n6.01\r\n");
  EXPECT_EQ(start.Stamp(true), "6.01");
  // A 0x8D kept before each pair: every kept byte counts towards the decided first line.
  DefinitionStart kept;
  for (int i = 0; i < 100000 && !kept.Decided(); ++i) kept.Add("\x8D\x8D\n\n");
  EXPECT_TRUE(kept.Decided());
  EXPECT_LE(kept.HeldBytes(), 400u);
}

TEST(DefinitionStamp, BaseAndPart) {
  EXPECT_EQ(DefinitionBase("C:\\Alfa\\ALFA.EXE"), "C:\\Alfa\\ALFA");
  EXPECT_EQ(DefinitionBase(".exe"), "");
  EXPECT_EQ(DefinitionBase("ab"), "");
  EXPECT_EQ(DefinitionPart(".BAZ", "3.12"), "BAZ(3.12)");
  EXPECT_EQ(DefinitionPart(".MNU", ""), "MNU()");
}

}  // namespace
}  // namespace voq
