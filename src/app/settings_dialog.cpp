#include "app/settings_dialog.h"

#include <windows.h>

#include <string>
#include <utility>

#include "app/folder_entry.h"
#include "app/settings_loader.h"
#include "gui/gui.h"
#include "platform/shell_open.h"
#include "server/server.h"
#include "shell/counter_text.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr gui::FontSpec kBold{.bold = true};
constexpr int kTextBoxLimit = 255;  // characters

gui::Window& Dialog() { return gui::GetWindow(kSettingsDialogName); }

// A bold caption at the left and its text box; `row` is the box's row, the caption's is 2 lower.
void AddField(gui::Window& d, const char* label, const char* caption, const char* box, int row) {
  d.AddLabel({.name = label, .at = {20, row + 2, 80, 24}, .text = caption, .font = kBold});
  d.AddTextBox({.name = box, .at = {110, row, 200, 20}, .max_length = kTextBoxLimit});
}

void RemoveSelectedFolder() {
  gui::Table& grid = Dialog().GetTable("grid2");
  if (int row = grid.SelectedRow(); row > 0) grid.DeleteRow(row);
}

// GCC 12 warns of an uninitialized std::string member of these designated-initializer
// temporaries on their exception clean-up path: a known false positive of that compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void AddFolderControls(gui::Window& d) {
  d.AddButton({.name = "Bt_trazidir1",
               .at = {380, 160, 25, 25},
               .picture = "PLUS",
               .hint = "Dodaj direktorij",
               .on_click = DODAJDIR});
  d.AddButton({.name = "Bt_izbacidir1",
               .at = {380, 190, 25, 25},
               .picture = "MINUS",
               .hint = "Izbaci direktorij",
               .on_click = RemoveSelectedFolder});
  d.AddTable({.name = "grid2",
              .at = {20, 120, 350, 200},
              .columns = {{"Opis", 100}, {"Direktoriji za pregled", 700}}});
}
#pragma GCC diagnostic pop

// The preparation request and the save (which rescans) do nothing while a long operation
// runs; the dialog stays open with what was typed, and they work again after it.
void AddLowerControls(gui::Window& d) {
  gui::Handler prepare = UnlessBusy([] { YEBUPDATE(); });
  gui::Handler save = UnlessBusy([] { GETPARAM(true); });
  d.AddLabel({.name = "link1",
              .at = {20, 340, 140, 20},
              .text = "Download zadnje verzije",
              .link = true,
              .color = {0, 0, 255},
              .on_click = [] { ShellOpen(NewestPackageAddress(), SW_SHOWNORMAL); }});
  d.AddLabel({.name = "lab1",
              .at = {20, 360, 120, 24},
              .text = CounterLabel(GETCOUNTER()),
              .on_click = SETCOUNTER});
  d.AddButton({.name = "but0",
               .at = {320, 30, 80, 80},
               .caption = "Stavi\r\nzadnje\r\nverzije",
               .on_click = std::move(prepare)});
  d.AddButton({.name = "but1",
               .at = {200, 340, 100, 30},
               .caption = "&Spremi",
               .picture = "ok",
               .on_click = std::move(save)});
  d.AddButton({.name = "but2",
               .at = {300, 340, 100, 30},
               .caption = "Odustani",
               .picture = "notok",
               .on_click = [] { Dialog().Release(); }});
}

// The settings' load, then the keyboard focus in the first text box: what is typed at once
// goes there. The load may ask for the client number, whose box takes the focus while shown.
void OpenDialog() {
  GETPARAM();
  if (gui::WindowExists(kSettingsDialogName)) Dialog().GetTextBox("Txtbrkl").SetFocus();
}

void DefineDialog() {
  gui::Window& d = gui::DefineWindow({.name = std::string(kSettingsDialogName),
                                      .title = "Parametri programa",
                                      .at = {0, 0, 430, 420},
                                      .kind = gui::WindowKind::kOwned,
                                      .minimize_box = true,
                                      .on_open = OpenDialog,
                                      .on_deactivate = VRATIFOKUS});
  d.AddHotKey(0, VK_ESCAPE, [] { Dialog().Release(); });
  AddField(d, "labbrkl", "Šifra:", "Txtbrkl", 30);
  AddField(d, "labstranka", "Stranka:", "Txtstranka", 50);
  AddField(d, "labposlovnica", "Poslovnica:", "Txtposlovnica", 70);
  AddField(d, "labserver", "Server:", "Txtserver", 90);
  AddFolderControls(d);
  AddLowerControls(d);
}

}  // namespace

bool POKAZIINI() {
  if (gui::WindowExists(kSettingsDialogName)) return true;
  DefineDialog();
  Dialog().Centre();
  Dialog().Activate();
  return true;
}

void VRATIFOKUS() {
  if (!gui::WindowExists(kSettingsDialogName)) return;
  gui::Window& d = Dialog();
  if (!d.Released() && d.Enabled()) d.BringToFrontSoon();
}

}  // namespace voq
