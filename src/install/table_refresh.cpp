// The data tables a package brings: the copy in the data folder is refreshed (after a numbered
// backup, for the main table) before the installer copies the entry into the program folder.
#include <string>
#include <vector>

#include "gui/gui.h"
#include "install/install_steps.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/zip_files.h"
#include "shell/shell.h"

namespace voq {
namespace {

using MainTable = TableRefreshes::MainTable;

// An archive of the group's tables as the data folder holds them now; the ones that are
// missing or cannot be read are left out. This run's own backup of the group, made at an
// earlier try that could not replace the main table, is written over. False when it could not
// be made (after its box).
bool BackUpTables(const TableGroup& group, const std::string& data_folder,
                  const std::string& series, TableRefreshes& tables) {
  const int n = tables.BackupNumber(series, [&] {
    return BackupNumber([&](int k) { return FileExists(BackupArchive(group, data_folder, k)); });
  });
  std::vector<std::string> files;
  for (std::string_view name : group.contents) files.push_back(data_folder + std::string(name));
  if (CreateZipFromFiles(BackupArchive(group, data_folder, n), files)) return true;
  gui::MsgInfo(std::string(group.zip_failure) + "\r\n" + data_folder +
               std::string(group.main_table));
  return false;
}

// The unpacked table copied over the data folder's; false after the box that says it could not.
bool WriteTable(std::string_view source, const std::string& table) {
  if (CopyIntoPlace(source, table) == 0) return true;
  gui::MsgInfo("Nisam uspio zapisati datoteku " + table);
  return false;
}

}  // namespace

bool RefreshTable(const TableGroup& group, std::string_view source, std::string_view target,
                  TableRefreshes& tables) {
  const bool main = IsMainTable(group, source);
  const std::string data_folder = DATOTEKA(target, 1) + std::string(group.data_folder);
  const std::string series = data_folder + std::string(group.backup_prefix);
  const std::string table = data_folder + DATOTEKA(source, 2);
  std::vector<FolderEntry> unpacked = ListFolder(source);
  std::vector<FolderEntry> present = ListFolder(table);
  bool due = unpacked.size() == 1 &&
             (present.size() == 1 ? NeedsRefresh(present[0].changed, unpacked[0].changed)
                                  : group.copy_when_missing);
  if (!due) {
    if (main) tables.Note(series, MainTable::kUntouched);
    return true;
  }
  if (!main) {
    // Not written while the main table could not be: it waits for the retry that backs it up
    // with the main table (no box: the main table's said why).
    return !tables.MainTablePending(series) && WriteTable(source, table);
  }
  // A table not yet in the data folder is copied there without a backup.
  if (present.size() == 1) BackUpTables(group, data_folder, series, tables);
  const bool written = WriteTable(source, table);
  tables.Note(series, written ? MainTable::kReplaced : MainTable::kNotWritten);
  return written;
}

}  // namespace voq
