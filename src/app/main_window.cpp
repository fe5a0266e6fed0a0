#include "app/main_window.h"

#include <windows.h>

#include "app/settings_dialog.h"
#include "app/viewers.h"
#include "gui/gui.h"
#include "install/install.h"
#include "inventory/inventory.h"
#include "platform/shell_open.h"
#include "server/server.h"
#include "shell/own_stamp.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr gui::FontSpec kBold{.bold = true};
constexpr gui::Rect kButtonPlace{380, 330, 150, 40};

const std::vector<gui::Column> kInstalledColumns = {
    {"Program", 380},  {"Opis", 150},  {"Gl.ver", 60},   {"Ver(1)", 60}, {"Ver(2)", 60},
    {"Datoteka", 300}, {"Datum", 100}, {"Vrijeme", 100}, {"Tip", 40},    {"Definicije", 300}};

// The status column is given as 0 wide; the table widens it to the image width plus 2.
const std::vector<gui::Column> kNewVersionColumns = {
    {"", 0},        {"Program", 380}, {"Opis", 150},     {"Gl.ver", 60},
    {"Ver(1)", 60}, {"Ver(2)", 60},   {"Datoteka", 300}, {"Vrijeme", 100},
    {"Datum", 100}, {"Url", 300},     {"Tip", 40},       {"Definicije", 300}};

void AddHeader(gui::Window& win) {
  win.AddPicture({.name = "img2", .at = {306, 0, 242, 54}, .bitmap = "bckup"});
  win.AddPicture({.name = "img1", .at = {0, 0, 306, 54}, .bitmap = "voq", .on_click = VOQHTTP});
}

// GCC 12 warns of an uninitialized std::string member of this designated-initializer
// temporary on its exception clean-up path: a known false positive of that compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void AddTables(gui::Window& win) {
  win.AddTable({.name = "Grid_1",
                .at = {10, 90, 520, 230},
                .columns = kInstalledColumns,
                .rows = {gui::TableRow(kInstalledColumns.size())}});
  win.AddTable({.name = "Grid_2",
                .at = {10, 90, 520, 230},
                .columns = kNewVersionColumns,
                .images = {"Minus", "brno", "brok"}});
  win.AddLabel(
      {.name = "Label_4", .at = {10, 332, 330, 42}, .text = "Pregledavam trenutne verzije:"});
  win.AddLabel({.name = "Label_5", .at = {180, 332, 230, 18}});
}
#pragma GCC diagnostic pop

void AddClientFields(gui::Window& win) {
  win.AddLabel({.name = "labbroj", .at = {10, 67, 35, 20}, .text = "Broj:", .font = kBold});
  win.AddTextBox({.name = "Txtbroj", .at = {45, 65, 50, 20}, .value = CBRKL, .font = kBold});
  win.AddLabel({.name = "labstranka", .at = {110, 67, 70, 20}, .text = "Stranka:", .font = kBold});
  win.AddTextBox({.name = "Txtstr", .at = {160, 65, 140, 20}, .value = cStranka, .font = kBold});
  win.AddLabel(
      {.name = "labposlovnica", .at = {320, 67, 80, 20}, .text = "Poslovnica:", .font = kBold});
  win.AddTextBox({.name = "Txtpos", .at = {390, 65, 140, 20}, .value = cPoslovnica, .font = kBold});
}

// The update check reads "Grid_1" and "Grid_2" by row number while it lets the window work,
// and so do the installer while the shell copy's displays and its boxes are shown and the
// scan while it fills "Grid_1": the buttons and the timer, and the keys below that change the
// tables or start another long operation, do nothing while one runs (shell/busy.h). "izlaz"
// ends the program as the close box does, which is never refused.
void AddProgressAndButtons(gui::Window& win) {
  win.AddProgressBar({.name = "ProgressBar_1", .at = {10, 350, 520, 20}, .low = 0, .high = 100});
  win.AddButton({.name = "provjeri",
                 .at = kButtonPlace,
                 .caption = "Provjeri",
                 .font = kBold,
                 .icon = "next133",
                 .on_click = UnlessBusy([] { POSALJIVER(true); })});
  win.AddButton({.name = "instaliraj",
                 .at = kButtonPlace,
                 .caption = "Instaliraj",
                 .font = kBold,
                 .icon = "next133",
                 .on_click = UnlessBusy(INSTALIRAJ)});
  win.AddButton({.name = "izlaz",
                 .at = kButtonPlace,
                 .caption = "Izlaz",
                 .font = kBold,
                 .icon = "next133",
                 .on_click = [] { gui::GetWindow(kMainWindowName).Release(); }});
  gui::Handler tick = [] { INSTALIRAJBROJAC(false); };
  win.AddTimer(
      {.name = "brojac", .interval_ms = 1000, .enabled = false, .on_tick = UnlessBusy(tick)});
}

// The viewers (Alt+E, Alt+L) only read files and stay usable while a long operation runs.
void AddHotKeys(gui::Window& win) {
  win.AddHotKey(gui::kAlt, 'T', UnlessBusy(Rescan));
  win.AddHotKey(gui::kAlt, 'E', POKAZITXT);
  win.AddHotKey(gui::kAlt, 'P', UnlessBusy([] { POKAZIINI(); }));
  win.AddHotKey(0, VK_F9, UnlessBusy([] { POKAZIINI(); }));
  win.AddHotKey(gui::kAlt, 'L', POKAZILOG);
  win.AddHotKey(gui::kCtrl, 'P', UnlessBusy([] { POKAZIINI(); }));
  win.AddHotKey(0, VK_DELETE, UnlessBusy(BRISISTAVKU));
}

void SetInitialStates(gui::Window& win) {
  for (const char* name :
       {"ProgressBar_1", "Label_4", "Label_5", "Grid_2", "instaliraj", "izlaz"}) {
    win.GetControl(name).Hide();
  }
  for (const char* name : {"Txtbroj", "Txtstr", "Txtpos"}) win.GetControl(name).Disable();
  win.GetTimer("brojac").Disable();
}

// Asks about the selected row of a visible table and removes it on Yes.
void OfferRemoval(gui::Table& table, int program_column) {
  if (!table.Visible()) return;
  int row = table.SelectedRow();
  if (row == 0) return;
  std::string program = table.Cell(row, program_column);
  if (gui::MsgYesNo("Izbaciti program iz liste?\r\n\r\n" + program)) table.DeleteRow(row);
}

}  // namespace

void DefineMainWindow() {
  gui::Window& win = gui::DefineWindow({.name = std::string(kMainWindowName),
                                        .title = OwnProgramText(),
                                        .at = {731, 600, 549, 420},
                                        .kind = gui::WindowKind::kMain,
                                        .icon = "voq"});
  AddHeader(win);
  AddTables(win);
  AddClientFields(win);
  AddProgressAndButtons(win);
  AddHotKeys(win);
  SetInitialStates(win);
}

void BRISISTAVKU() {
  gui::Window& win = gui::GetWindow(kMainWindowName);
  OfferRemoval(win.GetTable("Grid_1"), 1);
  // The first value of a new-version row is its status image; the program text is second.
  OfferRemoval(win.GetTable("Grid_2"), 2);
}

void VOQHTTP() { ShellOpen(CurrentDeployment().home_page, 0); }

}  // namespace voq
