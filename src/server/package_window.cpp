/*
 * Defines and shows the package-list window: a four-column grid, a status label, a progress bar,
 * three buttons in one place, and a one-second timer. The buttons overlap and are swapped by
 * hiding and showing them; at first only "Provjeri" shows. PackageListWindow returns the window
 * that already exists, so it is defined once and later calls reuse it.
 */
#include "server/package_window.h"

#include "server/server.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr gui::FontSpec kBold{.bold = true};
// All three buttons share this rectangle; which one the user sees depends on which of the others
// are hidden.
constexpr gui::Rect kButtonPlace{380, 330, 150, 40};

const std::vector<gui::Column> kPackageColumns = {
    {"Program", 150}, {"Verzija", 70}, {"Opis", 200}, {"Datoteka", 200}};

void AddButtons(gui::Window& w) {
  w.AddButton({.name = "button_1",
               .at = kButtonPlace,
               .caption = "Provjeri",
               .font = kBold,
               .icon = "next133",
               .on_click = CHECKUPDATE});
  w.AddButton({.name = "button_2",
               .at = kButtonPlace,
               .caption = "Preuzmi",
               .font = kBold,
               .icon = "next133",
               .on_click = DOWNLOADUPDATE});
  w.AddButton({.name = "button_3",
               .at = kButtonPlace,
               .caption = "Zatvori",
               .font = kBold,
               .icon = "next133",
               .on_click = [] { gui::GetWindow(kPackageListWindowName).Release(); }});
}

gui::Window& DefinePackageListWindow() {
  gui::Window& w = gui::DefineWindow({.name = std::string(kPackageListWindowName),
                                      .title = "VOQ popis paketa",
                                      .at = {0, 0, 549, 420},
                                      .kind = gui::WindowKind::kOwned,
                                      .icon = "voq"});
  w.AddTable({.name = "grid_1", .at = {10, 10, 520, 250}, .columns = kPackageColumns});
  w.AddLabel({.name = "label_4", .at = {10, 268, 520, 20}});
  w.AddProgressBar({.name = "progressbar_1", .at = {10, 292, 520, 20}, .low = 0, .high = 100});
  w.AddLabel({.name = "label_5", .at = {10, 340, 360, 20}});
  AddButtons(w);
  // The timer starts disabled; CHECKUPDATE disables it during a check and enables it again
  // afterwards only if the window still exists.
  w.AddTimer({.name = "timer_10", .interval_ms = 1000, .enabled = false});
  for (const char* name : {"label_4", "progressbar_1", "button_2", "button_3"})
    w.GetControl(name).Hide();
  return w;
}

}  // namespace

gui::Window& PackageListWindow() {
  // An existing window is returned as it is, without being centred or shown again.
  if (gui::WindowExists(kPackageListWindowName)) return gui::GetWindow(kPackageListWindowName);
  gui::Window& w = DefinePackageListWindow();
  w.Centre();
  w.Show();
  return w;
}

}  // namespace voq
