/*
 * Keeps the opened table in a function-level static, so the exclusive lock outlives
 * OpenUpdateTable; CloseUpdateTable ends it by resetting that static.
 */
#include "server/update_table.h"

#include "platform/file.h"

namespace voq {
namespace {

std::optional<File>& Alias() {
  static std::optional<File> table;
  return table;
}

}  // namespace

std::optional<PackageList> OpenUpdateTable() {
  CloseUpdateTable();
  auto file = File::OpenForUpdate(kUpdateTablePath, FileCreation::kOpenExisting, FileShare::kNone);
  if (!file) return std::nullopt;
  auto size = file->Size();
  if (!size || *size > kMaxUpdateTable) return std::nullopt;
  auto bytes = file->ReadToEnd();
  if (!bytes) return std::nullopt;
  auto list = ReadPackageListFile(std::move(*bytes));
  // The file is kept only when the list was read; otherwise it closes when `file` goes out of
  // scope.
  if (list) Alias() = std::move(file);
  return list;
}

void CloseUpdateTable() { Alias().reset(); }

}  // namespace voq
