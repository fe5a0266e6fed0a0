// The folder scan: every folder slot in use, every executable in its folder, one row of
// "Grid_1" per stamped executable and one block of "Verzije.txt" per folder.
#include <algorithm>
#include <climits>
#include <new>
#include <string>

#include "common/text.h"
#include "gui/gui.h"
#include "inventory/installed_row.h"
#include "inventory/inventory.h"
#include "inventory/scan_file.h"
#include "inventory/text_stamp.h"
#include "inventory/text_stamp_reader.h"
#include "platform/file.h"
#include "platform/files.h"
#include "server/server.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr std::string_view kPattern = "\\*.exe";
constexpr std::string_view kScanning = "Pregledavam trenutne verzije:";
constexpr std::string_view kScanned =
    "Vaše verzije su prikazane u tablici\r\n"
    "kliknite na 'PROVJERI' za provjeru novih verzija programa";

// The window and its controls are looked up by name at every use: pending messages are
// processed in between, and whatever runs then may change them.
gui::Window& Win() { return gui::GetWindow(kMainWindowName); }
gui::Table& Grid(std::string_view name) { return Win().GetTable(name); }
gui::Label& Label4() { return Win().GetLabel("Label_4"); }
gui::ProgressBar& Progress() { return Win().GetProgressBar("ProgressBar_1"); }
gui::Button& Button(std::string_view name) { return Win().GetButton(name); }

bool SlotInUse(int slot) { return !IsEmptyText(COPIS[slot]); }

int CountListedFiles() {
  size_t total = 0;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    if (SlotInUse(slot)) total += GETFILES(CDIR[slot] + std::string(kPattern)).size();
  }
  return static_cast<int>(std::min<size_t>(total, INT_MAX));
}

void ShowScanStart() {
  for (std::string_view name : {"provjeri", "izlaz", "instaliraj"}) Button(name).Hide();
  Grid("Grid_1").DeleteAllRows();
  Grid("Grid_2").DeleteAllRows();
  Grid("Grid_1").Show();
  Grid("Grid_2").Hide();
  Label4().Enable();
  Label4().SetText(kScanning);
  gui::DoEvents();
}

void ShowProgressRange(int total) {
  Progress().SetRange(0, total);
  Progress().SetValue(0);
  Progress().Show();
  Label4().Show();
  Button("provjeri").Hide();
}

void ShowScanEnd(int total) {
  Progress().SetValue(total);
  Progress().Hide();
  Label4().Hide();
  Label4().Enable();
  Button("provjeri").Show();
  Label4().SetText(kScanned);
  Label4().Show();
  gui::DoEvents();
}

// One listed file: a Windows program when its resource stamp has a main version, otherwise a
// text-stamped program when its bytes carry a text stamp, otherwise nothing.
void ScanFile(const std::string& dir, const std::string& opis, const FolderEntry& entry,
              TextStampReader& reader, std::string& program_lines) {
  ScannedFile file{dir + "\\" + entry.name, DateText(entry.changed), TimeText(entry.changed)};
  if (!IsEmptyText(GETFILEVERSIONINFO(file.path, 13))) {
    ResourceStamp stamp{GETFILEVERSIONINFO(file.path, 3), GETFILEVERSIONINFO(file.path, 13),
                        VRATI_WIN_OPIS(file.path)};
    Grid("Grid_1").AddRow(WindowsProgramRow(stamp, opis, file));
    return;
  }
  TextStamp stamp = ReadTextStamp(file.path, reader, gui::DoEvents);
  if (!HasTextStamp(stamp)) return;
  Grid("Grid_1").AddRow(TextProgramRow(stamp, opis, file));
  program_lines += ProgramLine(opis, dir, stamp);
  gui::DoEvents();
}

}  // namespace

std::vector<FolderEntry> GETFILES(std::string_view cMask) { return ListFolder(cMask); }

void TRVERZIJE(bool lSend) {
  BusyScope busy;
  ShowScanStart();
  int total = CountListedFiles();
  ShowProgressRange(total);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    if (SlotInUse(slot)) TRENUTNEVERZIJE(CDIR[slot], COPIS[slot]);
  }
  ShowScanEnd(total);
  if (lSend) POSALJIVER();
}

void TRENUTNEVERZIJE(std::string cDir, std::string cOpis) {
  std::string program_lines;
  Grid("Grid_1").Redraw();
  Grid("Grid_1").SetFocus();
  std::vector<FolderEntry> entries = GETFILES(cDir + std::string(kPattern));
  // One block for the folder's files; a scan started inside this one has its own.
  TextStampReader reader;
  for (const FolderEntry& entry : entries) {
    Progress().SetValue(Progress().Value() + 1);
    gui::DoEvents();
    try {
      ScanFile(cDir, cOpis, entry, reader, program_lines);
    } catch (const std::bad_alloc&) {
      // No memory for the file's block or its stamp: the file gets no row, the scan goes on.
    }
  }
  WriteWholeText(kVersionListFileName,
                 WithFolderBlock(ReadWholeText(kVersionListFileName), program_lines));
}

}  // namespace voq
