#include "app/folder_entry.h"

#include <string>
#include <utility>

#include "common/text.h"
#include "gui/gui.h"
#include "shell/shell.h"

namespace voq {
namespace {

// The users-are-working warning has the same name: only one of the two can exist at a time.
constexpr std::string_view kEntryWindowName = "Win_6";
constexpr gui::FontSpec kBold{.bold = true};
constexpr gui::Color kWarningColour{220, 140, 140};

gui::Window& Entry() { return gui::GetWindow(kEntryWindowName); }

// Its save does nothing while a long operation runs, as the settings dialog's buttons do; the
// window stays open with what was typed.
void DefineEntryWindow(const std::string& folder) {
  gui::Window& w = gui::DefineWindow({.name = std::string(kEntryWindowName),
                                      .title = "Unos direktorija za pregled verzija",
                                      .at = {0, 0, 440, 200},
                                      .kind = gui::WindowKind::kModal,
                                      .sizable = true,
                                      // What is typed at once goes into the description.
                                      .on_open = [] { Entry().GetTextBox("Text1").SetFocus(); }});
  gui::Handler save = UnlessBusy(SPREMIZAPIS);
  w.AddLabel({.name = "lab1", .at = {10, 32, 60, 24}, .text = "Opis:", .font = kBold});
  w.AddLabel({.name = "lab2", .at = {10, 62, 60, 24}, .text = "Direktorij:", .font = kBold});
  w.AddTextBox({.name = "Text1", .at = {70, 30, 140, 24}, .max_length = 255});
  w.AddTextBox({.name = "Text2", .at = {70, 60, 330, 24}, .value = folder, .max_length = 255});
  w.AddButton({.name = "but1",
               .at = {200, 100, 100, 30},
               .caption = "Spremi",
               .picture = "ok",
               .on_click = std::move(save)});
  w.AddButton({.name = "but2",
               .at = {300, 100, 100, 30},
               .caption = "Odustani",
               .picture = "notok",
               .on_click = [] { Entry().Release(); }});
}

// The control whose event is running (the "Spremi" button); the button itself when the
// routine runs without an event.
gui::Control& NoticeAnchor() {
  if (gui::Control* c = gui::CurrentEvent().control) return *c;
  return Entry().GetControl("but1");
}

}  // namespace

void DODAJDIR() {
  if (gui::WindowExists(kEntryWindowName)) return;
  std::string folder = gui::BrowseForFolder(gui::kDefaultFolderPrompt, kFolderChooserFlags);
  if (folder.empty()) return;
  DefineEntryWindow(folder);
  Entry().Centre();
  Entry().Activate();
}

void SPREMIZAPIS() {
  if (!gui::WindowExists(kEntryWindowName)) return;
  gui::Control& anchor = NoticeAnchor();
  gui::Window& w = Entry();
  std::string description = w.GetTextBox("Text1").Value();
  std::string folder = w.GetTextBox("Text2").Value();
  if (!IsEmptyText(description) && !IsEmptyText(folder)) {
    if (gui::WindowExists(kSettingsDialogName)) {
      gui::GetWindow(kSettingsDialogName)
          .GetTable("grid2")
          .AddRow({Trim(description), Trim(folder)});
    }
    w.Release();
    return;
  }
  // Both empty: the two notices one after the other, each shown until it closes.
  if (IsEmptyText(description)) {
    MSGTOOLTIP(anchor, "Niste upisali opis \r\ndirektorija!", "Upozorenje", kWarningColour);
  }
  if (IsEmptyText(folder)) {
    MSGTOOLTIP(anchor, "Niste upisali direktorij \r\n za pregled!", "Upozorenje", kWarningColour);
  }
}

void BRFOLDER(unsigned nFlags) {
  std::string folder = gui::BrowseForFolder(gui::kDefaultFolderPrompt, nFlags);
  if (folder.empty() || !gui::WindowExists(kEntryWindowName)) return;
  Entry().GetTextBox("Text2").SetValue(Trim(folder));
}

}  // namespace voq
