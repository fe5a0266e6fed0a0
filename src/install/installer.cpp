// The installer: every row of "Grid_2" in turn, its package unpacked beside it and, when the
// program is free, each entry through the install step and into the program folder. A run
// that left a row a retry can install ends in the retry count-down of the timer "brojac"; one
// that left only rows whose packages cannot be installed says so and offers "izlaz". What a
// run remembers from one try to the next is its InstallRun (install_run.h).
#include <algorithm>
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

// What the rows of one run left.
struct RunOutcome {
  bool retry = false;
  bool package = false;
  bool not_fetched = false;
  void Add(RowEnd end) {
    retry |= end == RowEnd::kRetry;
    package |= end == RowEnd::kPackage;
    not_fetched |= end == RowEnd::kNotFetched;
  }
};

// The installation run under way, from its first try through the count-down's retries. A
// fresh "Instaliraj" begins it (RunInstallation); a success, the end with rows left, a rescan
// and an emptied table end it here; a check or a closed window stop the count-down, so the
// next "Instaliraj" begins a run of its own.
InstallRun& Run() {
  static InstallRun run;
  return run;
}
void EndRun() { Run() = InstallRun{}; }

// A row as it is listed: the status, which the installer changes, left out.
std::string RowKey(int row) {
  return Grid().Cell(row, kNewProgramColumn) + '\t' + Grid().Cell(row, kNewFileColumn) + '\t' +
         Grid().Cell(row, kNewUrlColumn);
}

std::optional<RowEnd> HeldEnd(const InstallRun& run, const std::string& key) {
  for (const HeldRow& held : run.held) {
    if (held.key == key) return held.end;
  }
  return std::nullopt;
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

// A package that the check stored but that cannot be read or unpacked whole: nothing of it is
// installed, and the row keeps its status (an installed row stays installed).
RowEnd UnreadablePackage(int row, const std::string& package) {
  if (StatusOf(row) == kStatusInstalled) return RowEnd::kDone;
  Log("Paket nije moguće raspakirati:" + package);
  return RowEnd::kPackage;
}

// A package that could not be opened: held by another program (a virus scanner reads a file
// just downloaded), a retry may read it; otherwise it is not a package that can be installed.
RowEnd PackageNotRead(int row, const std::string& package) {
  const std::optional<std::string> held = ArchiveHeldOpen(package);
  if (!held) return UnreadablePackage(row, package);
  if (StatusOf(row) == kStatusInstalled) return RowEnd::kDone;
  Log("Raspakiranje nije uspjelo " + package + " " + *held);
  return RowEnd::kRetry;
}

// The package unpacked beside it; nothing when every entry was written. A package of which
// one entry could not be had is not installed in part: when that entry cannot be decoded whole
// (or the package changed since it was listed) no retry can mend it; when its file could not
// be written (an earlier copy held open by another program, say) a retry may.
std::optional<RowEnd> UnpackFailure(int row, const std::string& package,
                                    const std::vector<std::string>& entries) {
  const std::string folder = PackageFolder(package);
  // The package is read again here, so one replaced since its entries were listed counts as
  // one that cannot be unpacked.
  const auto unpacked = ExtractZipEntriesToFolder(package, folder);
  if (!unpacked) return PackageNotRead(row, package);
  if (unpacked->size() != entries.size()) return UnreadablePackage(row, package);
  auto is = [&](UnpackResult result) {
    return std::any_of(unpacked->begin(), unpacked->end(),
                       [&](const UnpackedEntry& entry) { return entry.result == result; });
  };
  if (is(UnpackResult::kDamaged) || is(UnpackResult::kNotAFile)) {
    return UnreadablePackage(row, package);
  }
  if (!is(UnpackResult::kNotWritten)) return std::nullopt;
  if (StatusOf(row) == kStatusInstalled) return RowEnd::kDone;
  for (size_t i = 0; i < entries.size(); ++i) {
    if ((*unpacked)[i].result != UnpackResult::kNotWritten) continue;
    Log("Raspakiranje nije uspjelo " + package + "->" + folder + entries[i] + " " +
        (*unpacked)[i].failure);
  }
  return RowEnd::kRetry;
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

enum class Offer {
  kNewer,             // the package's program is newer than the installed one
  kInstalledAlready,  // the installed program is the version of the package and of its page
  kRefused,           // older, or the same but not what the page offers (logged)
};

// The package's program is compared with the installed one by the rule that made the check
// offer the row. A maker who put up a version page before its package leaves the previous
// package in place, which would otherwise be installed over the newer program, at every run.
// A program that carries the package's version, the one its page offers, has nothing left to
// do: an earlier row of the same folder (in two slots) has just installed it.
Offer OfferedProgram(int row, const std::string& package, const std::string& unpacked) {
  const std::string offered = Trim(ProgramFileVersion(unpacked));
  const std::string installed = Trim(ProgramFileVersion(Trim(Grid().Cell(row, kNewFileColumn))));
  if (IsHigherVersion(offered, installed)) return Offer::kNewer;
  if (!offered.empty() && IsSameVersion(offered, installed) &&
      IsSameVersion(offered, Grid().Cell(row, kNewMainVersionColumn))) {
    return Offer::kInstalledAlready;
  }
  Log("Paket odbijen zbog verzije:" + package + " Verzija:" + LoggableName(offered) +
      " Na disku je:" + LoggableName(installed));
  return Offer::kRefused;
}

enum class EntryEnd { kInstalled, kNotInstalled, kRefused, kProgramEnds };

// One entry through the install step and into the program folder. A refused updater, and one
// the step could not write, are not copied; a data-folder table that could not be written is
// copied into the program folder all the same, but the entry is not installed.
EntryEnd InstallEntry(const std::string& source, const std::string& target,
                      TableRefreshes& tables) {
  const StepEnd step = RunInstallStep(source, target, tables);
  switch (step) {
    case StepEnd::kProgramEnds:
      return EntryEnd::kProgramEnds;
    case StepEnd::kRefused:
      return EntryEnd::kRefused;
    case StepEnd::kNotWritten:
      return EntryEnd::kNotInstalled;
    case StepEnd::kGoOn:
    case StepEnd::kFailed:
      break;
  }
  const bool copied = CopyIntoPlace(source, target) == 0;
  return copied && step == StepEnd::kGoOn ? EntryEnd::kInstalled : EntryEnd::kNotInstalled;
}

// Where an entry goes: into the program folder, but for an entry that replaces the updater in
// a row that is not the running updater's own (another program's package, or another copy of
// the updater in a folder slot). That one replaces the running updater, wherever the row's
// program lies (a second updater in a program's folder would run from there, and the one the
// client starts would stay old), and only when it is newer than the running one, by the rule
// that compares a package's program with the installed one: a maker may put the same updater
// into every program's package. Nothing when the entry has nothing to replace.
std::optional<std::string> EntryTarget(int row, const std::string& entry,
                                       const std::string& source) {
  const std::string executable = Trim(Grid().Cell(row, kNewFileColumn));
  const std::string running = ExecutablePath();
  if (!IsUpdaterFile(entry) || SameFile(executable, running)) {
    return ProgramFolder(executable) + entry;
  }
  if (!IsHigherVersion(Trim(ProgramFileVersion(source)), Trim(ProgramFileVersion(running)))) {
    return std::nullopt;
  }
  return running;
}

// Every entry through the install step and into place, in the installer's order: the
// program's own file, and after it an entry that replaces the updater, only when every entry
// before them was installed. A row left half done keeps the old program, so that the next
// check offers it again and a retry installs it whole. An earlier try of this run that copied
// the program's file leaves it in place: a retry does not copy it again, but puts every other
// entry through, above all an updater that the earlier try could not stage. The row is
// installed when every entry was.
RowEnd InstallEntries(int row, const std::string& key, const std::vector<std::string>& entries,
                      std::optional<size_t> program_entry, const std::string& package,
                      InstallRun& run) {
  const std::string package_folder = PackageFolder(package);
  const bool program_in_place = run.ProgramPlaced(key);
  RowEnd end = RowEnd::kDone;
  // False when the process ends.
  auto install = [&](size_t i) {
    if (program_in_place && i == program_entry) return true;
    const std::string source = package_folder + entries[i];
    const std::optional<std::string> target = EntryTarget(row, entries[i], source);
    if (!target) return true;
    const EntryEnd entry_end = InstallEntry(source, *target, run.tables);
    if (entry_end == EntryEnd::kInstalled && i == program_entry) run.programs_placed.push_back(key);
    switch (entry_end) {
      case EntryEnd::kProgramEnds:
        return false;
      case EntryEnd::kRefused:
        end = RowEnd::kPackage;
        break;
      case EntryEnd::kNotInstalled:
        if (end == RowEnd::kDone) end = RowEnd::kRetry;
        break;
      case EntryEnd::kInstalled:
        break;
    }
    Log("Instaliran:" + package);
    return true;
  };
  const EntryOrder order = InstallOrder(entries, program_entry);
  for (size_t i : order.first) {
    if (!install(i)) return RowEnd::kProgramEnds;
  }
  for (size_t i : order.last) {
    if (end != RowEnd::kDone) break;
    if (!install(i)) return RowEnd::kProgramEnds;
  }
  if (end == RowEnd::kDone) SetStatus(row, kStatusInstalled);
  return end;
}

void MarkInUse(int row) {
  SetStatus(row, kStatusInUse);
  Win().GetLabel("Label_4").SetText(InUseText(Grid().Cell(row, kNewProgramColumn)));
}

RowEnd InstallRow(int row, const std::string& key, InstallRun& run) {
  const std::string url = Grid().Cell(row, kNewUrlColumn);
  const std::string package = PackagePath(url);
  Log("Datoteka za instalaciju:" + package);
  if (IsNotFetchedPlaceholder(Grid().Cell(row, kNewProgramColumn), url)) {
    return RowEnd::kNotFetched;
  }
  // Nothing of a refused package is installed: the row keeps its status.
  const PackageEntries listed = ReadPackageEntries(package);
  if (listed.refused) return RowEnd::kPackage;
  // A row without a package (the placeholder of a check that found nothing new) has nothing
  // to install.
  if (!listed.readable) return IsEmptyText(url) ? RowEnd::kDone : PackageNotRead(row, package);
  const std::vector<std::string>& entries = listed.names;
  const std::string package_folder = PackageFolder(package);
  if (!ClearEarlierCopies(entries, package_folder, row)) return RowEnd::kDone;
  if (std::optional<RowEnd> failed = UnpackFailure(row, package, entries)) return *failed;
  Log("Raspakiran:" + package);
  bool free = ProgramIsFree(row);
  // An installed row is unpacked again by every later run, but not installed again.
  if (StatusOf(row) == kStatusInstalled) return RowEnd::kDone;
  const std::optional<size_t> program_entry = ProgramEntry(entries, row);
  // A program's file that this run has copied is the package's: the in-use test, which guards
  // its copy, and the version decision are behind it.
  const bool placed = run.ProgramPlaced(key);
  if (program_entry && !placed) {
    switch (OfferedProgram(row, package, package_folder + entries[*program_entry])) {
      case Offer::kNewer:
        break;
      case Offer::kInstalledAlready:
        SetStatus(row, kStatusInstalled);
        return RowEnd::kDone;
      case Offer::kRefused:
        return RowEnd::kPackage;
    }
  }
  if (free || placed) return InstallEntries(row, key, entries, program_entry, package, run);
  MarkInUse(row);
  return RowEnd::kRetry;
}

// Nothing is left to install: "izlaz" is offered in place of "instaliraj".
void OfferExit() {
  InstallButton().Hide();
  Win().GetControl("izlaz").Show();
}

void FinishSucceeded() {
  EndRun();
  Win().GetLabel("Label_4").SetText("");
  MSGT(10, kSucceeded, "OK", "INFO");
  OfferExit();
  Rescan();
  POSALJIVER(false);
}

// The rows left are all such that no retry can install them. An interactive run rescans and
// reports the versions now installed, as after a success but without its box (the table and
// the next report would otherwise still name the versions this run replaced); then the window
// says what was left, in place of the report's text. An automatic run ends after its pass.
void FinishWithRowsLeft(const RunOutcome& outcome) {
  EndRun();
  StopInstallCountdown();
  if (!LSTART) {
    Rescan();
    POSALJIVER(false);
    // A report that could not reach the server leaves the scan's "provjeri" in the place of
    // "izlaz".
    Win().GetControl("provjeri").Hide();
  }
  gui::Label& label = Win().GetLabel("Label_4");
  label.SetText(outcome.package ? kNotInstalledText : kNotFetchedText);
  label.Show();
  OfferExit();
}

// One installation pass over the rows. `retry`: the pass is a try of the run under way (the
// count-down's tenth tick, or "instaliraj" pressed while it counts), which passes by the rows
// that failed for their package; any other pass begins a run of its own.
void RunInstallation(bool retry) {
  BusyScope busy;
  if (!retry) EndRun();
  InstallRun& run = Run();
  // A running count-down stops here.
  Win().GetTimer("brojac").Disable();
  InstallButton().Disable();
  InstallButton().SetCaption("Instaliraj");
  RunOutcome outcome;
  // The row count is read anew before every row: rows added or removed meanwhile count.
  for (int row = 1; row <= Grid().RowCount(); ++row) {
    const std::string key = RowKey(row);
    if (std::optional<RowEnd> held = HeldEnd(run, key)) {
      outcome.Add(*held);
      continue;
    }
    const RowEnd end = InstallRow(row, key, run);
    if (end == RowEnd::kProgramEnds) return;
    if (end == RowEnd::kPackage || end == RowEnd::kNotFetched) run.held.push_back({key, end});
    outcome.Add(end);
  }
  if (outcome.retry) {
    // The button stays disabled, captioned "Instaliraj", until the first tick; the run goes
    // on with the count-down.
    Win().GetTimer("brojac").Enable();
  } else if (outcome.package || outcome.not_fetched) {
    FinishWithRowsLeft(outcome);
  } else {
    FinishSucceeded();
  }
}

// The tenth tick's retry. Its pass over the pending messages (the button repaints) belongs to
// the installer run, so no key or button can empty "Grid_2" just before it; a table emptied
// earlier (the Delete key during the count-down) holds none of the rows that failed, and a
// run over it would report a success for programs it never installed. Such a table ends the
// run and leaves the window as a run with nothing left to install leaves it, without the
// success box, the rescan and the report.
void Retry() {
  BusyScope busy;
  StopInstallCountdown();
  InstallButton().Disable();
  gui::DoEvents();
  if (Grid().RowCount() == 0) {
    EndRun();
    Win().GetLabel("Label_4").SetText("");
    OfferExit();
    return;
  }
  RunInstallation(true);
  TrimWorkingSet();
}

}  // namespace

// Pressed while the count-down counts, "Instaliraj" retries the run it belongs to; at any other
// time the count-down has stopped (the run ended, or a check or a rescan stopped it), and the
// press begins a run of its own.
void INSTALIRAJ() { RunInstallation(Win().GetTimer("brojac").Enabled()); }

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
  EndRun();
  StopInstallCountdown();
  TRVERZIJE();
}

}  // namespace voq
