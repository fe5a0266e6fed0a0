#include "shell/log.h"

#include <gtest/gtest.h>

#include "platform/files.h"

namespace voq {
namespace {

TEST(Log, FirstLineIsTheCallsLine) {
  DeleteFilePath("update.log");
  LOGFILE("update.log", {"Start programa"});
  auto bytes = ReadFileBytes("update.log");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 37u);
}

}  // namespace
}  // namespace voq
