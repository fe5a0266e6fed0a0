#pragma once
// What an installation run remembers from one try to the next. A run begins with a press of
// "Instaliraj" while no count-down counts; the count-down's retries (its tenth tick, and
// "Instaliraj" pressed while it counts) carry it on; it ends with the run: a success, the end
// with rows left, a count-down stopped by a check or a rescan, or the window closed. Nothing
// of it reaches the next run.
#include <algorithm>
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
  // A retry may install it: its program in use, its package held open by another program, a
  // file that could not be unpacked or copied, a data table that could not be written, a
  // staged updater or batch file that could not be written. Only such a row starts the
  // count-down, and a retry takes it whole, every entry going through as at the first try but
  // the program's own file once this run has copied it.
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

// What this run did with the main tables of the data folders, by series (a data folder and
// its group's prefix, "...\DATA\GORVEL\bckqen"). A try that is due to replace a main table
// backs its group up first: the run's first such backup takes the next free number, and every
// later try that backs the group up again before the main table is replaced writes over that
// archive, so that it holds the tables as they were at the try that replaced the main table.
// Once replaced, a later replacement in the same run (another row of the same folder) backs
// the group up into an archive of its own. While the main table could not be written, the
// group's other tables wait for it: they are backed up with it, and the folder never holds a
// new index beside the old table.
class TableRefreshes {
 public:
  enum class MainTable { kUntouched, kReplaced, kNotWritten };

  // The number of the group's backup: this run's, or `next_free`'s.
  int BackupNumber(std::string_view series, const std::function<int()>& next_free);
  // What the latest try did with the group's main table.
  void Note(std::string_view series, MainTable outcome);
  // Whether the latest try could not write the group's main table.
  bool MainTablePending(std::string_view series) const;

 private:
  struct Series {
    int backup = 0;  // 0: none made since the main table was last replaced
    bool pending = false;
  };
  std::map<std::string, Series> series_;  // by the series in upper case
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
  // The rows (by the key of HeldRow) whose program's own file a try of this run has copied: a
  // retry does not copy it again, but puts the row's other entries through.
  std::vector<std::string> programs_placed;
  TableRefreshes tables;

  bool ProgramPlaced(const std::string& key) const {
    return std::find(programs_placed.begin(), programs_placed.end(), key) != programs_placed.end();
  }
};

}  // namespace voq
