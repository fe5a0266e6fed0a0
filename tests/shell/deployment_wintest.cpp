/*
 * Tests, on Windows, the deployment settings read from a file beside the executable.
 * ReloadDeployment rereads the file, and CurrentDeployment and DefaultServerHost return what it
 * holds. A missing file, an empty value or a key in another section keeps the built-in value. The
 * section and key names match regardless of case, blanks around "=" and quotes around a value are
 * dropped, and OverrideDeployment lasts until the next reload.
 */
#include "shell/deployment.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/files.h"
#include "shell/path_helper.h"

namespace voq {
namespace {

// The deployment file lies beside the test executable; each case writes it and removes it.
class DeploymentFile : public testing::Test {
 protected:
  // Deleting the file and then reloading keeps the settings of one case from reaching the next.
  void TearDown() override {
    DeleteFilePath(path_);
    ReloadDeployment();
  }
  // A failed ASSERT here returns only from Write, so the test goes on and its expectations then
  // report the failure.
  void Write(const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(path_, text));
    ReloadDeployment();
  }
  std::string path_ = DATOTEKA(ExecutablePath(), 1) + std::string(kDeploymentFileName);
};

TEST_F(DeploymentFile, MissingFileGivesTheBuiltInValuesAndNoToken) {
  DeleteFilePath(path_);
  ReloadDeployment();
  EXPECT_EQ(CurrentDeployment().server_host, kBuiltInServerHost);
  EXPECT_EQ(CurrentDeployment().home_page, kBuiltInHomePage);
  EXPECT_EQ(CurrentDeployment().support_host, kBuiltInSupportHost);
  EXPECT_EQ(CurrentDeployment().login_token, "");
  EXPECT_EQ(DefaultServerHost(), kBuiltInServerHost);
}

TEST_F(DeploymentFile, FileOverridesWhatItGives) {
  Write(
      "[deploy]\r\nserver = 127.0.0.5\r\nToken=\"s3cret\"\r\nHomePage=\r\n[Other]\r\n"
      "SupportHost=x\r\n");
  EXPECT_EQ(DefaultServerHost(), "127.0.0.5");
  EXPECT_EQ(CurrentDeployment().login_token, "s3cret");
  EXPECT_EQ(CurrentDeployment().home_page, kBuiltInHomePage);        // empty: built-in
  EXPECT_EQ(CurrentDeployment().support_host, kBuiltInSupportHost);  // other section
}

TEST_F(DeploymentFile, OverrideWinsUntilReload) {
  Write("[Deploy]\r\nServer=a.example\r\n");
  // The override replaces the settings just read from the file, without touching the file.
  OverrideDeployment({.server_host = "b.example"});
  EXPECT_EQ(DefaultServerHost(), "b.example");
  // The reload discards the override and returns to the file's value.
  ReloadDeployment();
  EXPECT_EQ(DefaultServerHost(), "a.example");
}

}  // namespace
}  // namespace voq
