// The in-use test on real files under Wine: what a person's running program or open table
// looks like to the installer.
#include <gtest/gtest.h>

#include "install/install.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

UniqueFile Hold(const std::string& path, DWORD share) {
  return UniqueFile(
      ::CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(InUse, FilesAsTheInstallerSeesThem) {
  test::TempFolder temp;
  std::string table = temp.File("QENDEF.DBF");
  ASSERT_TRUE(WriteFileBytes(table, "table"));
  EXPECT_FALSE(FAJLOTVOREN(table));
  EXPECT_FALSE(FAJLOTVOREN("QENDEF.DBF"));  // relative to the current folder
  EXPECT_TRUE(FAJLOTVOREN(temp.File("MISSING.EXE")));
  EXPECT_TRUE(FAJLOTVOREN(temp.Path()));  // a folder is no file to replace
  {
    UniqueFile shared = Hold(table, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(shared);
    EXPECT_FALSE(FAJLOTVOREN(table));  // open in a program that lets others write
  }
  {
    UniqueFile exclusive = Hold(table, FILE_SHARE_READ);
    ASSERT_TRUE(exclusive);
    EXPECT_TRUE(FAJLOTVOREN(table));
  }
  EXPECT_FALSE(FAJLOTVOREN(table));  // free again once closed
  // The test program itself is running.
  EXPECT_TRUE(FAJLOTVOREN(ExecutablePath()));
}

TEST(InUse, ARunningProgramIsInUseUntilItEnds) {
  test::TempFolder temp;
  std::string exe = temp.File("FIN.EXE");
  ASSERT_TRUE(::CopyFileW(Wide(test::BuildFile("tests/install/voq-held.exe")).c_str(),
                          Wide(exe).c_str(), FALSE));
  EXPECT_FALSE(FAJLOTVOREN(exe));
  {
    test::Program running(exe, "", temp.Path());
    ASSERT_TRUE(running.Started());
    EXPECT_TRUE(FAJLOTVOREN(exe));
  }
  // The program was ended: its file is free.
  EXPECT_TRUE(test::WaitFor([&] { return !FAJLOTVOREN(exe); }));
}

TEST(InUse, AReadOnlyFileIsInUse) {
  test::TempFolder temp;
  std::string file = temp.File("ro.exe");
  ASSERT_TRUE(WriteFileBytes(file, "x"));
  ASSERT_TRUE(::SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
  UniqueFile probe(
      ::CreateFileW(Wide(file).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (probe.Valid()) GTEST_SKIP() << "read-only files are writable here (Wine as root)";
  EXPECT_TRUE(FAJLOTVOREN(file));
}

}  // namespace
}  // namespace voq
