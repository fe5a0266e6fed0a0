// The update check: a version report for every installed program and, in its normal mode,
// the version pages, the update packages of higher versions and the new-versions table.
#include <string>

#include "common/text.h"
#include "gui/gui.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "server/connection.h"
#include "server/new_version_row.h"
#include "server/page_file.h"
#include "server/request_text.h"
#include "server/server.h"
#include "server/update_path.h"
#include "server/version_page.h"
#include "server/version_report.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr std::string_view kSearching = "Tražim nove verzije ...";
constexpr std::string_view kSendingReports = "Šaljem trenutne verzije u VOQ ...";
constexpr std::string_view kNewVersionsShown =
    "Nove verzije su prikazane u tablici\r\n"
    "kliknite na 'INSTALIRAJ' za instalaciju novih verzija programa";
constexpr std::string_view kNothingNew =
    "Trenutno nema novih verzija\r\n"
    "programa. Klikni 'IZLAZ' za izlaz iz programa";
constexpr std::string_view kReportsSent = "Trenutne verzije su poslane u VOQ\r\n...";

// The window and its controls are looked up by name at every use: pending messages are
// processed in between.
gui::Window& Win() { return gui::GetWindow(kMainWindowName); }
gui::Table& Grid(std::string_view name) { return Win().GetTable(name); }
gui::Label& Label(std::string_view name) { return Win().GetLabel(name); }
gui::ProgressBar& Progress() { return Win().GetProgressBar("ProgressBar_1"); }

void Log(const std::string& text) { LOGFILE(kLogFileName, {text}); }

void PrepareWindow() {
  for (std::string_view name :
       {"ProgressBar_1", "Label_4", "Label_5", "Grid_2", "instaliraj", "izlaz"}) {
    Win().GetControl(name).Hide();
  }
  for (std::string_view name : {"Txtbroj", "Txtstr", "Txtpos"}) Win().GetControl(name).Disable();
  // A running install retry count-down stops here.
  StopInstallCountdown();
}

void ShowServerUnreachable() {
  gui::MsgStop("Server " + DefaultServerHost() +
               " nije dostupan.\r\n"
               "Provjerite internet vezu te pokušajte ponoviti postupak ažuriranja.");
}

// Client name, branch office and server as "Update.ini" holds them now, blanks and all.
void ReadClientSettings() {
  cServer = ReadProfileEntry(kSettingsFileName, kSettingsSection, "Server");
  cPoslovnica = ReadProfileEntry(kSettingsFileName, kSettingsSection, "Poslovnica");
  cStranka = ReadProfileEntry(kSettingsFileName, kSettingsSection, "Stranka");
}

void ShowCheckStart(bool normal, int rows) {
  Label("Label_4").SetText(normal ? kSearching : kSendingReports);
  Progress().SetRange(0, rows);
  Progress().SetValue(0);
  Progress().Enable();
  Progress().Show();
  Label("Label_4").Show();
  Label("Label_5").Show();
  Win().GetControl("provjeri").Hide();
  Grid("Grid_1").Hide();
  Grid("Grid_2").Show();
  gui::DoEvents();
}

void SendVersionReport(const InstalledProgram& program, const std::string& counter) {
  std::string query = VersionReportQuery({CBRKL, cStranka, cPoslovnica, counter}, program);
  gui::DoEvents();
  CGIBIN(std::string(kVersionReportScript) + query);
  gui::DoEvents();
  // The query as it goes on the wire: a CR or LF in a field would split the log line.
  Log("Šaljem trenutnu verziju:" + RequestLineSafe(query));
  gui::DoEvents();
}

// The first row of "Grid_2" whose program text is exactly `program`, or 0.
int RowListingProgram(const std::string& program) {
  gui::Table& grid = Grid("Grid_2");
  for (int r = 1; r <= grid.RowCount(); ++r) {
    if (grid.Cell(r, kNewProgramColumn) == program) return r;
  }
  return 0;
}

// Reuses the package an earlier row of this check brought for the same program text; true
// when the package is now in place.
bool ReuseEarlierPackage(const VersionPage& page, const std::string& url) {
  int earlier = RowListingProgram(page.program);
  if (earlier == 0) return false;
  const std::string target = UpdateFolderFile(url);
  const std::string source = UpdateFolderFile(Trim(Grid("Grid_2").Cell(earlier, kNewUrlColumn)));
  Log("Kopiram postojeci download: " + source + " > " + target);
  // Two slots with the same description and program share one package: it is in place
  // already, and deleting the target would delete the source.
  if (EqualsNoCase(source, target)) return FileSize(target).value_or(0) > 0;
  DeleteFilePath(target);
  return CopyFileInto(source, target) > 0;
}

// True when the package is in place and its row listed.
bool FetchPackage(const VersionPage& page, const InstalledProgram& program) {
  const std::string url = PackageUrl(*cUpdatePath);
  Label("Label_5").SetText("Preuzimam:" + Lower(ExecutableName(program.file)) + ".zip");
  Log("ZIP  Download:" + ServerPackagePath(*cUpdatePath));
  gui::DoEvents();
  bool listed = true;
  if (ReuseEarlierPackage(page, url)) {
    Grid("Grid_2").AddRow(MakeNewVersionRow(page, program, url));
  } else if (DOWNLOAD1(ServerPackagePath(*cUpdatePath))) {
    Grid("Grid_2").AddRow(MakeNewVersionRow(page, program, url));
    Log("ZIP  Download:OK");
  } else {
    Log("ZIP  Download:Greška u prijenosu");
    listed = false;
  }
  Label("Label_5").SetText("");
  gui::DoEvents();
  return listed;
}

// The version page of one program, and its package when the page offers a higher version;
// false when the page offered one whose package could not be had.
bool CheckForNewVersion(const InstalledProgram& program) {
  cUpdatePath = UpdatePath(cStranka, cPoslovnica, program);
  Log("HTML Download:" + ServerPagePath(*cUpdatePath));
  gui::DoEvents();
  std::optional<StoredFile> stored;
  if (!Download(ServerPagePath(*cUpdatePath), false, &stored)) {
    // An older copy of the page in the download folder is not read.
    Log("HTML Download: nema datoteke");
    return true;
  }
  gui::DoEvents();
  // The page as just stored in that file; read back only when it was not stored from memory.
  const std::string local = UpdateFolderFile(*cUpdatePath + ".html");
  std::string text =
      stored && stored->name == local ? PageText(std::move(stored->bytes)) : ReadPageText(local);
  if (IsEmptyText(text)) return true;
  VersionPage page = ReadVersionPage(text);
  Log("HTML Verzija:" + page.main_version + " Na disku je:" + Trim(program.main_version));
  if (!IsHigherVersion(page.main_version, program.main_version)) return true;
  return FetchPackage(page, program);
}

// False when the row's program has a new version whose package could not be had.
bool CheckRow(int row, bool normal, const std::string& counter) {
  Progress().SetValue(row);
  gui::TableRow cells = Grid("Grid_1").Row(row);
  if (cells.empty()) return true;  // the row is gone
  InstalledProgram program = InstalledProgramOfRow(cells);
  PROVJERI_FISKALNI(Trim(program.file));
  gui::DoEvents();
  SendVersionReport(program, counter);
  return !normal || CheckForNewVersion(program);
}

// The placeholder row of new versions whose packages could not be had: an installer run
// over it fails, so that nothing reports the check's versions as all installed.
void AddNotFetchedRow() {
  Grid("Grid_2").AddRow(MakePlaceholderRow(kNotFetchedRowText));
  Log("Nove verzije NIJE moguće preuzeti");
}

// `missed`: a new version was found whose package could not be had. The end says so, not that
// there is nothing new: its placeholder row comes below the rows listed, or alone.
void ShowCheckEnd(bool normal, bool missed) {
  Progress().Disable();
  Progress().Hide();
  Label("Label_4").Hide();
  Label("Label_5").Hide();
  Grid("Grid_1").Hide();
  Grid("Grid_2").Show();
  Win().GetControl("provjeri").Hide();
  if (Grid("Grid_2").RowCount() > 0) {
    Label("Label_4").SetText(kNewVersionsShown);
    Win().GetControl("instaliraj").Show();
    Win().GetControl("instaliraj").Enable();
    Log("IMA novih verzija");
    if (normal && missed) AddNotFetchedRow();
  } else if (normal && missed) {
    Label("Label_4").SetText(kNotFetchedText);
    AddNotFetchedRow();
    Win().GetControl("izlaz").Show();
  } else if (normal) {
    Label("Label_4").SetText(kNothingNew);
    Grid("Grid_2").AddRow(MakePlaceholderRow(kNothingNewRowText));
    Log("Trenutno NEMA novih verzija");
    Win().GetControl("izlaz").Show();
  } else {
    Label("Label_4").SetText(kReportsSent);
    Grid("Grid_2").AddRow(MakePlaceholderRow(kReportsSentRowText));
    Log("Trenutne verzije poslane");
    Win().GetControl("izlaz").Show();
  }
  Label("Label_4").Show();
}

}  // namespace

void POSALJIVER(bool lCheck) {
  BusyScope busy;
  PrepareWindow();
  if (!ISINTERNET()) {
    ShowServerUnreachable();
    return;
  }
  Grid("Grid_2").DeleteAllRows();
  const int rows = Grid("Grid_1").RowCount();
  const std::string counter = CounterDisplay(INCCOUNTER());
  ReadClientSettings();
  ShowCheckStart(lCheck, rows);
  PREUZMI_FISKALNI();
  bool missed = false;
  for (int row = 1; row <= rows; ++row) {
    if (!CheckRow(row, lCheck, counter)) missed = true;
    gui::DoEvents();
  }
  ShowCheckEnd(lCheck, missed);
}

}  // namespace voq
