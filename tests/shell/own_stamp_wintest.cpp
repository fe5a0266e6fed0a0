// The updater's own executable, as the build made it, read like any of the maker's programs.
#include <gtest/gtest.h>

#include "inventory/inventory.h"
#include "inventory/stamp_markers.h"
#include "inventory/text_stamp.h"
#include "platform/file.h"
#include "platform/files.h"
#include "support/win_driver.h"

namespace voq {
namespace {

TEST(OwnStamp, TheBuiltProgramCarriesItsTextStamp) {
  std::string exe = test::BuildFile("voqupd.exe");
  std::optional<std::string> bytes = ReadFileBytes(exe);
  ASSERT_TRUE(bytes.has_value()) << exe;
  TextStamp stamp = ParseTextStamp(*bytes);
  EXPECT_EQ(stamp.program, "VOQ update (v2.41)");
  EXPECT_EQ(stamp.main_version, "2.41");
  EXPECT_EQ(stamp.sub1, " ");
  EXPECT_EQ(stamp.sub2, " ");
  // No resource stamp: the scan lists it as a text-stamped program.
  EXPECT_EQ(GETFILEVERSIONINFO(exe, 13), "");
  // Its own stamp holds the first occurrences of both marker words.
  FirstMarkers first = FindFirstMarkers(*bytes);
  ASSERT_NE(first.program, kNoMarker);
  EXPECT_EQ(bytes->substr(first.program + kMarkerLength, 18), "VOQ update (v2.41)");
  EXPECT_GT(first.sub_version, first.program);
}

}  // namespace
}  // namespace voq
