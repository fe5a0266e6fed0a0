#include "app/settings_loader.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "gui/gui.h"
#include "install/install.h"
#include "inventory/inventory.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/files.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr gui::Color kWarningColour{230, 140, 140};

gui::Window& Dialog() { return gui::GetWindow(kSettingsDialogName); }

// The control whose event is running (the "Spremi" button); the button itself when the save
// is started without an event.
gui::Control* NoticeAnchor() {
  if (gui::Control* c = gui::CurrentEvent().control) return c;
  if (Dialog().HasControl("but1")) return &Dialog().GetControl("but1");
  return nullptr;
}

void Warn(std::string_view message) {
  if (gui::Control* anchor = NoticeAnchor()) {
    MSGTOOLTIP(*anchor, message, "Upozorenje", kWarningColour);
  }
}

// Only the first missing value is reported.
bool DialogValuesComplete() {
  if (IsEmptyText(Dialog().GetTextBox("Txtstranka").Value())) {
    Warn("Niste upisali naziv \r\nstranke!");
    return false;
  }
  if (IsEmptyText(Dialog().GetTextBox("Txtserver").Value())) {
    Warn("Niste upisali naziv \r\nservera!");
    return false;
  }
  return true;
}

void PutInGlobals(const SettingsRecord& r) {
  CBRKL = r.client_number;
  cStranka = r.client_name;
  cPoslovnica = r.branch;
  cServer = r.server;
  COPIS = r.descriptions;
  CDIR = r.folders;
}

// The dialog's values over the reset record; rows after the 60th have no slot.
SettingsRecord DialogValues(SettingsRecord r) {
  gui::Window& d = Dialog();
  r.client_number = d.GetTextBox("Txtbrkl").Value();
  r.client_name = CISTI(d.GetTextBox("Txtstranka").Value());
  r.branch = CISTI(d.GetTextBox("Txtposlovnica").Value());
  r.server = CISTI(d.GetTextBox("Txtserver").Value());
  gui::Table& grid = d.GetTable("grid2");
  int rows = std::min(grid.RowCount(), kSlotCount);
  for (int n = 1; n <= rows; ++n) {
    r.descriptions[n] = CISTI(grid.Cell(n, 1));
    r.folders[n] = CleanFolderPath(grid.Cell(n, 2));
  }
  return r;
}

// False when the record could not be written. A file that could not be opened has shown the
// box of a settings file that cannot be opened; a write that failed shows the same box when
// `report` is set.
bool Store(const SettingsRecord& r, bool report) {
  ProfileFile file(kSettingsFileName);
  if (!file.Opened()) return false;
  file.SetText(StoreRecord(file.Text(), r));
  if (file.Close()) return true;
  if (report) ShowProfileOpenError(file.Error());
  return false;
}

SettingsRecord Load() {
  ProfileFile file(kSettingsFileName);
  return LoadRecord(file.Opened() ? file.Text() : std::string());
}

void SetIfGiven(gui::TextBox& box, std::string_view value) {
  if (!IsEmptyText(value)) box.SetValue(value);
}

void FillDialog() {
  gui::Window& d = Dialog();
  gui::Table& grid = d.GetTable("grid2");
  grid.DeleteAllRows();
  SetIfGiven(d.GetTextBox("Txtstranka"), CISTI(cStranka));
  SetIfGiven(d.GetTextBox("Txtposlovnica"), CISTI(cPoslovnica));
  SetIfGiven(d.GetTextBox("Txtserver"), CISTI(cServer));
  SetIfGiven(d.GetTextBox("Txtbrkl"), Trim(CBRKL));
  for (int n = 1; n <= kSlotCount; ++n) {
    if (!IsEmptyText(COPIS[n])) grid.AddRow({COPIS[n], CDIR[n]});
  }
}

// False when the program is ending because no number was given.
bool EnsureClientNumber() {
  if (!IsEmptyText(CBRKL)) return true;
  CBRKL = Trim(gui::InputBox("VOQ šifra klijenta:"));
  if (IsEmptyText(CBRKL)) {
    LOGFILE(kLogFileName, {"Nije upisana šifra klijenta"});
    gui::MsgStop("Broj klijenta mora biti upisan!\r\nProgram će završiti s radom");
    gui::ReleaseAllWindows();
    return false;
  }
  WriteProfileEntry(kSettingsFileName, kSettingsSection, "Broj", CBRKL);
  return true;
}

void ShowInMainWindow() {
  gui::Window& win = gui::GetWindow(kMainWindowName);
  win.GetTextBox("Txtbroj").SetValue(CBRKL);
  win.GetTextBox("Txtstr").SetValue(CISTI(cStranka));
  win.GetTextBox("Txtpos").SetValue(CISTI(cPoslovnica));
}

void WriteVersionListHeader() {
  gui::Window& win = gui::GetWindow(kMainWindowName);
  WriteWholeText(kVersionListFileName,
                 VersionListHeader(win.GetTextBox("Txtstr").Value(),
                                   win.GetTextBox("Txtpos").Value(), LocalNow()));
}

}  // namespace

void GETPARAM(bool lSave, bool lScan) {
  if (lSave && !DialogValuesComplete()) return;
  SettingsRecord record = ResetRecord(DefaultServerHost());
  if (lSave) {
    // A save that could not write the file changes nothing else: the dialog stays open with
    // what was typed, and the record in memory stays the one loaded.
    if (!Store(DialogValues(record), true)) return;
  } else if (!FileExists(kSettingsFileName)) {
    Store(record, false);
  }
  PutInGlobals(Load());
  if (gui::WindowExists(kSettingsDialogName)) FillDialog();
  if (!EnsureClientNumber()) return;
  ShowInMainWindow();
  WriteVersionListHeader();
  if (lSave && gui::WindowExists(kSettingsDialogName)) {
    Dialog().Release();
    Rescan();
  }
  if (lScan) TRVERZIJE();
}

void LoadSettingsAtStart() { GETPARAM(false, true); }

}  // namespace voq
