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
