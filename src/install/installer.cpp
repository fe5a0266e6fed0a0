// The installer: every row of "Grid_2" in turn, its package unpacked beside it and, when the
// program is free, each entry through the install step and into the program folder; a run
// that could not install everything ends in the retry count-down of the timer "brojac".
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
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

// What the installer found in a row's package: the entry names in archive order when it is a
// readable archive, and whether it is refused whole for one of its entries (logged).
struct PackageEntries {
  bool readable = false;
  bool refused = false;
  std::vector<std::string> names;
};

PackageEntries ReadPackageEntries(const std::string& package) {
  PackageEntries listed;
  const std::optional<std::vector<ZipEntry>> entries = ListZipEntryDetails(package);
  if (!entries) return listed;
  listed.readable = true;
  for (const ZipEntry& entry : *entries) {
    if (RefusedEntry(entry, listed.names, package)) {
      Log("Paket odbijen zbog datoteke:" + LoggableName(entry.name));
      listed.refused = true;
      return listed;
    }
    listed.names.push_back(entry.name);
  }
  return listed;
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

// Whether this extraction wrote every entry: a package of which one entry could not be had
// (corrupt, or an earlier copy that could not be replaced) is not installed in part.
bool UnpackedWhole(const std::optional<std::vector<bool>>& unpacked, size_t entries) {
  if (!unpacked || unpacked->size() != entries) return false;
  return std::all_of(unpacked->begin(), unpacked->end(), [](bool written) { return written; });
}

bool ProgramIsFree(int row) {
  std::string executable = Trim(Grid().Cell(row, kNewFileColumn));
  // The updater's own executable runs, yet it is free: it replaces itself.
  return !FAJLOTVOREN(executable) || IsUpdaterFile(executable);
}

// The entry that is the row's program file, or nothing.
std::optional<size_t> ProgramEntry(const std::vector<std::string>& entries, int row) {
  const std::string executable = Grid().Cell(row, kNewFileColumn);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (EntryIsProgram(entries[i], executable)) return i;
  }
  return std::nullopt;
}

// The package's program must be newer than the installed one, by the rule that made the check
// offer the row. A maker who put up a version page before its package leaves the previous
// package in place, which would otherwise be installed over the newer program, at every run.
bool OffersNewerProgram(int row, const std::string& package, const std::string& unpacked) {
  const std::string offered = ProgramFileVersion(unpacked);
  const std::string installed = ProgramFileVersion(Trim(Grid().Cell(row, kNewFileColumn)));
  if (IsHigherVersion(offered, installed)) return true;
  Log("Paket odbijen zbog verzije:" + package + " Verzija:" + LoggableName(Trim(offered)) +
      " Na disku je:" + LoggableName(Trim(installed)));
  return false;
}

// One entry through the install step and into the program folder; false when it was not
// installed whole. A refused updater is not copied; a data-folder table that could not be
// written is copied into the program folder all the same, but fails the entry.
bool InstallEntry(const std::string& source, const std::string& target, StepEnd& end) {
  end = RunInstallStep(source, target);
  if (end == StepEnd::kRefused || end == StepEnd::kProgramEnds) return false;
  bool copied = CopyIntoPlace(source, target) == 0;
  return copied && end == StepEnd::kGoOn;
}

// Every entry through the install step and into the program folder, the program's own file
// last and only when every other entry was installed: a row left half done keeps the old
// program, so that the next check offers it again and a retry installs it whole. The row is
// installed when every entry was.
StepEnd InstallEntries(int row, const std::vector<std::string>& entries,
                       std::optional<size_t> program_entry, const std::string& package,
                       bool& failed) {
  const std::string package_folder = PackageFolder(package);
  const std::string program_folder = ProgramFolder(Grid().Cell(row, kNewFileColumn));
  bool copy_failed = false;
  auto install = [&](size_t i) {
    StepEnd end = StepEnd::kGoOn;
    if (!InstallEntry(package_folder + entries[i], program_folder + entries[i], end)) {
      if (end == StepEnd::kProgramEnds) return end;
      copy_failed = true;
    }
    Log("Instaliran:" + package);
    return StepEnd::kGoOn;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i != program_entry && install(i) == StepEnd::kProgramEnds) return StepEnd::kProgramEnds;
  }
  if (program_entry && !copy_failed && install(*program_entry) == StepEnd::kProgramEnds) {
    return StepEnd::kProgramEnds;
  }
  if (copy_failed) {
    failed = true;
  } else {
    SetStatus(row, kStatusInstalled);
  }
  return StepEnd::kGoOn;
}

void MarkInUse(int row) {
  SetStatus(row, kStatusInUse);
  Win().GetLabel("Label_4").SetText(InUseText(Grid().Cell(row, kNewProgramColumn)));
}

// A package that the check stored but that cannot be read or unpacked whole: nothing of it is
// installed, and the row keeps its status and waits for the retry, as a row whose copy failed
// (an installed row stays installed).
void FailUnreadablePackage(int row, const std::string& package, bool& failed) {
  if (StatusOf(row) == kStatusInstalled) return;
  Log("Paket nije moguće raspakirati:" + package);
  failed = true;
}

// The entries of the row's package when there is one to unpack, or nothing: the placeholder
// of a check whose packages could not be fetched, a package refused for an entry, and one
// that the check stored but that cannot be read fail the row; a row without a package (the
// placeholder of a check that found nothing new) has nothing to install.
std::optional<std::vector<std::string>> ListedEntries(int row, const std::string& url,
                                                      const std::string& package, bool& failed) {
  if (IsNotFetchedPlaceholder(Grid().Cell(row, kNewProgramColumn), url)) {
    failed = true;
    return std::nullopt;
  }
  PackageEntries listed = ReadPackageEntries(package);
  if (listed.refused) {
    // Nothing of a refused package is installed: the row keeps its status and waits for the
    // retry, as a row whose copy failed.
    failed = true;
    return std::nullopt;
  }
  if (!listed.readable) {
    if (!IsEmptyText(url)) FailUnreadablePackage(row, package, failed);
    return std::nullopt;
  }
  return std::move(listed.names);
}

StepEnd InstallRow(int row, bool& failed) {
  const std::string url = Grid().Cell(row, kNewUrlColumn);
  const std::string package = PackagePath(url);
  Log("Datoteka za instalaciju:" + package);
  const std::optional<std::vector<std::string>> listed = ListedEntries(row, url, package, failed);
  if (!listed) return StepEnd::kGoOn;
  const std::vector<std::string>& entries = *listed;
  const std::string package_folder = PackageFolder(package);
  if (!ClearEarlierCopies(entries, package_folder, row)) return StepEnd::kGoOn;
  // The package is read again here, so one replaced since its entries were listed counts as
  // one that cannot be unpacked.
  if (!UnpackedWhole(ExtractZipEntriesToFolder(package, package_folder), entries.size())) {
    FailUnreadablePackage(row, package, failed);
    return StepEnd::kGoOn;
  }
  Log("Raspakiran:" + package);
  bool free = ProgramIsFree(row);
  // An installed row is unpacked again by every later run, but not installed again.
  if (StatusOf(row) == kStatusInstalled) return StepEnd::kGoOn;
  const std::optional<size_t> program_entry = ProgramEntry(entries, row);
  if (program_entry &&
      !OffersNewerProgram(row, package, package_folder + entries[*program_entry])) {
    failed = true;
    return StepEnd::kGoOn;
  }
  if (free) return InstallEntries(row, entries, program_entry, package, failed);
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
