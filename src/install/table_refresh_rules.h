#pragma once
// The data tables that a package can bring for two products: which files form a group, where
// the group's tables lie, when a table is refreshed, and how its backups are numbered.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/date_text.h"

namespace voq {

struct TableGroup {
  std::string_view data_folder;                // below the program folder, with its trailing "\"
  std::string_view main_table;                 // the entry whose refresh takes a backup first
  std::string_view backup_prefix;              // "bckqen" + n + ".zip"
  std::span<const std::string_view> contents;  // the backup's files, in this order
  std::string_view zip_failure;                // the box when the backup cannot be made
  bool copy_when_missing;                      // a table not yet in the data folder is copied there
};

// QENDEF and QENDEFUI in "DATA\GORVEL\"; WEXLOSF in "DATA\TISMUR\".
const TableGroup& QenTables();
const TableGroup& WexloTables();

// Whether the unpacked file is the group's main table (by the end of its path, any case).
bool IsMainTable(const TableGroup& group, std::string_view source);

// A table in the data folder is refreshed when its day is the same as or earlier than the
// unpacked file's and its time of day ("hh:mm:ss") differs. Not a newer-than test: a table
// from an earlier day with the same time of day stays, one from the same day with a later
// time of day is replaced.
bool NeedsRefresh(const DateTime& in_data_folder, const DateTime& unpacked);

inline constexpr int kLastBackup = 1000;
// The first number of 1 to 1000 that `taken` does not claim; 1000 when all are taken (that
// backup is then replaced).
int BackupNumber(const std::function<bool(int)>& taken);
// The backup archive's path: data folder + prefix + n + ".zip".
std::string BackupArchive(const TableGroup& group, std::string_view data_folder, int n);

}  // namespace voq
