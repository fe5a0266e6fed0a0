/*
 * Keeps, per series in upper case, a backup number reused until the group's main table is
 * replaced, and whether the latest try left that table unwritten.
 */
#include "install/install_run.h"

#include "common/text.h"

namespace voq {

int TableRefreshes::BackupNumber(std::string_view series, const std::function<int()>& next_free) {
  Series& s = series_[Upper(series)];
  if (s.backup == 0) s.backup = next_free();
  return s.backup;
}

void TableRefreshes::Note(std::string_view series, MainTable outcome) {
  Series& s = series_[Upper(series)];
  s.pending = outcome == MainTable::kNotWritten;
  // Clearing the number makes the series' next backup draw a fresh one from next_free.
  if (outcome == MainTable::kReplaced) s.backup = 0;
}

bool TableRefreshes::MainTablePending(std::string_view series) const {
  auto at = series_.find(Upper(series));
  return at != series_.end() && at->second.pending;
}

}  // namespace voq
