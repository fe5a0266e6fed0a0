#pragma once
// The package list the server offers as the table "update": one row of four texts per
// program on offer, or a notice instead of a list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dbf_table.h"

namespace voq {

// A first record whose program text begins with these eight capitals carries a notice.
inline constexpr std::string_view kNoticeMark = "NAPOMENA";

// PROGRAM, VERZIJA, OPIS, DATOTEKA, each with the blanks that fill it to its field's width;
// the last names the file to fetch.
using PackageRow = std::vector<std::string>;

struct PackageList {
  // The notice: the OPIS of every record, each followed by CR LF.
  std::optional<std::string> notice;
  // Without a notice, one row per record, in the order of the table.
  std::vector<PackageRow> rows;
};

// The records (not marked deleted) a package list may hold. A list is a few dozen programs;
// a table with more is no package list. The bound keeps what a list costs in memory small:
// a table within the size cap could otherwise hold four million records of empty fields,
// and each becomes a row of four texts here and again in the table that shows it.
inline constexpr size_t kMaxPackageRecords = 10000;

// Nothing when the table lacks one of the four fields or holds more than kMaxPackageRecords
// records.
std::optional<PackageList> ReadPackageList(const DbfTable& table);
// The same from the table file's bytes; nothing too when they are no readable table. A table
// past the bound is refused before anything is kept of its records.
std::optional<PackageList> ReadPackageListFile(std::string table_file);

}  // namespace voq
