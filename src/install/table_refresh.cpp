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

// An archive of the group's tables as the data folder holds them now; the ones that are
// missing or cannot be read are left out. This run's own backup of the group, made at an
// earlier try whose copy failed, is written over: the backup a run leaves holds the tables as
// they were at the try that replaced the main table. False when it could not be made (after
// its box).
bool BackUpTables(const TableGroup& group, const std::string& data_folder, TableBackups& backups) {
  const int n = backups.NumberFor(data_folder + std::string(group.backup_prefix), [&] {
    return BackupNumber([&](int k) { return FileExists(BackupArchive(group, data_folder, k)); });
  });
  std::vector<std::string> files;
  for (std::string_view name : group.contents) files.push_back(data_folder + std::string(name));
  if (CreateZipFromFiles(BackupArchive(group, data_folder, n), files)) return true;
  gui::MsgInfo(std::string(group.zip_failure) + "\r\n" + data_folder +
               std::string(group.main_table));
  return false;
}

}  // namespace

bool RefreshTable(const TableGroup& group, std::string_view source, std::string_view target,
                  TableBackups& backups) {
  std::vector<FolderEntry> unpacked = ListFolder(source);
  if (unpacked.size() != 1) return true;
  const std::string data_folder = DATOTEKA(target, 1) + std::string(group.data_folder);
  const std::string table = data_folder + DATOTEKA(source, 2);
  std::vector<FolderEntry> present = ListFolder(table);
  if (present.size() == 1) {
    if (!NeedsRefresh(present[0].changed, unpacked[0].changed)) return true;
    if (IsMainTable(group, source)) BackUpTables(group, data_folder, backups);
  } else if (!group.copy_when_missing) {
    return true;  // a table that is not in the data folder is not put there
  }
  if (CopyIntoPlace(source, table) == 0) return true;
  gui::MsgInfo("Nisam uspio zapisati datoteku " + table);
  return false;
}

}  // namespace voq
