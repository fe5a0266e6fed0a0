#pragma once
// The package list's table "update" (update.dbf in the download folder), opened under the
// alias "UPDATE": exclusively, for reading and writing. It stays open, and so locked against
// every other opening, until the next opening replaces it or the process ends.
#include <cstdint>
#include <optional>

#include "server/package_list.h"

namespace voq {

inline constexpr std::string_view kUpdateTablePath = "voqupd\\update.dbf";
// A package list is a few kilobytes; a table past this is not taken as one.
inline constexpr uint64_t kMaxUpdateTable = 4 << 20;

// Closes what the alias held, then opens the table and reads the package list from it.
// Nothing (and the alias stays closed) when the file is missing or open elsewhere, is no
// readable table, is past kMaxUpdateTable, holds more than kMaxPackageRecords records, or
// lacks one of the list's four fields.
std::optional<PackageList> OpenUpdateTable();
// Closes the table held under the alias.
void CloseUpdateTable();

}  // namespace voq
