// The data tables a package brings: the copy in the data folder is refreshed (after a numbered
// backup, for the main table) before the installer copies the entry into the program folder.
#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "gui/gui.h"
#include "install/install_steps.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/zip_files.h"
#include "shell/shell.h"

namespace voq {
namespace {

// An archive of the group's tables as the data folder holds them now; the ones that are
// missing or cannot be read are left out. False when it could not be made (after its box).
bool BackUpTables(const TableGroup& group, const std::string& data_folder) {
  int n = BackupNumber([&](int k) { return FileExists(BackupArchive(group, data_folder, k)); });
  std::vector<std::string> files;
  for (std::string_view name : group.contents) files.push_back(data_folder + std::string(name));
  if (CreateZipFromFiles(BackupArchive(group, data_folder, n), files)) return true;
  gui::MsgInfo(std::string(group.zip_failure) + "\r\n" + data_folder +
               std::string(group.main_table));
  return false;
}

// The main tables in their data folders that this process backed up but could not replace
// yet (in upper case). The retry of their row, every ten seconds while another program holds
// the table, replaces them without another backup of the same tables.
std::vector<std::string>& BackedUpNotReplaced() {
  static std::vector<std::string> tables;
  return tables;
}

bool BackedUpAlready(const std::string& table) {
  const std::vector<std::string>& tables = BackedUpNotReplaced();
  return std::find(tables.begin(), tables.end(), Upper(table)) != tables.end();
}

void NoteReplaced(const std::string& table) { std::erase(BackedUpNotReplaced(), Upper(table)); }

}  // namespace

bool RefreshTable(const TableGroup& group, std::string_view source, std::string_view target) {
  std::vector<FolderEntry> unpacked = ListFolder(source);
  if (unpacked.size() != 1) return true;
  const std::string data_folder = DATOTEKA(target, 1) + std::string(group.data_folder);
  const std::string table = data_folder + DATOTEKA(source, 2);
  std::vector<FolderEntry> present = ListFolder(table);
  if (present.size() == 1) {
    if (!NeedsRefresh(present[0].changed, unpacked[0].changed)) return true;
    if (IsMainTable(group, source) && !BackedUpAlready(table) && BackUpTables(group, data_folder)) {
      BackedUpNotReplaced().push_back(Upper(table));
    }
  } else if (!group.copy_when_missing) {
    return true;  // a table that is not in the data folder is not put there
  }
  if (CopyIntoPlace(source, table) == 0) {
    NoteReplaced(table);
    return true;
  }
  gui::MsgInfo("Nisam uspio zapisati datoteku " + table);
  return false;
}

}  // namespace voq
