/*
 * Keeps the two table groups as constants and applies the refresh rules to them: which unpacked
 * file is a group's main table, whether a data-folder table is replaced, and which backup number
 * and archive path come next.
 */
#include "install/table_refresh_rules.h"

#include <array>
#include <tuple>

#include "common/text.h"

namespace voq {
namespace {

constexpr std::array<std::string_view, 4> kQenContents = {"QENDEF.DBF", "QENDEF.NTX",
                                                          "QENDEFUI.DBF", "QENDEFUI.NTX"};
constexpr std::array<std::string_view, 2> kWexloContents = {"WEXLOSF.DBF", "WEXLOSF.NTX"};

constexpr TableGroup kQen{"DATA\\GORVEL\\",
                          "QENDEF.DBF",
                          "bckqen",
                          kQenContents,
                          "Ne mogu zipati QENDEF, QENDEFUI",
                          false};
// Only this group copies a table that the data folder does not yet hold; a QENDEF group table
// missing there is not refreshed.
constexpr TableGroup kWexlo{"DATA\\TISMUR\\",         "WEXLOSF.DBF", "bckwexlo", kWexloContents,
                            "Ne mogu zipati WEXLOSF", true};

}  // namespace

const TableGroup& QenTables() { return kQen; }
const TableGroup& WexloTables() { return kWexlo; }

bool IsMainTable(const TableGroup& group, std::string_view source) {
  return EndsWithNoCase(source, group.main_table);
}

bool NeedsRefresh(const DateTime& in_data_folder, const DateTime& unpacked) {
  // std::tie orders year, then month, then day, so the time of day never enters the ordering.
  auto day = [](const DateTime& t) { return std::tie(t.year, t.month, t.day); };
  return day(in_data_folder) <= day(unpacked) && TimeText(in_data_folder) != TimeText(unpacked);
}

int BackupNumber(const std::function<bool(int)>& taken) {
  for (int n = 1; n <= kLastBackup; ++n) {
    if (!taken(n)) return n;
  }
  return kLastBackup;
}

std::string BackupArchive(const TableGroup& group, std::string_view data_folder, int n) {
  return std::string(data_folder) + std::string(group.backup_prefix) + std::to_string(n) + ".zip";
}

}  // namespace voq
