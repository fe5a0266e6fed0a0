// The installer: every row of "Grid_2" in turn, its package unpacked beside it and, when the
// program is free, each entry through the install step and into the program folder; a run
// that could not install everything ends in the retry count-down of the timer "brojac".
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "gui/gui.h"
#include "install/install.h"
#include "install/install_rules.h"
#include "install/install_steps.h"
#include "inventory/inventory.h"
#include "platform/files.h"
#include "platform/working_set.h"
#include "platform/zip_files.h"
#include "server/server.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr std::string_view kSucceeded =
    "Nove verzije su uspješno instalirane...\r\n\r\nOva poruka će se zatvoriti za 10 sekundi";
constexpr int kRetryTicks = 10;

// Looked up by name at every use: the shell copy's displays and the boxes let the window's
// events run in between.
gui::Window& Win() { return gui::GetWindow(kMainWindowName); }
gui::Table& Grid() { return Win().GetTable("Grid_2"); }
gui::Button& InstallButton() { return Win().GetButton("instaliraj"); }

void Log(const std::string& text) { LOGFILE(kLogFileName, {text}); }

std::string StatusOf(int row) { return Grid().Cell(row, kNewStatusColumn); }
void SetStatus(int row, std::string_view status) { Grid().SetRow(row, {std::string(status)}); }

// An entry the installer may not take. A package entry is a plain file name: any other (a
// folder part, a drive, "..", a device name, a trailing dot or blank) could reach a delete, a
// test or a copy outside its folder. An entry whose unpacked copy would be the package itself
// (its own name, or another name of that file such as its short 8.3 name) would have its
// earlier copy deleted before the package is read. Two entries whose names differ only in
// case land on one file, so that the later one silently wins.
bool RefusedEntry(const ZipEntry& entry, const std::vector<std::string>& earlier,
                  const std::string& package) {
  if (!IsPlainZipFile(entry) || EntryIsPackage(entry.name, package)) return true;
  if (SameFile(PackageFolder(package) + entry.name, package)) return true;
  for (const std::string& name : earlier) {
    if (EqualsNoCase(name, entry.name)) return true;
  }
  return false;
}

// The package's entry names in archive order: an empty list when it is missing or no readable
// archive, no list at all when the package is refused whole for one of its entries (logged).
std::optional<std::vector<std::string>> PackageEntries(const std::string& package) {
  std::vector<std::string> names;
  for (const ZipEntry& entry : ListZipEntryDetails(package)) {
    if (RefusedEntry(entry, names, package)) {
      Log("Paket odbijen zbog datoteke:" + LoggableName(entry.name));
      return std::nullopt;
    }
    names.push_back(entry.name);
  }
  return names;
}

// Deletes the copies an earlier run unpacked; true when an entry names the row's program.
bool ClearEarlierCopies(const std::vector<std::string>& entries, const std::string& folder,
                        int row) {
  bool holds_program = false;
  for (const std::string& entry : entries) {
    DeleteFilePath(folder + entry);
    if (EntryNamesProgram(entry, Grid().Cell(row, kNewFileColumn))) holds_program = true;
  }
  return holds_program;
}

bool ProgramIsFree(int row) {
  std::string executable = Trim(Grid().Cell(row, kNewFileColumn));
  // The updater's own executable runs, yet it is free: it replaces itself.
  return !FAJLOTVOREN(executable) || IsUpdaterFile(executable);
}

// One entry through the install step and into the program folder; false when it was not
// installed. An entry that this run did not unpack is not installed at all: the file of its
// name in the package folder is a copy that an earlier run left (one that could not be
// deleted), not what the package holds now. A refused updater is not copied either.
bool InstallEntry(const std::string& source, const std::string& target, bool unpacked,
                  StepEnd& end) {
  if (!unpacked) return false;
  end = RunInstallStep(source, target);
  if (end != StepEnd::kGoOn) return false;
  return CopyIntoPlace(source, target) == 0;
}

// Every entry through the install step and into the program folder; the row is installed
// when every entry was.
StepEnd InstallEntries(int row, const std::vector<std::string>& entries,
                       const std::vector<bool>& unpacked, const std::string& package,
                       bool& failed) {
  const std::string package_folder = PackageFolder(package);
  const std::string program_folder = ProgramFolder(Grid().Cell(row, kNewFileColumn));
  bool copy_failed = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    StepEnd end = StepEnd::kGoOn;
    if (!InstallEntry(package_folder + entries[i], program_folder + entries[i], unpacked[i], end)) {
      if (end == StepEnd::kProgramEnds) return end;
      copy_failed = failed = true;
    }
    Log("Instaliran:" + package);
  }
  if (!copy_failed) SetStatus(row, kStatusInstalled);
  return StepEnd::kGoOn;
}

void MarkInUse(int row) {
  SetStatus(row, kStatusInUse);
  Win().GetLabel("Label_4").SetText(InUseText(Grid().Cell(row, kNewProgramColumn)));
}

StepEnd InstallRow(int row, bool& failed) {
  const std::string package = PackagePath(Grid().Cell(row, kNewUrlColumn));
  Log("Datoteka za instalaciju:" + package);
  const std::optional<std::vector<std::string>> listed = PackageEntries(package);
  if (!listed) {
    // Nothing of a refused package is installed: the row keeps its status and waits for the
    // retry, as a row whose copy failed.
    failed = true;
    return StepEnd::kGoOn;
  }
  const std::vector<std::string>& entries = *listed;
  const std::string package_folder = PackageFolder(package);
  if (!ClearEarlierCopies(entries, package_folder, row)) return StepEnd::kGoOn;
  // One flag per entry: the package was read again, so a package replaced since its entries
  // were listed counts as one that cannot be unpacked.
  auto unpacked = ExtractZipEntriesToFolder(package, package_folder);
  if (!unpacked || unpacked->size() != entries.size()) return StepEnd::kGoOn;
  Log("Raspakiran:" + package);
  bool free = ProgramIsFree(row);
  // An installed row is unpacked again by every later run, but not installed again.
  if (StatusOf(row) == kStatusInstalled) return StepEnd::kGoOn;
  if (free) return InstallEntries(row, entries, *unpacked, package, failed);
  MarkInUse(row);
  failed = true;
  return StepEnd::kGoOn;
}

// Nothing is left to install: "izlaz" is offered in place of "instaliraj".
void OfferExit() {
  InstallButton().Hide();
  Win().GetControl("izlaz").Show();
}

void FinishSucceeded() {
  Win().GetLabel("Label_4").SetText("");
  MSGT(10, kSucceeded, "OK", "INFO");
  OfferExit();
  Rescan();
  POSALJIVER(false);
}

// The tenth tick's retry. Its pass over the pending messages (the button repaints) belongs to
// the installer run, so no key or button can empty "Grid_2" just before it; a table emptied
// earlier (the Delete key during the count-down) holds none of the rows that failed, and a
// run over it would report a success for programs it never installed. Such a table leaves
// the window as a run with nothing left to install leaves it, without the success box, the
// rescan and the report.
void Retry() {
  BusyScope busy;
  StopInstallCountdown();
  InstallButton().Disable();
  gui::DoEvents();
  if (Grid().RowCount() == 0) {
    Win().GetLabel("Label_4").SetText("");
    OfferExit();
    return;
  }
  INSTALIRAJ();
  TrimWorkingSet();
}

}  // namespace

void INSTALIRAJ() {
  BusyScope busy;
  bool failed = false;
  // A running count-down stops here.
  Win().GetTimer("brojac").Disable();
  InstallButton().Disable();
  InstallButton().SetCaption("Instaliraj");
  // The row count is read anew before every row: rows added or removed meanwhile count.
  for (int row = 1; row <= Grid().RowCount(); ++row) {
    if (InstallRow(row, failed) == StepEnd::kProgramEnds) return;
  }
  if (failed) {
    // The button stays disabled, captioned "Instaliraj", until the first tick.
    Win().GetTimer("brojac").Enable();
  } else {
    FinishSucceeded();
  }
}

void INSTALIRAJBROJAC(bool) {
  InstallButton().Enable();
  InstallButton().Show();
  ++nInstallTicks;
  if (nInstallTicks >= kRetryTicks) {
    Retry();
    // Only a retry that failed again counts on; a retry that did not run or installed
    // everything ended the count-down and leaves "instaliraj" captioned "Instaliraj".
    if (!Win().GetTimer("brojac").Enabled()) return;
  }
  InstallButton().SetCaption(CountdownCaption(nInstallTicks));
}

void Rescan() {
  StopInstallCountdown();
  TRVERZIJE();
}

}  // namespace voq
