// The shell's file copy under Wine: overwrites, makes missing folders, keeps the file's time,
// and reports failures without any window when quiet.
#include "platform/shell_copy.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

constexpr uint64_t kSummer2022 = 133000000000000000ull;  // 100-ns ticks: 12.06.2022

std::optional<uint64_t> WriteTime(const std::string& path) {
  auto file = File::OpenForReading(path);
  return file ? file->WriteTime() : std::nullopt;
}

class ShellCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteFileBytes(temp_.File("new.dbf"), "new table"));
    auto file = File::OpenForUpdate(temp_.File("new.dbf"), FileCreation::kOpenExisting,
                                    FileShare::kReadWrite);
    ASSERT_TRUE(file && file->SetWriteTime(kSummer2022));
  }
  test::TempFolder temp_;
};

TEST_F(ShellCopy, OverwritesAndMakesFoldersKeepingTheTime) {
  ASSERT_TRUE(WriteFileBytes(temp_.File("old.dbf"), "an old table, longer than the new one"));
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "with the shell's displays");
    std::string deep = temp_.File(quiet ? "q\\DATA\\GORVEL\\QENDEF.DBF" : "DATA\\TISMUR\\W.DBF");
    EXPECT_EQ(ShellCopyFile(nullptr, temp_.File("new.dbf"), deep, quiet), 0);
    EXPECT_EQ(ReadFileBytes(deep).value_or(""), "new table");
    EXPECT_EQ(WriteTime(deep), kSummer2022);
    EXPECT_EQ(ShellCopyFile(nullptr, temp_.File("new.dbf"), temp_.File("old.dbf"), quiet), 0);
    EXPECT_EQ(ReadFileBytes(temp_.File("old.dbf")).value_or(""), "new table");
  }
}

TEST_F(ShellCopy, RelativePathsAreInTheCurrentFolder) {
  EXPECT_EQ(ShellCopyFile(nullptr, "new.dbf", "sub\\copy.dbf", true), 0);
  EXPECT_EQ(ReadFileBytes(temp_.File("sub\\copy.dbf")).value_or(""), "new table");
}

TEST_F(ShellCopy, FailuresAreReportedQuietly) {
  EXPECT_NE(ShellCopyFile(nullptr, temp_.File("missing.dbf"), temp_.File("t.dbf"), true), 0);
  EXPECT_FALSE(FileExists(temp_.File("t.dbf")));
  // A target another process holds without sharing writing.
  ASSERT_TRUE(WriteFileBytes(temp_.File("held.exe"), "running"));
  UniqueFile held(::CreateFileW(Wide(temp_.File("held.exe")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  EXPECT_NE(ShellCopyFile(nullptr, temp_.File("new.dbf"), temp_.File("held.exe"), true), 0);
  held.Reset();
  EXPECT_EQ(ReadFileBytes(temp_.File("held.exe")).value_or(""), "running");
}

}  // namespace
}  // namespace voq
