/*
 * Unit tests for the table refresh rules, with no files touched: NeedsRefresh compares a
 * data-folder table's time with the unpacked one, BackupNumber picks a backup number from a test
 * of which numbers are taken, BackupArchive builds the archive path, and IsMainTable checks a path
 * against a group's main table. Each case list runs under SCOPED_TRACE so a failure names its
 * case.
 */
#include "install/table_refresh_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace voq {
namespace {

TEST(TableRefreshRules, RefreshTestOnDayAndTimeText) {
  const DateTime unpacked{2024, 6, 15, 10, 0, 0};
  struct Case {
    const char* what;
    DateTime in_data_folder;
    bool refresh;
  };
  // Against 2024-06-15 10:00:00, any earlier day refreshes unless its time of day is also
  // 10:00:00, any time on the same day but 10:00:00 itself refreshes, and a later day never does.
  const Case cases[] = {
      {"earlier day", {2024, 6, 14, 9, 0, 0}, true},
      {"earlier day, later time of day", {2024, 6, 14, 23, 0, 0}, true},
      {"earlier year, later month", {2023, 12, 31, 9, 0, 0}, true},
      {"same day, later time", {2024, 6, 15, 12, 0, 0}, true},
      {"same day, earlier time", {2024, 6, 15, 8, 0, 0}, true},
      {"same day and time (installed before)", {2024, 6, 15, 10, 0, 0}, false},
      {"earlier day, same time of day", {2024, 6, 10, 10, 0, 0}, false},
      {"later day", {2024, 6, 16, 9, 0, 0}, false},
      {"later month, earlier day of month", {2024, 7, 1, 9, 0, 0}, false},
      {"one second apart", {2024, 6, 15, 10, 0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NeedsRefresh(c.in_data_folder, unpacked), c.refresh);
  }
}

TEST(TableRefreshRules, BackupNumbers) {
  struct Case {
    const char* what;
    std::set<int> taken;
    int number;
  };
  std::set<int> all;
  for (int n = 1; n <= 1000; ++n) all.insert(n);
  std::set<int> all_but_last = all;
  all_but_last.erase(1000);
  // The lowest free number from 1 is taken; once 1 to 1000 are all taken, 1000 is reused, so
  // numbers stay within 1 to 1000.
  const Case cases[] = {
      {"none yet", {}, 1},
      {"1 to 4 with 2 deleted", {1, 3, 4}, 2},
      {"1 to 3", {1, 2, 3}, 4},
      {"only later ones", {2, 3}, 1},
      {"999 taken", all_but_last, 1000},
      {"all 1000 taken: the last is replaced", all, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BackupNumber([&](int n) { return c.taken.count(n) > 0; }), c.number);
  }
  // The path is the given folder, with its trailing backslash, then "bck", the group's name in
  // lower case, the number and ".zip".
  EXPECT_EQ(BackupArchive(QenTables(), "C:\\P\\DATA\\GORVEL\\", 3),
            "C:\\P\\DATA\\GORVEL\\bckqen3.zip");
  EXPECT_EQ(BackupArchive(WexloTables(), "DATA\\TISMUR\\", 1000), "DATA\\TISMUR\\bckwexlo1000.zip");
}

TEST(TableRefreshRules, MainTables) {
  EXPECT_TRUE(IsMainTable(QenTables(), "x\\qendef.dbf"));
  EXPECT_FALSE(IsMainTable(QenTables(), "x\\QENDEFUI.DBF"));  // its last ten: "NDEFUI.DBF"
  // Letter case does not matter, but only the .DBF counts, never its index.
  EXPECT_FALSE(IsMainTable(QenTables(), "x\\QENDEF.NTX"));
  EXPECT_TRUE(IsMainTable(WexloTables(), "x\\WEXLOSF.DBF"));
  EXPECT_FALSE(IsMainTable(WexloTables(), "x\\WEXLOSF.NTX"));
}

}  // namespace
}  // namespace voq
