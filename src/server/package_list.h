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

// Nothing when the table lacks one of the four fields.
std::optional<PackageList> ReadPackageList(const DbfTable& table);

}  // namespace voq
