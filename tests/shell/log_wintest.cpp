/*
 * Drives LOGFILE against real files in a temporary folder, and each call appends one line laid out
 * as BuildLogLine lays it out, with national letters stored as Windows-1250 bytes. A log of up to
 * 100000 bytes is appended to. The first call that finds it larger moves it to OLDupdate.log,
 * replacing any older copy, and starts a fresh log with the 40-byte notice line. When the log
 * cannot be opened for writing, or the rotation fails, the call leaves every file as it was.
 */
#include "shell/log.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <regex>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// A missing file reads as "<missing>", so a size or text comparison fails with a readable value.
std::string Read(const std::string& name) { return ReadFileBytes(name).value_or("<missing>"); }

void WriteBytes(const std::string& name, size_t size, char fill = 'x') {
  ASSERT_TRUE(WriteFileBytes(name, std::string(size, fill)));
}

// Matches the 20-byte prefix, e.g. "14.06.16 09:05:07 : ", without fixing the clock.
const std::regex kLinePrefix(R"(^\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d : )");

TEST(Log, LineBytes) {
  test::TempFolder dir;
  LOGFILE("update.log", {"Start programa"});
  std::string log = Read("update.log");
  ASSERT_EQ(log.size(), 37u);  // 20 bytes before the text, the text, TAB, CR, LF
  EXPECT_TRUE(std::regex_search(log, kLinePrefix)) << log;
  EXPECT_EQ(log.substr(20), "Start programa\t\r\n");

  LOGFILE("update.log", {"A", "B"});
  LOGFILE("update.log", {});
  log = Read("update.log");
  // The second line starts at 37; its text follows the 20-byte prefix.
  EXPECT_EQ(log.substr(37 + 20, 6), "A\tB\t\r\n");
  // "A\tB\t\r\n" gives 20 + 6 = 26 bytes; the empty list gives 20 + CR LF = 22.
  EXPECT_EQ(log.size(), 37u + 26u + 22u);
  // The empty-list line ends right after the prefix's blank, with no TAB.
  EXPECT_EQ(log.substr(log.size() - 5), " : \r\n");
}

TEST(Log, NationalLettersAreWrittenAsWindows1250) {
  test::TempFolder dir;
  LOGFILE("update.log", {"Brojač"});
  EXPECT_EQ(Read("update.log").substr(20, 7), "Broja\xE8\t");
}

TEST(Log, ExactlyTheLimitIsAppendedThenRotatedByTheNextCall) {
  test::TempFolder dir;
  WriteBytes("update.log", 100000);
  LOGFILE("update.log", {"Start programa"});
  // At exactly the limit the log is not rotated, so this line lands in it: 100000 + 37.
  EXPECT_EQ(Read("update.log").size(), 100037u);
  EXPECT_FALSE(FileExists("OLDupdate.log"));

  // Now 100037 bytes exceeds the limit, so this call rotates before writing.
  LOGFILE("update.log", {"Izlaz iz programa."});
  EXPECT_EQ(Read("OLDupdate.log").size(), 100037u);
  std::string fresh = Read("update.log");
  EXPECT_EQ(fresh.substr(0, 40), "Stari logovi se nalaze u OLDUPDATE.LOG\r\n");
  // The fresh log holds the 40-byte notice, then a line whose text starts after its 20-byte
  // prefix: 40 + 20 = 60.
  EXPECT_EQ(fresh.substr(60), "Izlaz iz programa.\t\r\n");
}

TEST(Log, OverTheLimitRotatesAndReplacesTheOlderLog) {
  test::TempFolder dir;
  WriteBytes("update.log", 100001, 'n');
  WriteBytes("OLDupdate.log", 10, 'o');
  LOGFILE("update.log", {"Start programa"});
  // The 10-byte older copy is replaced by the whole rotated log.
  EXPECT_EQ(Read("OLDupdate.log"), std::string(100001, 'n'));
  std::string fresh = Read("update.log");
  EXPECT_EQ(fresh.size(), 40u + 37u);
  EXPECT_EQ(fresh.substr(0, 40), "Stari logovi se nalaze u OLDUPDATE.LOG\r\n");
}

TEST(Log, LogHeldWithoutWriteSharingGetsNoLine) {
  test::TempFolder dir;
  WriteBytes("update.log", 5);
  // Opened without FILE_SHARE_WRITE, so LOGFILE's own open for writing fails and it adds nothing.
  UniqueFile holder(::CreateFileW(L"update.log", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.Valid());
  LOGFILE("update.log", {"Start programa"});
  EXPECT_EQ(Read("update.log"), std::string(5, 'x'));
}

TEST(Log, ReadOnlyLogGetsNoLine) {
  test::TempFolder dir;
  WriteBytes("update.log", 5);
  ASSERT_TRUE(::SetFileAttributesW(L"update.log", FILE_ATTRIBUTE_READONLY));
  {
    // Wine run as root lets a read-only file be opened for writing, unlike Windows.
    UniqueFile probe(::CreateFileW(L"update.log", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The probe decides whether read-only is enforced here; without that the expectation below
    // could not hold.
    if (probe.Valid()) GTEST_SKIP() << "read-only files are writable here (Wine as root)";
  }
  LOGFILE("update.log", {"Start programa"});
  EXPECT_EQ(Read("update.log"), std::string(5, 'x'));
}

TEST(Log, FailedRotationLeavesTheLogAsItWas) {
  test::TempFolder dir;
  WriteBytes("update.log", 100001, 'n');
  WriteBytes("OLDupdate.log", 10, 'o');
  {
    // Another process holds the older log without delete sharing: it can be neither deleted
    // nor replaced, so the rename fails.
    UniqueFile holder(::CreateFileW(L"OLDupdate.log", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder.Valid());
    LOGFILE("update.log", {"Start programa"});
    EXPECT_EQ(Read("update.log"), std::string(100001, 'n'));
    EXPECT_EQ(Read("OLDupdate.log"), std::string(10, 'o'));
  }
  // Released: the next call rotates.
  LOGFILE("update.log", {"Start programa"});
  // Once the holder is closed the rename succeeds and the 100001-byte log becomes the older copy.
  EXPECT_EQ(Read("OLDupdate.log").size(), 100001u);
}

TEST(Log, AnotherReaderMayHoldTheLogOpen) {
  test::TempFolder dir;
  LOGFILE("update.log", {"one"});
  // This reader shares both reading and writing, so LOGFILE can still open the log.
  UniqueFile reader(::CreateFileW(L"update.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(reader.Valid());
  LOGFILE("update.log", {"two"});
  // "one" and "two" each give 20 + 3 + TAB + CR + LF = 26 bytes.
  EXPECT_EQ(Read("update.log").size(), 2u * 26u);
}

}  // namespace
}  // namespace voq
