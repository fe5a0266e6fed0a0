/*
 * Turns the server's update table into a package list: it finds the four fields by name, refuses
 * tables with too many records, and returns either a notice built from OPIS or one row of four
 * texts per record.
 */
#include "server/package_list.h"

#include <array>

namespace voq {
namespace {

constexpr std::array<std::string_view, 4> kFields = {"PROGRAM", "VERZIJA", "OPIS", "DATOTEKA"};
constexpr size_t kOpis = 2;

}  // namespace

std::optional<PackageList> ReadPackageList(const DbfTable& table) {
  // at[i] is the table's index of kFields[i], so each row keeps the order PROGRAM, VERZIJA, OPIS,
  // DATOTEKA whatever order the table uses.
  std::array<size_t, kFields.size()> at{};
  for (size_t i = 0; i < kFields.size(); ++i) {
    auto index = table.FieldIndex(kFields[i]);
    if (!index) return std::nullopt;
    at[i] = *index;
  }
  const size_t count = table.RecordCount();
  if (count > kMaxPackageRecords) return std::nullopt;
  PackageList list;
  // Only the first record's PROGRAM is tested; when it is marked, every record, that one included,
  // goes into the notice and no rows are made.
  if (count > 0 && table.Value(0, at[0]).starts_with(kNoticeMark)) {
    std::string notice;
    for (size_t r = 0; r < count; ++r) (notice += table.Value(r, at[kOpis])) += "\r\n";
    list.notice = std::move(notice);
    return list;
  }
  list.rows.reserve(count);
  for (size_t r = 0; r < count; ++r) {
    PackageRow row;
    for (size_t field : at) row.emplace_back(table.Value(r, field));
    list.rows.push_back(std::move(row));
  }
  return list;
}

std::optional<PackageList> ReadPackageListFile(std::string table_file) {
  auto table = DbfTable::Read(std::move(table_file), kMaxPackageRecords);
  if (!table) return std::nullopt;
  return ReadPackageList(*table);
}

}  // namespace voq
