// Reading a file's text stamp a block at a time from disk: a file larger than a block with its
// markers across the block edges, the window's message points, and files that cannot be read.
#include "inventory/scan_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/file.h"
#include "platform/wide.h"
#include "support/stamps.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

const std::string& P = test::kPrg;
const std::string& D = test::kPod;

class ScanFileRead : public testing::Test {
 protected:
  // The stamp of the file at `path` and how often the window's messages were processed, at
  // every block edge.
  TextStamp Read(const std::string& path) {
    pumps_ = 0;
    return ReadTextStamp(
        path, reader_, [this] { ++pumps_; }, std::chrono::milliseconds(0));
  }

  test::TempFolder temp_;
  TextStampReader reader_;
  int pumps_ = 0;
};

TEST_F(ScanFileRead, MarkersAcrossBlockEdges) {
  // The closing program marker straddles the first block edge (four of its bytes before it),
  // the second sub-version marker the second edge (all but one byte before it).
  const std::string text = "Alfa (v1.07) beta...";
  std::string file = "MZ" + std::string(kStampBlockSize - 4 - text.size() - 10 - 2, '\x90') + P +
                     text + P + std::string(kStampBlockSize - 6 - 13 - 9, 'x');
  file += D + "-M2" + D + std::string(300, '\0') + D + ".04)" + D + std::string(5000, '\0');
  ASSERT_EQ(file.compare(kStampBlockSize - 4, 10, P), 0);
  ASSERT_EQ(file.compare(2 * kStampBlockSize - 9, 10, D), 0);
  std::string path = temp_.File("alfa.exe");
  ASSERT_TRUE(WriteFileBytes(path, file));
  TextStamp s = Read(path);
  EXPECT_EQ(s.program, "Alfa (v1.07)-M2.04");
  EXPECT_EQ(s.main_version, "1.07");
  EXPECT_EQ(s.sub1, "M2");
  EXPECT_EQ(s.sub2, "04");
  // Before the reading, between the three blocks, and twice at the end.
  EXPECT_EQ(pumps_, 5);
}

TEST_F(ScanFileRead, MessagePointsBetweenBlocks) {
  struct {
    const char* name;
    size_t size;
    int pumps;
  } cases[] = {
      {"empty file", 0, 3},
      {"one short block", 1000, 3},
      {"exactly one block", kStampBlockSize, 3},
      {"three blocks and a bit", 3 * kStampBlockSize + 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file(c.size, 'z');
    if (c.size > 30) file.replace(c.size - 30, 20, P + "B (v2)" + P.substr(0, 4));
    std::string path = temp_.File("b.exe");
    ASSERT_TRUE(WriteFileBytes(path, file));
    EXPECT_EQ(Read(path).program, "");
    EXPECT_EQ(pumps_, c.pumps);
  }
  // A stamp decided in the first block ends the reading there.
  std::string path = temp_.File("c.exe");
  ASSERT_TRUE(WriteFileBytes(
      path, test::TextStamp("C (v3)", "1", "2") + std::string(3 * kStampBlockSize, 'z')));
  EXPECT_EQ(Read(path).program, "C (v3)12");
  EXPECT_EQ(pumps_, 3);
}

TEST_F(ScanFileRead, MessagesBetweenBlocksAtMostEveryInterval) {
  std::string path = temp_.File("big.exe");
  ASSERT_TRUE(WriteFileBytes(path, std::string(20 * kStampBlockSize, 'z')));
  int pumps = 0;
  ReadTextStamp(
      path, reader_, [&] { ++pumps; }, std::chrono::hours(1));
  EXPECT_EQ(pumps, 3);
  // With no interval, at every block edge.
  pumps = 0;
  ReadTextStamp(
      path, reader_, [&] { ++pumps; }, std::chrono::milliseconds(0));
  EXPECT_EQ(pumps, 3 + 19);
}

TEST_F(ScanFileRead, UnreadableFilesGiveNoStamp) {
  std::string locked = temp_.File("locked.exe");
  ASSERT_TRUE(WriteFileBytes(locked, test::StampedExe(P + "Locked (v1)" + P)));
  HANDLE held =
      ::CreateFileW(Wide(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read(locked).program, "");
  EXPECT_EQ(pumps_, 3);
  ::CloseHandle(held);
  EXPECT_EQ(Read(locked).program, "Locked (v1)");
  EXPECT_EQ(Read(temp_.File("missing.exe")).program, "");
  EXPECT_EQ(pumps_, 3);
  EXPECT_EQ(Read(temp_.Path()).program, "");  // a folder
}

TEST_F(ScanFileRead, StampTooLongToHoldGivesNoStamp) {
  std::string path = temp_.File("long.exe");
  ASSERT_TRUE(WriteFileBytes(path, P + std::string(kStampTextLimit + 1, '1') + P));
  EXPECT_EQ(Read(path).program, "");
  ASSERT_TRUE(WriteFileBytes(path, P + std::string(kStampTextLimit - 1, '1') + "(" + P));
  EXPECT_EQ(Read(path).program.size(), kStampTextLimit);
}

}  // namespace
}  // namespace voq
