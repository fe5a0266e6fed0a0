// Copying a file into place: folders made, date kept, nothing half-written left behind.
#include "platform/file_copy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

FILETIME WriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

TEST(FileCopy, MakesFoldersKeepsTheDateAndReplaces) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes("src.bin", std::string(5000, 'x')));
  FILETIME old_time{0x12345600, 0x01D80000};
  HANDLE f =
      ::CreateFileW(L"src.bin", FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ::SetFileTime(f, nullptr, nullptr, &old_time);
  ::CloseHandle(f);

  EXPECT_EQ(CopyFileInto("src.bin", "a\\b\\c\\dst.bin"), 5000u);
  EXPECT_EQ(ReadFileBytes("a\\b\\c\\dst.bin"), std::string(5000, 'x'));
  FILETIME copied = WriteTime("a\\b\\c\\dst.bin");
  EXPECT_EQ(::CompareFileTime(&old_time, &copied), 0);

  ASSERT_TRUE(WriteFileBytes("src.bin", "new"));
  EXPECT_EQ(CopyFileInto("src.bin", "a\\b\\c\\dst.bin"), 3u);
  EXPECT_EQ(ReadFileBytes("a\\b\\c\\dst.bin"), "new");
  EXPECT_FALSE(FileExists("a\\b\\c\\dst.bin.voqtmp"));
}

TEST(FileCopy, FailuresLeaveTheTargetAsItWas) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes("dst.bin", "older"));
  EXPECT_EQ(CopyFileInto("missing.bin", "dst.bin"), 0u);
  EXPECT_EQ(ReadFileBytes("dst.bin"), "older");
  ASSERT_TRUE(WriteFileBytes("empty.bin", ""));
  EXPECT_EQ(CopyFileInto("empty.bin", "copy.bin"), 0u);  // nothing copied, though it exists
  EXPECT_EQ(ReadFileBytes("copy.bin"), "");
  // A target that is a folder cannot be replaced.
  CreateFolder("dir");
  EXPECT_EQ(CopyFileInto("dst.bin", "dir"), 0u);
  EXPECT_TRUE(FolderExists("dir"));
  EXPECT_FALSE(FileExists("dir.voqtmp"));
}

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()); }
void SetReadOnly(const std::string& path) {
  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
}

// Windows' MoveFileExW refuses to replace a read-only file; Wine's, run as root, replaces it.
// This move refuses as Windows does.
bool MoveAsWindows(std::string_view from, std::string_view to) {
  DWORD attributes = ::GetFileAttributesW(Wide(to).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return MoveReplacing(from, to);
}

// The shell's copy, told to ask nothing, replaces a read-only file; the copy then has the
// source's attributes.
TEST(FileCopy, ReplacesAReadOnlyTarget) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes("src.bin", "new"));
  ASSERT_TRUE(WriteFileBytes("dst.bin", "older"));
  SetReadOnly("dst.bin");
  ASSERT_TRUE(WriteFileBytes("probe.bin", "p"));
  EXPECT_FALSE(MoveAsWindows("probe.bin", "dst.bin"));

  CopyOutcome outcome = CopyFileReplacing("src.bin", "dst.bin", MoveAsWindows);
  EXPECT_TRUE(outcome.copied) << outcome.error;
  EXPECT_EQ(outcome.bytes, 3u);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(ReadFileBytes("dst.bin"), "new");
  EXPECT_FALSE(AttributesOf("dst.bin") & FILE_ATTRIBUTE_READONLY);

  // A read-only source gives a read-only copy, which the next copy replaces in turn.
  SetReadOnly("src.bin");
  EXPECT_TRUE(CopyFileReplacing("src.bin", "dst.bin", MoveAsWindows).copied);
  EXPECT_TRUE(AttributesOf("dst.bin") & FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(WriteFileBytes("src2.bin", "newest"));
  EXPECT_TRUE(CopyFileReplacing("src2.bin", "dst.bin", MoveAsWindows).copied);
  EXPECT_EQ(ReadFileBytes("dst.bin"), "newest");
  EXPECT_FALSE(FileExists("dst.bin.voqtmp"));
  // And with the system's own move.
  ASSERT_TRUE(WriteFileBytes("src3.bin", "last"));
  SetReadOnly("dst.bin");
  EXPECT_EQ(CopyFileInto("src3.bin", "dst.bin"), 4u);
  EXPECT_EQ(ReadFileBytes("dst.bin"), "last");
}

// A failed copy says which call failed and why, and leaves the target and its attributes
// as they were and nothing of itself behind.
TEST(FileCopy, AFailureIsNamedAndLeavesTheTarget) {
  test::TempFolder folder;
  CopyOutcome missing = CopyFileReplacing("missing.bin", "dst.bin");
  EXPECT_FALSE(missing.copied);
  EXPECT_TRUE(
      missing.error.starts_with("[CopyFileW failed][from=missing.bin][to=dst.bin.voqtmp][error=2 "))
      << missing.error;
  EXPECT_TRUE(missing.error.ends_with("]"));

  // A read-only target that is open without delete sharing cannot be replaced: its mark comes
  // back after the second try.
  ASSERT_TRUE(WriteFileBytes("src.bin", "new"));
  ASSERT_TRUE(WriteFileBytes("dst.bin", "older"));
  SetReadOnly("dst.bin");
  HANDLE held =
      ::CreateFileW(L"dst.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  CopyOutcome blocked = CopyFileReplacing("src.bin", "dst.bin", MoveAsWindows);
  ::CloseHandle(held);
  EXPECT_FALSE(blocked.copied);
  EXPECT_TRUE(blocked.error.starts_with("[MoveFileExW failed][from=dst.bin.voqtmp][to=dst.bin]"))
      << blocked.error;
  EXPECT_EQ(ReadFileBytes("dst.bin"), "older");
  EXPECT_TRUE(AttributesOf("dst.bin") & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(FileExists("dst.bin.voqtmp"));

  // The empty source is copied: it has no bytes, but the copy did not fail.
  ASSERT_TRUE(WriteFileBytes("empty.bin", ""));
  CopyOutcome empty = CopyFileReplacing("empty.bin", "copy.bin");
  EXPECT_TRUE(empty.copied);
  EXPECT_EQ(empty.bytes, 0u);
}

// A read-only temporary file left by a copy that was cut off does not block later copies.
TEST(FileCopy, AReadOnlyLeftoverIsNoObstacle) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes("dst.bin.voqtmp", "left"));
  SetReadOnly("dst.bin.voqtmp");
  ASSERT_TRUE(WriteFileBytes("src.bin", "new"));
  EXPECT_EQ(CopyFileInto("src.bin", "dst.bin"), 3u);
  EXPECT_EQ(ReadFileBytes("dst.bin"), "new");
  EXPECT_FALSE(FileExists("dst.bin.voqtmp"));
}

TEST(FileCopy, FolderPaths) {
  test::TempFolder folder;
  EXPECT_TRUE(MakeFolderPath("x\\y\\z\\"));
  EXPECT_TRUE(FolderExists("x\\y\\z"));
  EXPECT_TRUE(MakeFolderPath(folder.Path() + "\\x\\q"));
  EXPECT_TRUE(FolderExists("x\\q"));
  EXPECT_FALSE(MakeFolderPath(""));
  ASSERT_TRUE(WriteFileBytes("file", "f"));
  EXPECT_FALSE(MakeFolderPath("file\\sub"));
}

}  // namespace
}  // namespace voq
