#pragma once
// What an installation run remembers from one try to the next. A run begins with a press of
// "Instaliraj" while no count-down counts; the count-down's retries (its tenth tick, and
// "Instaliraj" pressed while it counts) carry it on; it ends with the run: a success, the end
// with rows left, a count-down stopped by a check or a rescan, or the window closed. Nothing
// of it reaches the next run.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace voq {

// How a row ended at one try, and what a retry of the same run does with it.
enum class RowEnd {
  // Installed, found installed already, or nothing to install: a retry goes over it again
  // (an installed row is unpacked again, but not installed again).
  kDone,
  // A retry may install it: its program in use, a file that could not be unpacked or copied,
  // a data table that could not be written, a staged updater or batch file that could not be
  // written. Only such a row starts the count-down, and a retry takes it whole, every entry
  // that is not in place yet going through as at the first try.
  kRetry,
  // Its package cannot be installed as it is (refused for a name, its program's version or
  // its updater's signature or path, or an entry that cannot be decoded whole): a retry would
  // refuse the same stored package again, so it passes the row by.
  kPackage,
  // The placeholder of new versions whose packages the check could not fetch: a retry cannot
  // fetch them, so it passes the row by.
  kNotFetched,
  // The updater replaces itself: nothing of the run may follow.
  kProgramEnds,
};

// The backup archives of the data tables that this run made, one number per series (a data
// folder and its group's prefix, "...\DATA\GORVEL\bckqen"). The first try that backs a group
// up takes the next free number; every later try of the run that backs it up again writes
// over that archive, so that the run leaves one backup per table, holding the tables as they
// were at the try that replaced the main table.
class TableBackups {
 public:
  // This run's number of the series, taken from `next_free` at its first use.
  int NumberFor(std::string_view series, const std::function<int()>& next_free);

 private:
  std::map<std::string, int> numbers_;  // by the series in upper case
};

// One row of the run, as it is listed (its status, which the installer changes, left out),
// and how it ended at the try that made a retry pass it by.
struct HeldRow {
  std::string key;
  RowEnd end;
};

struct InstallRun {
  // The rows failed for their package, or the placeholder of packages not fetched.
  std::vector<HeldRow> held;
  TableBackups backups;
};

}  // namespace voq
