// Saves of a profile file that a person or an administrator has marked: a hidden, system
// "Update.ini" stays so, a read-only one is not written.
#include "shell/settings_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/files.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

constexpr char kOld[] = "[Main]\r\nBroj=1\r\nServer=s\r\n";

class SettingsFileSave : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteFileBytes("Update.ini", kOld)); }
  void TearDown() override { ::SetFileAttributesW(L"Update.ini", FILE_ATTRIBUTE_NORMAL); }
  DWORD Attributes() const { return ::GetFileAttributesW(L"Update.ini"); }
  test::TempFolder dir_;
  test::ScriptedPresenter boxes_;
};

TEST_F(SettingsFileSave, AHiddenSystemFileStaysSo) {
  const DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(::SetFileAttributesW(L"Update.ini", marks));
  EXPECT_TRUE(WriteProfileEntry("Update.ini", "Main", "Server", "novi"));
  EXPECT_EQ(ReadProfileEntry("Update.ini", "Main", "Server"), "novi");
  EXPECT_EQ(ReadProfileEntry("Update.ini", "Main", "Broj"), "1");
  EXPECT_EQ(Attributes() & marks, marks);
  EXPECT_FALSE(FileExists("Update.ini.part"));
  EXPECT_TRUE(boxes_.Shown().empty());
}

// The close reports the write's failure with "access denied", whoever the process runs as.
TEST_F(SettingsFileSave, AReadOnlyFileIsNotWritten) {
  ASSERT_TRUE(::SetFileAttributesW(L"Update.ini", FILE_ATTRIBUTE_READONLY));
  ProfileFile f("Update.ini");
  ASSERT_TRUE(f.Opened());
  f.Set("Main", "Server", "novi");
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(f.Error(), static_cast<unsigned long>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadFileBytes("Update.ini"), kOld);
  EXPECT_TRUE(Attributes() & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(FileExists("Update.ini.part"));
  EXPECT_TRUE(boxes_.Shown().empty());
}

}  // namespace
}  // namespace voq
