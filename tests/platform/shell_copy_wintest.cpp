// The shell's file copy under Wine: overwrites, makes missing folders, keeps the file's time,
// and reports failures without any window when quiet.
#include "platform/shell_copy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/file_copy.h"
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

// A path of exactly `length` characters: `folder`, folders of 100 characters, and a file name
// of at least five (".dbf" and what fills the rest).
std::string PathOfLength(const std::string& folder, size_t length) {
  std::string path = folder + "\\";
  while (length - path.size() > 105) path += std::string(99, 'd') + "\\";
  return path + std::string(length - path.size() - 4, 'n') + ".dbf";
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

// The shell's buffers take no path of MAX_PATH characters or more: such a copy fails before
// the shell sees it (under Wine a long one overruns the stack inside the call), and nothing
// is written or made. A full path one shorter is copied.
TEST_F(ShellCopy, PathsTooLongForTheShellFailWithoutIt) {
  const std::string source = temp_.File("new.dbf");
  auto existing = [](const std::string& path, const std::string& bytes) {
    EXPECT_TRUE(MakeFolderPath(path.substr(0, path.rfind('\\'))));
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  };
  const std::string long_source = existing(PathOfLength(temp_.File("src"), 300), "new table");
  struct {
    const char* name;
    std::string from, to;
  } cases[] = {
      {"target of 300 characters", source, PathOfLength(temp_.File("t300"), 300)},
      {"target of MAX_PATH characters", source, PathOfLength(temp_.File("t260"), 260)},
      {"relative target, 300 characters in full", source,
       PathOfLength("rel", 300 - temp_.Path().size() - 1)},
      {"program of 300 characters in its folder", source,
       existing(PathOfLength(temp_.File("prog"), 300), "old program")},
      {"program of 1000 characters in its folder", source,
       existing(PathOfLength(temp_.File("far"), 1000), "old program")},
      {"source of 300 characters", long_source, temp_.File("short.dbf")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> before = ReadFileBytes(c.to);
    for (bool quiet : {true, false}) {
      EXPECT_EQ(ShellCopyFile(nullptr, c.from, c.to, quiet), ERROR_FILENAME_EXCED_RANGE);
      EXPECT_EQ(ReadFileBytes(c.to), before);
    }
  }
  EXPECT_FALSE(FolderExists(temp_.File("t300")));
  EXPECT_FALSE(FolderExists(temp_.File("rel")));
  const std::string shorter = PathOfLength(temp_.File("t259"), 259);
  EXPECT_EQ(ShellCopyFile(nullptr, source, shorter, true), 0);
  EXPECT_EQ(ReadFileBytes(shorter).value_or(""), "new table");
}

}  // namespace
}  // namespace voq
