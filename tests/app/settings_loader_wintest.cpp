/*
 * Tests how settings load at start-up and how the settings dialog opens and saves, using real
 * files in a temporary folder. Each test starts from reset globals, a deployment whose default
 * server host is "update.default", and a main window. It then calls LoadSettingsAtStart,
 * GETPARAM() for the dialog's opening, or the "Spremi" button, which calls GETPARAM(true) to save.
 * Results are read back from the bytes of Update.ini, the globals, the main window's text boxes,
 * the boxes boxes_ recorded and the header of Verzije.txt. The last two fixture tests install no
 * presenter and drive the actual input box from a second thread.
 */
#include "app/settings_loader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <regex>

#include "app/main_window.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "shell/deployment.h"
#include "shell/globals.h"
#include "shell/settings_file.h"
#include "support/scripted_presenter.h"
#include "support/settings_text.h"
#include "support/stamps.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

#include <thread>

namespace voq {
namespace {

using test::SettingsFileLines;

// Yields "<missing>" when the file cannot be read, so an unreadable or absent file never compares
// equal to an expected empty content.
std::string Bytes(const char* name) { return ReadFileBytes(name).value_or("<missing>"); }

// Runs `action` once from the message loop that is running after `ms` (a tool-tip's).
std::function<void()> g_pending;
// Timer callback with no window, so it is dispatched by whichever message loop is pumping when it
// fires, such as the loop of a notice that blocks a click.
void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  // Moving the action out clears g_pending before it runs, so a repeated timer message or a later
  // test cannot run it a second time.
  auto action = std::move(g_pending);
  if (action) action();
}

// Groups 1 and 2 capture the Stranka and Poslovnica values. The date and time are matched as
// digits only, so any run time fits. Because regex_match must consume the whole file, nothing may
// follow the final 0x1A byte.
const std::regex kHeader(
    "Stranka   :([^\r]*)\r\nPoslovnica:([^\r]*)\r\n\r\n"
    "Datum:\\d\\d\\.\\d\\d\\.\\d\\d Vrijeme:\\d\\d:\\d\\d:\\d\\d\r\n\r\n"
    "(\r\n)*\x1A");  // the scan adds an empty line for each slot in use

// boxes_ answers the message and input boxes in the order its answers were queued and records each
// box shown, so tests check both the count and the contents.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    // Clears CBRKL, cStranka, CDIR and the other globals left by the previous test.
    ResetGlobals();
    // The default host is the Server value that only a newly created settings file receives (see
    // the first-start test).
    OverrideDeployment({.server_host = "update.default"});
    // Records the program's end instead of ending the test process; ended_ is how tests see a
    // cancelled prompt.
    gui::SetExitAction([this] { ended_ = true; });
    DefineMainWindow();
    gui::GetWindow("Win").SetOnRelease(IZLAZ);
  }
  void TearDown() override {
    // The exit action is reset after the windows are gone because the SetUp lambda captures this,
    // and the fixture does not outlive the test.
    gui::DestroyAllWindowsForTests();
    gui::SetExitAction([] {});
    // Undoes the OverrideDeployment from SetUp so the default host does not leak into other tests.
    ReloadDeployment();
  }

  // The settings dialog's controls, as the dialog will have them; "Spremi" saves.
  gui::Window& DefineDialog() {
    // The text boxes are stacked 26 pixels apart from y=10 (10, 36, 62, 88), above the grid at
    // y=120.
    gui::Window& d = gui::DefineWindow({.name = "Win1",
                                        .title = "Postavke",
                                        .at = {80, 80, 500, 400},
                                        .kind = gui::WindowKind::kOwned});
    // Running y position of the next text box.
    int row = 10;
    for (const char* box : {"Txtbrkl", "Txtstranka", "Txtposlovnica", "Txtserver"}) {
      d.AddTextBox({.name = box, .at = {10, row, 200, 22}});
      row += 26;
    }
    d.AddTable({.name = "grid2",
                .at = {10, 120, 400, 150},
                .columns = {{"Opis", 100}, {"Direktorij", 250}}});
    // The save path; tests call GETPARAM() with no argument for the dialog's opening.
    d.AddButton({.name = "but1", .at = {10, 300, 80, 24}, .caption = "Spremi", .on_click = [] {
                   GETPARAM(true);
                 }});
    d.Show();
    return d;
  }
  void Type(gui::Window& d, const char* box, const char* value) {
    // Sets the value directly, with no key events, as if the user had finished typing.
    d.GetTextBox(box).SetValue(value);
  }
  // Reads a text box of the main window "Win", not of the dialog.
  std::string Main(const char* box) { return gui::GetWindow("Win").GetTextBox(box).Value(); }

  test::TempFolder dir_;
  test::ScriptedPresenter boxes_;
  bool ended_ = false;
};

TEST_F(Settings, FirstStartWritesTheNewFileAndAsksForTheNumber) {
  // The padding checks that the answer is trimmed before it is stored: "  1234  " becomes
  // Broj=1234.
  boxes_.AnswerText("  1234  ");
  LoadSettingsAtStart();
  EXPECT_EQ(Bytes("Update.ini"),
            SettingsFileLines({{"Broj", "1234"}, {"Server", "update.default"}}));
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].kind, gui::BoxKind::kInput);
  EXPECT_EQ(boxes_.Shown()[0].text, "VOQ šifra klijenta:");
  EXPECT_EQ(boxes_.Shown()[0].title, "");
  EXPECT_EQ(boxes_.Shown()[0].preset, "");
  EXPECT_EQ(CBRKL, "1234");
  EXPECT_EQ(Main("Txtbroj"), "1234");
  EXPECT_EQ(cServer, "update.default");
  // A new file has no Stranka or Poslovnica, so both header fields are empty.
  std::smatch m;
  std::string list = Bytes("Verzije.txt");
  ASSERT_TRUE(std::regex_match(list, m, kHeader)) << list;
  EXPECT_EQ(m[1], "");
  EXPECT_EQ(m[2], "");
  EXPECT_FALSE(ended_);
}

TEST_F(Settings, PromptCancelledEndsTheProgram) {
  // Both an empty answer and one of blanks only count as a cancelled prompt. The files are deleted
  // each round so that every round is a first start.
  for (const char* answer : {"", "   "}) {
    DeleteFilePath("Update.ini");
    DeleteFilePath("update.log");
    DeleteFilePath("Verzije.txt");
    ended_ = false;
    boxes_.Clear();
    boxes_.AnswerText(answer);
    LoadSettingsAtStart();
    EXPECT_TRUE(ended_) << answer;
    // The input box first, then the stop box.
    ASSERT_EQ(boxes_.Shown().size(), 2u);
    const gui::BoxRequest& stop = boxes_.Shown()[1];
    EXPECT_EQ(stop.title, "Stop");
    EXPECT_EQ(stop.text, "Broj klijenta mora biti upisan!\r\nProgram će završiti s radom");
    EXPECT_EQ(stop.flags, 0x41010u);
    std::string log = Bytes("update.log");
    EXPECT_TRUE(std::regex_match(
        log,
        std::regex("\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d : "
                   "Nije upisana šifra klijenta\t\r\n"
                   "\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d : Izlaz iz programa.\t\r\n")))
        << log;
    // The default server was already written before the prompt was cancelled, but no Broj was
    // written.
    EXPECT_EQ(Bytes("Update.ini"), SettingsFileLines({{"Server", "update.default"}}));
    EXPECT_FALSE(FileExists("Verzije.txt"));  // nothing after the stop box runs
    EXPECT_EQ(Main("Txtbroj"), "");
  }
}

TEST_F(Settings, ExistingFileIsLoadedAsItIsAndShownWithoutBlanks) {
  // Slots 1 and 3 are set and slot 2 is skipped. Broj is padded and Poslovnica is quoted, to show
  // how each is read.
  const std::string file =
      "[main]\r\nbroj= 77 \r\nStranka=Moja Firma\r\nPoslovnica=\"Split 2\"\r\n"
      "Opis1=Pla\xE6"
      "e\r\nDir1=C:\\Program Files\\App\r\nOpis3=Kasa\r\nDir3=D:\\K\r\n";
  ASSERT_TRUE(WriteFileBytes("Update.ini", file));
  LoadSettingsAtStart();
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_EQ(Bytes("Update.ini"), file);  // an existing file is not written
  // The surrounding blanks of " 77 " are dropped on reading.
  EXPECT_EQ(CBRKL, "77");
  EXPECT_EQ(cStranka, "Moja Firma");  // the record keeps the blank until a save
  // The surrounding quotes are not part of the value.
  EXPECT_EQ(cPoslovnica, "Split 2");
  EXPECT_EQ(cServer, "");  // no "Server": no server (the default only goes into a new file)
  EXPECT_EQ(CDIR[1], "C:\\Program Files\\App");
  EXPECT_EQ(COPIS[3], "Kasa");
  // The main window shows the name with every blank removed, while cStranka keeps it.
  EXPECT_EQ(Main("Txtstr"), "MojaFirma");
  EXPECT_EQ(Main("Txtpos"), "Split2");
  std::smatch m;
  std::string list = Bytes("Verzije.txt");
  ASSERT_TRUE(std::regex_match(list, m, kHeader)) << list;
  EXPECT_EQ(m[1], "MojaFirma");
  EXPECT_EQ(m[2], "Split2");
}

// Files as a person leaves them: saved by an editor with a UTF-8 byte-order mark, and a
// program folder whose name holds a blank. Both load, and the folder is scanned.
TEST_F(Settings, FileWithByteOrderMarkAndAFolderWithABlankAreLoadedAndScanned) {
  // A folder whose name contains a blank, holding an exe whose stamp becomes the grid's
  // description.
  CreateFolder("Racun CZ");
  ASSERT_TRUE(
      WriteFileBytes("Racun CZ\\kasa.exe", test::StampedExe(test::TextStamp("Kasa (v4.2)"))));
  const std::string file = "\xEF\xBB\xBF[Main]\r\nBroj=4321\r\nStranka=S\r\nOpis1=Kasa\r\nDir1= " +
                           dir_.File("Racun CZ") + " \r\n";
  ASSERT_TRUE(WriteFileBytes("Update.ini", file));
  LoadSettingsAtStart();
  EXPECT_TRUE(boxes_.Shown().empty());  // no prompt: the number was read
  EXPECT_EQ(Bytes("Update.ini"), file);
  EXPECT_EQ(Main("Txtbroj"), "4321");
  EXPECT_EQ(CDIR[1], dir_.File("Racun CZ"));
  gui::Table& grid = gui::GetWindow("Win").GetTable("Grid_1");
  ASSERT_EQ(grid.RowCount(), 1);
  // Column 1 holds the exe's stamp text and column 6 its full path, built from the folder and the
  // file name.
  EXPECT_EQ(grid.Cell(1, 1), "Kasa (v4.2)");
  EXPECT_EQ(grid.Cell(1, 6), dir_.File("Racun CZ") + "\\kasa.exe");
}

TEST_F(Settings, DialogOpeningIsFilledFromTheFile) {
  // " 12 3 " keeps its inner blank but loses the outer ones; slot 2 comes before slot 1 in the
  // file, yet the grid lists the rows by slot number.
  ASSERT_TRUE(WriteFileBytes("Update.ini",
                             "[Main]\r\nBroj= 12 3 \r\nStranka=Moja Firma\r\nServer=s.example\r\n"
                             "Opis2=B\r\nDir2=C:\\Program Files\\B\r\nOpis1=A\r\nDir1=C:\\A\r\n"));
  gui::Window& d = DefineDialog();
  // There is no Poslovnica in the file, so this typed value must survive the opening.
  Type(d, "Txtposlovnica", "typed");
  GETPARAM();
  EXPECT_EQ(d.GetTextBox("Txtbrkl").Value(), "12 3");
  EXPECT_EQ(d.GetTextBox("Txtstranka").Value(), "MojaFirma");
  EXPECT_EQ(d.GetTextBox("Txtposlovnica").Value(), "typed");  // empty values are not set
  EXPECT_EQ(d.GetTextBox("Txtserver").Value(), "s.example");
  gui::Table& grid = d.GetTable("grid2");
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Row(1), (gui::TableRow{"A", "C:\\A"}));
  EXPECT_EQ(grid.Row(2), (gui::TableRow{"B", "C:\\Program Files\\B"}));
  EXPECT_TRUE(gui::WindowExists("Win1"));  // only a save closes it
}

TEST_F(Settings, PromptWhileTheDialogOpensFillsOnlyTheMainWindow) {
  // An empty Broj makes the opening prompt for the number just as a missing one would.
  ASSERT_TRUE(WriteFileBytes("Update.ini", "[Main]\r\nBroj=\r\nStranka=X\r\nServer=s\r\n"));
  gui::Window& d = DefineDialog();
  boxes_.AnswerText("555");
  GETPARAM();
  EXPECT_EQ(ReadProfileEntry("Update.ini", "Main", "Broj"), "555");
  EXPECT_EQ(Main("Txtbroj"), "555");
  // The answer reaches the file and the main window, not the dialog's box.
  EXPECT_EQ(d.GetTextBox("Txtbrkl").Value(), "");
}

TEST_F(Settings, SaveStoresTheDialogsValues) {
  // Opis5 is not in the dialog, so the file written on save must drop it. The whole file is
  // compared below.
  ASSERT_TRUE(WriteFileBytes("Update.ini", SettingsFileLines({{"Broj", "1"}, {"Opis5", "Old"}})));
  gui::Window& d = DefineDialog();
  Type(d, "Txtbrkl", " 12 3 ");
  Type(d, "Txtstranka", "A B");
  Type(d, "Txtposlovnica", "Po slovnica");
  Type(d, "Txtserver", " s.example ");
  d.GetTable("grid2").AddRow({"Prvi opis", "  C:\\Program Files\\P "});
  d.GetTable("grid2").AddRow({"Drugi", "D:\\D"});
  d.GetButton("but1").Click();
  // Broj is stored exactly as typed, blanks included. Stranka, Poslovnica and the descriptions
  // lose all their blanks, while Server and the folders are only trimmed at their ends.
  EXPECT_EQ(Bytes("Update.ini"), SettingsFileLines({{"Broj", " 12 3 "},
                                                    {"Stranka", "AB"},
                                                    {"Poslovnica", "Poslovnica"},
                                                    {"Server", "s.example"},
                                                    {"Opis1", "Prviopis"},
                                                    {"Dir1", "C:\\Program Files\\P"},
                                                    {"Opis2", "Drugi"},
                                                    {"Dir2", "D:\\D"}}));
  // The global gets the trimmed number even though the file keeps the padding.
  EXPECT_EQ(CBRKL, "12 3");
  EXPECT_EQ(Main("Txtbroj"), "12 3");
  EXPECT_EQ(Main("Txtstr"), "AB");
  EXPECT_FALSE(gui::WindowExists("Win1"));
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_FALSE(ended_);
  std::smatch m;
  std::string list = Bytes("Verzije.txt");
  // The saved values appear at once in a newly written header.
  ASSERT_TRUE(std::regex_search(list, m, std::regex("^Stranka   :AB\r\nPoslovnica:Poslovnica\r\n")))
      << list;
}

TEST_F(Settings, SaveWithSixtyTwoRowsKeepsSixty) {
  ASSERT_TRUE(WriteFileBytes("Update.ini", SettingsFileLines({{"Broj", "1"}})));
  gui::Window& d = DefineDialog();
  Type(d, "Txtbrkl", "1");
  Type(d, "Txtstranka", "S");
  Type(d, "Txtserver", "srv");
  // Two rows more than the 60 slots that are stored.
  for (int r = 1; r <= 62; ++r) {
    d.GetTable("grid2").AddRow({"O" + std::to_string(r), "C:\\D" + std::to_string(r)});
  }
  d.GetButton("but1").Click();
  std::string file = Bytes("Update.ini");
  EXPECT_NE(file.find("Opis60=O60\r\nDir60=C:\\D60\r\n"), std::string::npos);
  // None of the stored values contains the digits 61 or 62, so any match here could only come from
  // a slot beyond 60.
  EXPECT_EQ(file.find("61"), std::string::npos);
  EXPECT_EQ(file.find("62"), std::string::npos);
  EXPECT_EQ(COPIS[60], "O60");
  // Reopening reads back exactly the 60 stored slots.
  gui::Window& again = DefineDialog();
  GETPARAM();
  EXPECT_FALSE(ended_);
  EXPECT_EQ(again.GetTable("grid2").RowCount(), 60);
}

TEST_F(Settings, SaveWithAMissingValueShowsTheNoticeAndStoresNothing) {
  struct Case {
    const char* name;
    const char* server;
    const char* message;
  } cases[] = {
      {"", "", "Niste upisali naziv \r\nstranke!"},  // only the first is reported
      {"  ", "srv", "Niste upisali naziv \r\nstranke!"},
      {"Ime", " ", "Niste upisali naziv \r\nservera!"},
  };
  const std::string file = SettingsFileLines({{"Broj", "1"}, {"Stranka", "Old"}});
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes("Update.ini", file));
    gui::Window& d = DefineDialog();
    Type(d, "Txtstranka", c.name);
    Type(d, "Txtserver", c.server);
    std::string title, text;
    int notices = 0;
    // The notice is a tool-tip window, and Click does not return while it is up. The timer set
    // before the click fires inside the notice's loop, records what it shows and dismisses it with
    // a left click.
    g_pending = [&] {
      gui::Window& tip = gui::GetWindow("_ToolTip");
      ++notices;
      title = tip.GetLabel("_Title").Text();
      text = tip.GetLabel("_Label").Text();
      ::PostMessageW(tip.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    };
    ::SetTimer(nullptr, 0, 200, RunPending);
    d.GetButton("but1").Click();
    EXPECT_EQ(notices, 1) << c.message;
    EXPECT_EQ(title, "Upozorenje");
    EXPECT_EQ(text, c.message);
    EXPECT_EQ(Bytes("Update.ini"), file);
    EXPECT_TRUE(gui::WindowExists("Win1"));
    EXPECT_EQ(d.GetTextBox("Txtstranka").Value(), c.name);  // what the user typed stays
    // Frees "Win1" so the next case can define the dialog again.
    d.Release();
  }
}

TEST_F(Settings, SaveWithTheNumberEmptiedStoresItEmptyThenAsks) {
  ASSERT_TRUE(WriteFileBytes("Update.ini", SettingsFileLines({{"Broj", "1"}})));
  gui::Window& d = DefineDialog();
  Type(d, "Txtstranka", "S");
  Type(d, "Txtserver", "srv");
  // A save with an empty number writes Broj empty, then prompts; the answer replaces it.
  boxes_.AnswerText("42");
  d.GetButton("but1").Click();
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].kind, gui::BoxKind::kInput);
  EXPECT_EQ(ReadProfileEntry("Update.ini", "Main", "Broj"), "42");
  EXPECT_FALSE(gui::WindowExists("Win1"));
}

TEST_F(Settings, FileHeldByAnotherProcessReadsEmptyAfterTheBox) {
  ASSERT_TRUE(WriteFileBytes("Update.ini", SettingsFileLines({{"Broj", "1"}, {"Server", "s"}})));
  // Share mode 0 makes every other open of the file fail with the sharing violation, Windows error
  // 32.
  UniqueFile holder(::CreateFileW(L"Update.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.Valid());
  // Queued in order: OK for the failed load, the number for the prompt, and OK for the failed
  // write of the number.
  boxes_.Answer(IDOK);
  boxes_.AnswerText("99");
  boxes_.Answer(IDOK);
  LoadSettingsAtStart();
  ASSERT_EQ(boxes_.Shown().size(), 3u);
  const char* error = "Error opening a file INI. DOS ERROR: 32";
  EXPECT_EQ(boxes_.Shown()[0].text, error);  // the load
  EXPECT_EQ(boxes_.Shown()[0].title, "Information");
  EXPECT_EQ(boxes_.Shown()[1].kind, gui::BoxKind::kInput);
  EXPECT_EQ(boxes_.Shown()[2].text, error);  // the number's write
  // The failed read yields an empty Server; the entered number is still kept in memory.
  EXPECT_EQ(cServer, "");
  EXPECT_EQ(CBRKL, "99");
  holder.Reset();
  // Once the handle is released, the file shows that neither the read nor the write changed it.
  EXPECT_EQ(Bytes("Update.ini"), SettingsFileLines({{"Broj", "1"}, {"Server", "s"}}));
}

// A save that cannot write the file says so with the box of a settings file that cannot be
// opened, and changes nothing: the dialog stays open with what was typed, the record in
// memory and the file stay as they were, and "Verzije.txt" gets no new header.
TEST_F(Settings, ReadOnlyFileIsLoadedAndASaveShowsTheBoxAndKeepsTheDialog) {
  const std::string file = SettingsFileLines({{"Broj", "1"}, {"Stranka", "Old"}, {"Server", "s"}});
  ASSERT_TRUE(WriteFileBytes("Update.ini", file));
  // Writes to a read-only file fail with access denied, Windows error 5; reading still works.
  ASSERT_TRUE(::SetFileAttributesW(L"Update.ini", FILE_ATTRIBUTE_READONLY));
  gui::Window& d = DefineDialog();
  GETPARAM();  // the dialog's opening loads what the file holds
  EXPECT_EQ(cStranka, "Old");
  DeleteFilePath("Verzije.txt");
  Type(d, "Txtbrkl", "1");
  Type(d, "Txtstranka", "New");
  Type(d, "Txtserver", "srv");
  boxes_.Answer(IDOK);
  d.GetButton("but1").Click();
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].text, "Error opening a file INI. DOS ERROR:  5");
  EXPECT_EQ(boxes_.Shown()[0].title, "Information");
  EXPECT_EQ(Bytes("Update.ini"), file);
  EXPECT_EQ(cStranka, "Old");
  EXPECT_EQ(cServer, "s");
  ASSERT_TRUE(gui::WindowExists("Win1"));
  EXPECT_EQ(d.GetTextBox("Txtstranka").Value(), "New");
  EXPECT_FALSE(FileExists("Verzije.txt"));
  EXPECT_FALSE(ended_);
  ::SetFileAttributesW(L"Update.ini", FILE_ATTRIBUTE_NORMAL);
}

// The real input box of the kit, driven from another thread as a person would.
HWND WaitInputBox() {
  // Finds a top-level window of this process that has a "Button" child captioned "U redu". If
  // WaitFor gives up it stays null, and the callers then return without acting.
  HWND found = nullptr;
  test::WaitFor([&] {
    for (HWND h : test::TopWindowsOf(::GetCurrentProcessId())) {
      for (HWND c : test::Children(h)) {
        if (test::ClassOf(c) == "Button" && test::WindowText(c) == "U redu") found = h;
      }
    }
    return found != nullptr;
  });
  return found;
}

TEST_F(Settings, RealPromptTakesTheNumberWithEnter) {
  // With no presenter, the actual input box appears, so the answer must come from another thread
  // while LoadSettingsAtStart blocks.
  gui::InstallPresenter(nullptr);
  std::string prompt;
  std::thread person([&] {
    HWND box = WaitInputBox();
    if (!box) return;
    for (HWND c : test::Children(box)) {
      // The prompt is read from the box's Static child.
      if (test::ClassOf(c) == "Static") prompt = test::WindowText(c);
    }
    for (HWND c : test::Children(box)) {
      if (test::ClassOf(c) != "Edit") continue;
      ::SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"  1234  "));
      ::PostMessageW(c, WM_KEYDOWN, VK_RETURN, 0);
      ::PostMessageW(c, WM_KEYUP, VK_RETURN, 0);
    }
  });
  LoadSettingsAtStart();
  // LoadSettingsAtStart returns only after the box is closed, so joining here cannot wait on a box
  // that is still open.
  person.join();
  EXPECT_EQ(prompt, "VOQ šifra klijenta:");
  EXPECT_EQ(ReadProfileEntry("Update.ini", "Main", "Broj"), "1234");
  EXPECT_EQ(Main("Txtbroj"), "1234");
  EXPECT_FALSE(ended_);
}

TEST_F(Settings, RealPromptCancelledShowsTheStopBoxAndEnds) {
  // Cancelling the actual box must lead to the actual stop box, titled "Stop", which the thread
  // closes with OK.
  gui::InstallPresenter(nullptr);
  test::BoxSeen stop;
  std::thread person([&] {
    HWND box = WaitInputBox();
    if (!box) return;
    test::PressButton(box, "Prekid");
    HWND found = nullptr;
    test::WaitFor([&] {
      for (HWND h : test::TopWindowsOf(::GetCurrentProcessId())) {
        if (test::IsDialogBox(h) && test::WindowText(h) == "Stop") found = h;
      }
      return found != nullptr;
    });
    if (!found) return;
    stop = test::ReadBox(found);
    test::PressButton(found, "OK");
  });
  LoadSettingsAtStart();
  person.join();
  EXPECT_EQ(stop.text, "Broj klijenta mora biti upisan!\r\nProgram će završiti s radom");
  EXPECT_TRUE(ended_);
  // A cancelled prompt writes no number.
  EXPECT_EQ(ReadProfileEntry("Update.ini", "Main", "Broj"), "");
}

TEST(ProfileFile, ErrorNumberIsRightAlignedInTwoCharacters) {
  // Numbers below 10 are padded to two characters, and wider numbers such as 123 are printed in
  // full.
  EXPECT_EQ(ProfileOpenErrorText(5), "Error opening a file INI. DOS ERROR:  5");
  EXPECT_EQ(ProfileOpenErrorText(32), "Error opening a file INI. DOS ERROR: 32");
  EXPECT_EQ(ProfileOpenErrorText(123), "Error opening a file INI. DOS ERROR: 123");
}

TEST(ProfileFile, ReadCreatesAMissingFileEmptyAndWriteAddsTheKey) {
  test::TempFolder dir;
  // Reading from a missing file creates it empty.
  EXPECT_EQ(ReadProfileEntry("Update.ini", "Main", "Server"), "");
  EXPECT_EQ(Bytes("Update.ini"), "");
  EXPECT_TRUE(WriteProfileEntry("Update.ini", "Main", "Server", "h"));
  EXPECT_EQ(Bytes("Update.ini"), "[Main]\r\nServer=h\r\n");
  // The section and key are found regardless of letter case.
  EXPECT_EQ(ReadProfileEntry("Update.ini", "main", "SERVER"), "h");
}

}  // namespace
}  // namespace voq
