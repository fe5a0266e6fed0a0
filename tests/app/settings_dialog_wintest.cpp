// The settings dialog "Win1" and the folder-entry window "Win_6" over the real main window:
// opened by its keys, read back from the real windows, driven as a person would.
#include "app/settings_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <thread>
#include <vector>

#include "app/folder_entry.h"
#include "gui/gui.h"
#include "gui/window_text.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/shell_open.h"
#include "platform/unique_handle.h"
#include "shell/busy.h"
#include "shell/deployment.h"
#include "shell/globals.h"
#include "support/control_checks.h"
#include "support/gui_probe.h"
#include "support/gui_script.h"
#include "support/main_window_test.h"
#include "support/scripted_presenter.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// Slots 1, 2 and 5 in use; slot 3 has a folder but no description, so it is not in use.
const std::string kSettings =
    "[Main]\r\nBroj=1001\r\nStranka=Moja Firma\r\nPoslovnica=Centar\r\nServer=127.0.0.62\r\n"
    "Opis1=Plaće\r\nDir1=C:\\Place\r\nOpis2=Kasa\r\nDir2=D:\\Kasa\r\n"
    "Opis3=\r\nDir3=C:\\Nitko\r\nOpis5=Skladište\r\nDir5=E:\\Sklad\r\n";

std::string Bytes(const char* name) { return ReadFileBytes(name).value_or("<missing>"); }

bool IsBold(HWND control) { return test::FontOf(control).lfWeight >= FW_BOLD; }

void ExpectCentred(const gui::Rect& r) {
  gui::Rect work = gui::WorkArea();
  EXPECT_EQ(r.left, (gui::ScreenWidth() - r.width) / 2);
  EXPECT_EQ(r.top, work.top + (work.height - r.height) / 2);
}

// The left button pressed and let go over a control, as the mouse does.
void ClickWithTheMouse(HWND control) {
  ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  ::PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

// A click on the notice that is shown, which closes it.
void ClickAway(gui::Window& notice) {
  ::PostMessageW(notice.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
}

class SettingsDialog : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    OverrideDeployment({.server_host = "127.0.0.62", .support_host = "podrska.example"});
    SetShellOpenerForTests([this](std::string_view target, int show) {
      opened_.push_back(std::string(target) + " " + std::to_string(show));
    });
    ASSERT_TRUE(WriteFileBytes("Update.ini", kSettings));
    win_->Show();
    win_->BringToFront();
    test::PumpUntil([] { return false; }, 200);
  }
  void TearDown() override {
    SetShellOpenerForTests(nullptr);
    ReloadDeployment();
    MainWindowTest::TearDown();
  }

  static gui::Window& Win1() { return gui::GetWindow("Win1"); }
  static gui::Table& Grid() { return Win1().GetTable("grid2"); }
  // Opens the dialog and runs the script inside it; the script must end by closing it.
  void Run(test::GuiScript& script) {
    EXPECT_TRUE(POKAZIINI());
    EXPECT_TRUE(script.Finished()) << "steps done: " << script.Done();
    EXPECT_FALSE(gui::WindowExists("Win1"));
  }

  test::TempFolder dir_;
  test::ScriptedPresenter boxes_;
  std::vector<std::string> opened_;
};

TEST_F(SettingsDialog, OpensWithEveryControlAtItsPlace) {
  struct Expected {
    const char* name;
    const wchar_t* window_class;
    gui::Rect at;
    const char* text;
    bool bold;
  };
  const Expected table[] = {
      {"labbrkl", L"Static", {20, 32, 80, 24}, "Šifra:", true},
      {"Txtbrkl", L"Edit", {110, 30, 200, 20}, "1001", false},
      {"labstranka", L"Static", {20, 52, 80, 24}, "Stranka:", true},
      {"Txtstranka", L"Edit", {110, 50, 200, 20}, "MojaFirma", false},
      {"labposlovnica", L"Static", {20, 72, 80, 24}, "Poslovnica:", true},
      {"Txtposlovnica", L"Edit", {110, 70, 200, 20}, "Centar", false},
      {"labserver", L"Static", {20, 92, 80, 24}, "Server:", true},
      {"Txtserver", L"Edit", {110, 90, 200, 20}, "127.0.0.62", false},
      {"Bt_trazidir1", L"Button", {380, 160, 25, 25}, "", false},
      {"Bt_izbacidir1", L"Button", {380, 190, 25, 25}, "", false},
      {"grid2", WC_LISTVIEWW, {20, 120, 350, 200}, "", false},
      {"link1", L"Static", {20, 340, 140, 20}, "Download zadnje verzije", false},
      {"lab1", L"Static", {20, 360, 120, 24}, "Brojač:0", false},
      {"but0", L"Button", {320, 30, 80, 80}, "Stavi\r\nzadnje\r\nverzije", false},
      {"but1", L"Button", {200, 340, 100, 30}, "&Spremi", false},
      {"but2", L"Button", {300, 340, 100, 30}, "Odustani", false},
  };
  test::GuiScript script;
  gui::Rect outer;
  LONG_PTR style = 0;
  HWND owner = nullptr;
  bool main_enabled = false;
  std::string title;
  std::vector<gui::TableRow> rows;
  script.WhenShown("Win1", [&](gui::Window& d) {
    title = d.Title();
    outer = d.OuterRect();
    style = ::GetWindowLongPtrW(d.Hwnd(), GWL_STYLE);
    owner = ::GetWindow(d.Hwnd(), GW_OWNER);
    main_enabled = win_->Enabled();
    std::vector<test::OrderedControl> order;
    for (const Expected& e : table) {
      SCOPED_TRACE(e.name);
      HWND h = d.GetControl(e.name).Hwnd();
      test::ExpectControl(h, e.window_class, e.at, e.text);
      EXPECT_EQ(IsBold(h), e.bold);
      order.push_back({h, d.GetControl(e.name).Kind() == gui::ControlKind::kLabel});
    }
    test::ExpectControlOrder(order);
    for (const char* box : {"Txtbrkl", "Txtstranka", "Txtposlovnica", "Txtserver"}) {
      EXPECT_EQ(::SendMessageW(d.GetControl(box).Hwnd(), EM_GETLIMITTEXT, 0, 0), 255) << box;
    }
    for (const char* button : {"Bt_trazidir1", "Bt_izbacidir1", "but1", "but2"}) {
      EXPECT_NE(::SendMessageW(d.GetControl(button).Hwnd(), BM_GETIMAGE, IMAGE_BITMAP, 0), 0)
          << button;
    }
    EXPECT_EQ(::SendMessageW(d.GetControl("but0").Hwnd(), BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    gui::Table& grid = d.GetTable("grid2");
    EXPECT_EQ(grid.ColumnCaption(1), "Opis");
    EXPECT_EQ(grid.ColumnWidth(1), 100);
    EXPECT_EQ(grid.ColumnCaption(2), "Direktoriji za pregled");
    EXPECT_EQ(grid.ColumnWidth(2), 700);
    for (int r = 1; r <= grid.RowCount(); ++r) rows.push_back(grid.Row(r));
  });
  script.After(300, [&] {  // the table shows rows added together a moment later
    EXPECT_TRUE(test::SaveWindowBitmap(Win1().Hwnd(), test::BuildFile("settings_dialog.bmp")));
    test::PressKey(VK_ESCAPE);
  });
  Run(script);
  EXPECT_EQ(title, "Parametri programa");
  EXPECT_EQ(outer.width, 430);
  EXPECT_EQ(outer.height, 420);
  ExpectCentred(outer);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_EQ(owner, win_->Hwnd());
  EXPECT_TRUE(main_enabled);  // not modal
  EXPECT_EQ(rows, (std::vector<gui::TableRow>{
                      {"Plaće", "C:\\Place"}, {"Kasa", "D:\\Kasa"}, {"Skladište", "E:\\Sklad"}}));
  EXPECT_EQ(Bytes("counter.dat"), "         1\x1A");  // a missing counter is created holding 1
}

TEST_F(SettingsDialog, KeysOfTheMainWindowOpenItOnce) {
  struct Key {
    WORD key;
    WORD modifier;
  } keys[] = {{'P', VK_MENU}, {'P', VK_CONTROL}, {VK_F9, 0}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key + 1000 * k.modifier);
    test::GuiScript script;
    bool second = false;
    int dialogs = 0;
    script.WhenShown("Win1", [&](gui::Window& d) {
      second = POKAZIINI();  // a second request while it is open returns at once
      dialogs = gui::WindowExists("Win1");
      d.Release();
    });
    win_->BringToFront();
    test::PumpUntil([] { return false; }, 200);
    test::PressKey(k.key, k.modifier);
    EXPECT_TRUE(test::PumpUntil([&] { return script.Finished(); }));
    EXPECT_TRUE(second);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(gui::WindowExists("Win1"));
  }
}

TEST_F(SettingsDialog, AddingAFolderThroughTheChooserAndTheEntryWindow) {
  test::GuiScript script;
  bool entry_after_cancel = true;
  std::string text2, title;
  gui::Rect outer;
  LONG_PTR style = 0;
  bool win1_enabled = true, main_enabled = true;
  HWND foreground = nullptr, entry = nullptr;
  script.WhenShown("Win1", [&](gui::Window& d) {
    boxes_.AnswerText("");  // the chooser cancelled
    d.GetButton("Bt_trazidir1").Click();
    entry_after_cancel = gui::WindowExists("Win_6");
  });
  script.Then([&] {
    boxes_.AnswerText("C:\\Programi\\Novi");
    Win1().GetButton("Bt_trazidir1").Click();  // waits in "Win_6" while the next steps run
  });
  script.WhenShown("Win_6", [&](gui::Window& w) {
    title = w.Title();
    outer = w.OuterRect();
    style = ::GetWindowLongPtrW(w.Hwnd(), GWL_STYLE);
    text2 = w.GetTextBox("Text2").Value();
    entry = w.Hwnd();
    win1_enabled = Win1().Enabled();
    main_enabled = win_->Enabled();
  });
  script.After(300, [&] { foreground = ::GetForegroundWindow(); });
  script.Then([&] {
    gui::Window& w = gui::GetWindow("Win_6");
    w.GetTextBox("Text1").SetValue("  Novi program  ");
    w.GetTextBox("Text2").SetValue(" C:\\Programi\\Novi ");
    w.GetButton("but1").Click();
  });
  script.Then([&] {
    EXPECT_FALSE(gui::WindowExists("Win_6"));
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Grid().Row(4), (gui::TableRow{"Novi program", "C:\\Programi\\Novi"}));
    EXPECT_EQ(Bytes("Update.ini"), kSettings);  // nothing stored before "Spremi"
    Win1().GetButton("but2").Click();           // "Odustani"
  });
  Run(script);
  EXPECT_FALSE(entry_after_cancel);
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  for (const gui::BoxRequest& b : boxes_.Shown()) {
    EXPECT_EQ(b.kind, gui::BoxKind::kFolder);
    EXPECT_EQ(b.text, "Select a Folder");
    EXPECT_EQ(b.flags, 0x70u);
  }
  EXPECT_EQ(title, "Unos direktorija za pregled verzija");
  EXPECT_EQ(text2, "C:\\Programi\\Novi");
  EXPECT_EQ(outer.width, 440);
  EXPECT_EQ(outer.height, 200);
  ExpectCentred(outer);
  EXPECT_TRUE(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
  EXPECT_FALSE(win1_enabled);  // modal: nothing else takes input
  EXPECT_FALSE(main_enabled);
  // "Win1" does not take the foreground from a window that opened over it.
  EXPECT_EQ(foreground, entry);
}

// The folder entry's "Spremi" does nothing while a long operation runs (a check started under
// the dialog: here the busy mark it sets): "Win_6" stays open with what was typed and "grid2"
// keeps its rows. Once the operation is over the same click adds the row.
TEST_F(SettingsDialog, EntryWindowsSaveWaitsForARunningOperation) {
  test::GuiScript script;
  bool open_while_busy = false;
  std::string typed;
  int rows_while_busy = 0;
  script.WhenShown("Win1", [&](gui::Window& d) {
    boxes_.AnswerText("C:\\Programi\\Novi");
    d.GetButton("Bt_trazidir1").Click();  // waits in "Win_6" while the next steps run
  });
  script.WhenShown("Win_6", [&](gui::Window& w) {
    w.GetTextBox("Text1").SetValue("Novi");
    {
      BusyScope check;
      ::PostMessageW(w.GetControl("but1").Hwnd(), BM_CLICK, 0, 0);
      test::PumpUntil([] { return false; }, 200);
      open_while_busy = gui::WindowExists("Win_6");
      typed = w.GetTextBox("Text1").Value();
      rows_while_busy = Grid().RowCount();
    }
    ::PostMessageW(w.GetControl("but1").Hwnd(), BM_CLICK, 0, 0);
  });
  script.When([] { return !gui::WindowExists("Win_6"); },
              [&] { Win1().GetButton("but2").Click(); });
  Run(script);
  EXPECT_TRUE(open_while_busy);
  EXPECT_EQ(typed, "Novi");
  EXPECT_EQ(rows_while_busy, 3);
}

// Both notices in turn when both fields are empty, each closed with a click; only the
// missing one otherwise. "Win_6" stays open with its values.
TEST_F(SettingsDialog, EntryWindowReportsEachEmptyFieldInTurn) {
  struct Case {
    const char* description;
    const char* folder;
    std::vector<std::string> notices;
  } cases[] = {
      {"",
       "",
       {"Niste upisali opis \r\ndirektorija!", "Niste upisali direktorij \r\n za pregled!"}},
      {"Opis", "   ", {"Niste upisali direktorij \r\n za pregled!"}},
      {"  ", "C:\\X", {"Niste upisali opis \r\ndirektorija!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    boxes_.AnswerText("C:\\Chosen");
    test::GuiScript script;
    std::vector<std::string> notices, titles;
    std::vector<int> lefts;
    int entry_left = 0;
    std::string text1_after, text2_after;
    bool entry_open = false;
    script.WhenShown("Win1", [&](gui::Window& d) { d.GetButton("Bt_trazidir1").Click(); });
    script.WhenShown("Win_6", [&](gui::Window& w) {
      entry_left = w.OuterRect().left;
      w.GetTextBox("Text1").SetValue(c.description);
      w.GetTextBox("Text2").SetValue(c.folder);
      w.GetButton("but1").Click();  // waits in each notice while the next steps run
      entry_open = gui::WindowExists("Win_6");
      text1_after = w.GetTextBox("Text1").Value();
      text2_after = w.GetTextBox("Text2").Value();
      w.GetButton("but2").Click();  // "Odustani"
    });
    for (size_t n = 0; n < c.notices.size(); ++n) {
      script.WhenShown("_ToolTip", [&](gui::Window& tip) {
        notices.push_back(tip.GetLabel("_Label").Text());
        titles.push_back(tip.GetLabel("_Title").Text());
        lefts.push_back(tip.OuterRect().left);
        ClickAway(tip);
      });
    }
    script.When([&] { return !gui::WindowExists("Win_6"); }, [] { Win1().Release(); });
    Run(script);
    EXPECT_EQ(notices, c.notices);
    for (const std::string& t : titles) EXPECT_EQ(t, "Upozorenje");
    // Below the middle of the "Spremi" button of "Win_6" (column 200, 100 wide).
    for (int left : lefts) EXPECT_EQ(left, entry_left + 200 + 50);
    EXPECT_TRUE(entry_open);
    EXPECT_EQ(text1_after, c.description);
    EXPECT_EQ(text2_after, c.folder);
    boxes_.Clear();
  }
}

// BRFOLDER puts a chosen folder, trimmed, into the open "Win_6"; a cancelled chooser leaves it.
TEST_F(SettingsDialog, ChosenFolderGoesIntoTheEntryWindow) {
  boxes_.AnswerText("C:\\Prvi");
  test::GuiScript script;
  std::string after_choice, after_cancel;
  script.WhenShown("Win1", [](gui::Window& d) { d.GetButton("Bt_trazidir1").Click(); });
  script.WhenShown("Win_6", [&](gui::Window& w) {
    boxes_.AnswerText("  D:\\Drugi  ");
    BRFOLDER(0x41);
    after_choice = w.GetTextBox("Text2").Value();
    boxes_.AnswerText("");
    BRFOLDER();
    after_cancel = w.GetTextBox("Text2").Value();
    w.Release();
  });
  script.Then([] { Win1().Release(); });
  Run(script);
  EXPECT_EQ(after_choice, "D:\\Drugi");
  EXPECT_EQ(after_cancel, "D:\\Drugi");
  ASSERT_EQ(boxes_.Shown().size(), 3u);
  EXPECT_EQ(boxes_.Shown()[1].flags, 0x41u);
  EXPECT_EQ(boxes_.Shown()[2].flags, 0x70u);
}

// The third row removed at once, without a question and without touching "Update.ini"; Esc
// then drops every change, and the dialog opened again shows the file's values.
TEST_F(SettingsDialog, RemovingARowAndEscDiscardChanges) {
  test::GuiScript script;
  int rows_unselected = 0, rows_after = 0;
  std::vector<gui::TableRow> kept;
  script.WhenShown("Win1", [&](gui::Window& d) {
    d.GetButton("Bt_izbacidir1").Click();  // nothing selected: nothing happens
    rows_unselected = Grid().RowCount();
    Grid().Select(3);
    d.GetButton("Bt_izbacidir1").Click();
    rows_after = Grid().RowCount();
    for (int r = 1; r <= Grid().RowCount(); ++r) kept.push_back(Grid().Row(r));
    d.GetTextBox("Txtstranka").SetValue("Promijenjeno");
    EXPECT_EQ(Bytes("Update.ini"), kSettings);
    d.BringToFront();
  });
  script.After(200, [] { test::PressKey(VK_ESCAPE); });
  Run(script);
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_EQ(rows_unselected, 3);
  EXPECT_EQ(rows_after, 2);
  EXPECT_EQ(kept, (std::vector<gui::TableRow>{{"Plaće", "C:\\Place"}, {"Kasa", "D:\\Kasa"}}));
  EXPECT_EQ(Bytes("Update.ini"), kSettings);

  test::GuiScript again;
  int rows = 0;
  std::string name;
  again.WhenShown("Win1", [&](gui::Window& d) {
    rows = Grid().RowCount();
    name = d.GetTextBox("Txtstranka").Value();
    ::PostMessageW(d.Hwnd(), WM_CLOSE, 0, 0);  // its close box
  });
  Run(again);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(name, "MojaFirma");
}

// "&Spremi" with the client name emptied: the notice under the button, the dialog stays;
// then with a name: stored, the dialog released, and the folders scanned again.
TEST_F(SettingsDialog, SaveChecksThenStoresAndRescans) {
  test::GuiScript script;
  std::string notice;
  int notice_left = 0, dialog_left = 0;
  bool open_after_notice = false;
  script.WhenShown("Win1", [&](gui::Window& d) {
    dialog_left = d.OuterRect().left;
    d.GetTextBox("Txtstranka").SetValue("  ");
    d.GetButton("but1").Click();  // waits in the notice
    open_after_notice = gui::WindowExists("Win1");
    d.GetTextBox("Txtstranka").SetValue("Nova Firma");
    d.GetButton("but1").Click();
  });
  script.WhenShown("_ToolTip", [&](gui::Window& tip) {
    notice = tip.GetLabel("_Label").Text();
    notice_left = tip.OuterRect().left;
    ClickAway(tip);
  });
  Run(script);
  EXPECT_EQ(notice, "Niste upisali naziv \r\nstranke!");
  EXPECT_EQ(notice_left, dialog_left + 200 + 50);
  EXPECT_TRUE(open_after_notice);
  std::string file = Bytes("Update.ini");
  EXPECT_NE(file.find("\r\nStranka=NovaFirma\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\nOpis3=Skladište\r\nDir3=E:\\Sklad\r\n"), std::string::npos);
  EXPECT_EQ(win_->GetTextBox("Txtstr").Value(), "NovaFirma");
  // The rescan adds one empty line per slot in use after the header.
  std::string list = ReadWholeText("Verzije.txt");
  EXPECT_EQ(list.substr(0, 22), "Stranka   :NovaFirma\r\n");
  EXPECT_EQ(list.substr(list.size() - 8), "\r\n\r\n\r\n\r\n");
}

// "Update.ini" held by another program that lets others only read it: the dialog opens with its
// values, but "&Spremi" cannot write the file. The kit's box of a settings file it cannot open
// says so, over the dialog; after its OK the dialog is still open with what was typed, and
// nothing else changed: the file, the record in memory, the main window, no header of
// "Verzije.txt" and no rescan.
TEST_F(SettingsDialog, SaveThatCannotWriteTheFileShowsTheBoxAndKeepsTheDialog) {
  gui::InstallPresenter(nullptr);
  UniqueFile holder(::CreateFileW(L"Update.ini", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.Valid());
  test::BoxSeen box;
  HWND box_owner = nullptr;
  std::string dialog_title_under_box;
  std::thread person([&] {
    HWND found = test::WaitOwnWindow(
        [](HWND h) { return test::IsDialogBox(h) && test::WindowText(h) == "Information"; });
    if (!found) return;
    box = test::ReadBox(found);
    box_owner = ::GetWindow(found, GW_OWNER);
    if (box_owner) dialog_title_under_box = test::WindowText(box_owner);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // painted
    test::SaveWindowBitmap(box_owner ? box_owner : found,
                           test::BuildFile("settings_dialog_save_failed.bmp"));
    test::PressButton(found, "OK");
  });
  test::GuiScript script;
  std::string name_in_memory, main_name;
  script.WhenShown("Win1", [&](gui::Window& d) {
    name_in_memory = cStranka;
    main_name = win_->GetTextBox("Txtstr").Value();
    DeleteFilePath("Verzije.txt");  // written by the opening; a save would write it again
    d.GetTextBox("Txtstranka").SetValue("Nova Firma");
    d.GetTextBox("Txtserver").SetValue("novi.server");
    Grid().AddRow({"Novi", "C:\\Novi"});
  });
  script.After(300, [] { ClickWithTheMouse(Win1().GetControl("but1").Hwnd()); });
  bool open_after = false;
  std::string typed_name, typed_server;
  int rows_after = 0;
  script.When([&] { return box.hwnd != nullptr && !::IsWindow(box.hwnd); },
              [&] {
                open_after = gui::WindowExists("Win1");
                if (!open_after) return;
                typed_name = Win1().GetTextBox("Txtstranka").Value();
                typed_server = Win1().GetTextBox("Txtserver").Value();
                rows_after = Grid().RowCount();
                Win1().Release();
              });
  Run(script);
  person.join();
  // The system's number for a file that another program holds: a sharing violation, or access
  // denied where a file open elsewhere cannot be replaced.
  EXPECT_TRUE(box.text == "Error opening a file INI. DOS ERROR:  5" ||
              box.text == "Error opening a file INI. DOS ERROR: 32")
      << box.text;
  EXPECT_EQ(dialog_title_under_box, "Parametri programa");
  EXPECT_TRUE(open_after);
  EXPECT_EQ(typed_name, "Nova Firma");
  EXPECT_EQ(typed_server, "novi.server");
  EXPECT_EQ(rows_after, 4);
  holder.Reset();
  EXPECT_EQ(Bytes("Update.ini"), kSettings);
  EXPECT_FALSE(FileExists("Update.ini.part"));
  EXPECT_EQ(cStranka, name_in_memory);
  EXPECT_EQ(win_->GetTextBox("Txtstr").Value(), main_name);
  EXPECT_FALSE(FileExists("Verzije.txt"));  // neither the header nor a rescan
}

// Activating the main window while "Win1" is open brings "Win1" back to the foreground.
TEST_F(SettingsDialog, ForegroundComesBackFromTheMainWindow) {
  test::GuiScript script;
  HWND dialog = nullptr, foreground = nullptr;
  script.WhenShown("Win1", [&](gui::Window& d) {
    dialog = d.Hwnd();
    win_->BringToFront();  // as a click on the main window does
  });
  script.After(300, [&] {
    foreground = ::GetForegroundWindow();
    Win1().Release();
  });
  Run(script);
  EXPECT_EQ(foreground, dialog);
}

// The link, the counter label and "but0" (the preparation request, refused here).
TEST_F(SettingsDialog, LinkCounterAndPreparationButton) {
  boxes_.AnswerText("100");
  boxes_.Answer(IDNO);
  test::GuiScript script;
  std::string counter_label;
  bool open_after_no = false;
  script.WhenShown("Win1", [&](gui::Window& d) {
    ClickWithTheMouse(d.GetControl("link1").Hwnd());
    ClickWithTheMouse(d.GetControl("lab1").Hwnd());
  });
  script.After(300, [&] {
    gui::Window& d = Win1();
    counter_label = d.GetLabel("lab1").Text();
    d.GetButton("but0").Click();
    open_after_no = gui::WindowExists("Win1");
    d.GetButton("but2").Click();
  });
  Run(script);
  EXPECT_EQ(opened_, (std::vector<std::string>{"http://podrska.example/programi/voqupdate.zip 1"}));
  EXPECT_EQ(counter_label, "Brojač:100");
  EXPECT_EQ(Bytes("counter.dat"), "100\x1A");
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  EXPECT_EQ(boxes_.Shown()[0].text, "Unesi vrijednost brojača");
  EXPECT_EQ(boxes_.Shown()[0].preset, "1");  // the opening created the counter holding 1
  EXPECT_EQ(boxes_.Shown()[1].text, "Želiš pripremiti nove verzije?");
  EXPECT_TRUE(open_after_no);
}

// "but0" agreed to: the dialog is released unsaved before the preparation goes on.
TEST_F(SettingsDialog, PreparationReleasesTheDialogUnsaved) {
  boxes_.Answer(IDYES);
  test::GuiScript script;
  script.WhenShown("Win1", [&](gui::Window& d) {
    d.GetTextBox("Txtstranka").SetValue("Nespremljeno");
    d.GetButton("but0").Click();
  });
  Run(script);
  EXPECT_EQ(Bytes("Update.ini"), kSettings);
}

// The system's folder chooser, owned by the dialog and rooted at the desktop, answered by a
// person on another thread: cancelled, then a folder chosen in its tree.
TEST_F(SettingsDialog, RealFolderChooser) {
  gui::InstallPresenter(nullptr);
  HWND dialog = nullptr;
  struct ChooserSeen {
    HWND owner = nullptr;
    std::string prompt, root;
  };
  std::vector<ChooserSeen> seen;
  std::thread person([&] {
    for (const char* press : {"Cancel", "OK"}) {
      HWND box = test::WaitOwnWindow([](HWND h) {
        return test::IsDialogBox(h) && test::WindowText(h) == "Browse for Folder";
      });
      if (!box) return;
      ChooserSeen s;
      s.owner = ::GetWindow(box, GW_OWNER);
      for (HWND c : test::Children(box)) {
        if (test::ClassOf(c) == "Static" && s.prompt.empty()) s.prompt = test::WindowText(c);
        if (test::ClassOf(c) != "SysTreeView32") continue;
        wchar_t text[128] = {};
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = TreeView_GetRoot(c);
        item.pszText = text;
        item.cchTextMax = 128;
        TreeView_GetItem(c, &item);
        s.root = Narrow(text);
      }
      seen.push_back(s);
      if (std::string(press) == "OK") {
        ::SendMessageW(box, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(L"C:\\windows"));
      }
      test::PressButton(box, press);
      test::WaitFor([&] { return !::IsWindow(box); });
    }
  });
  test::GuiScript script;
  bool entry_after_cancel = true;
  std::string text2;
  script.WhenShown("Win1", [&](gui::Window& d) {
    dialog = d.Hwnd();
    d.GetButton("Bt_trazidir1").Click();
    entry_after_cancel = gui::WindowExists("Win_6");
  });
  // The activation settles on "Win1" again before the person clicks once more.
  script.After(300, [] { Win1().GetButton("Bt_trazidir1").Click(); });
  script.WhenShown("Win_6", [&](gui::Window& w) {
    text2 = w.GetTextBox("Text2").Value();
    w.Release();
  });
  script.Then([] { Win1().Release(); });
  Run(script);
  person.join();
  EXPECT_FALSE(entry_after_cancel);
  EXPECT_EQ(text2, "C:\\windows");
  ASSERT_EQ(seen.size(), 2u);
  for (const ChooserSeen& s : seen) {
    EXPECT_EQ(s.owner, dialog);
    EXPECT_EQ(s.prompt, "Select a Folder");
    EXPECT_EQ(s.root, "Desktop");
  }
}

}  // namespace
}  // namespace voq
