// The GUI kit against real windows under Wine: names, modal windows, timers, the pump,
// the Enter rule, tables with images, the progress bar, the box presenter.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <thread>

#include "gui/gui.h"
#include "gui/window_text.h"
#include "platform/wide.h"
#include "support/gui_probe.h"
#include "support/scripted_presenter.h"

namespace voq::gui {
namespace {

// Every window is destroyed after each test, so a name such as "Win2" or "First" can be defined
// again by the next test.
class Kit : public ::testing::Test {
 protected:
  void TearDown() override { DestroyAllWindowsForTests(); }
};

TEST_F(Kit, NamesOfWindowsAndControlsIgnoreCase) {
  Window& w = DefineWindow({.name = "Win2", .title = "t"});
  w.AddLabel({.name = "Label_4", .at = {1, 2, 50, 20}, .text = "x"});
  w.AddTable({.name = "Grid_1", .at = {0, 30, 200, 100}, .columns = {{"A", 50}}});
  EXPECT_TRUE(WindowExists("win2"));
  EXPECT_TRUE(WindowExists("WIN2"));
  EXPECT_FALSE(WindowExists("win3"));
  EXPECT_EQ(&GetWindow("wIN2"), &w);
  EXPECT_EQ(GetWindow("win2").GetLabel("label_4").Text(), "x");
  EXPECT_TRUE(w.HasControl("GRID_1"));
  EXPECT_EQ(w.GetTable("grid_1").ColumnCount(), 1);
}

// Activate on a modal window runs its loop and returns only after Release. While it runs, every
// other window is disabled. After it, the others are enabled again and the modal window no longer
// exists.
TEST_F(Kit, ModalWindowDisablesTheOthersUntilReleased) {
  Window& main = DefineWindow({.name = "First", .kind = WindowKind::kOwned});
  Window& other = DefineWindow({.name = "Second", .kind = WindowKind::kOwned});
  main.Show();
  other.Show();
  Window& modal = DefineWindow({.name = "Modal", .kind = WindowKind::kModal});
  bool main_enabled_inside = true, other_enabled_inside = true;
  // The handler runs inside Activate, so it reads the other windows while the modal one is open.
  // It then releases the modal window itself, which lets Activate return.
  modal.SetOnOpen([&] {
    main_enabled_inside = ::IsWindowEnabled(main.Hwnd());
    other_enabled_inside = ::IsWindowEnabled(other.Hwnd());
    modal.Release();
  });
  modal.Activate();
  EXPECT_FALSE(main_enabled_inside);
  EXPECT_FALSE(other_enabled_inside);
  EXPECT_TRUE(::IsWindowEnabled(main.Hwnd()));
  EXPECT_TRUE(::IsWindowEnabled(other.Hwnd()));
  EXPECT_FALSE(WindowExists("modal"));
  // Its name is free again.
  DefineWindow({.name = "Modal"});
}

// With kOwned and an owner named (in any case, "first" for "First"), the owner stays enabled while
// the owned window's loop runs.
TEST_F(Kit, OwnedWindowLeavesTheOthersEnabled) {
  Window& first = DefineWindow({.name = "First", .kind = WindowKind::kOwned});
  first.Show();
  Window& owned = DefineWindow({.name = "Owned", .kind = WindowKind::kOwned, .owner = "first"});
  bool enabled_inside = false;
  owned.SetOnOpen([&] {
    enabled_inside = ::IsWindowEnabled(first.Hwnd());
    owned.Release();
  });
  owned.Activate();
  EXPECT_TRUE(enabled_inside);
}

// The timer is defined disabled and enabled only once Activate's loop is running. Its third tick
// releases the window. Three ticks at a 20 ms interval cannot all come within 40 ms, so the time
// bound shows the interval was applied.
TEST_F(Kit, TimerTicksUntilDisabledAndAsksWhichWindowRaisedIt) {
  Window& w = DefineWindow({.name = "Ticking"});
  int ticks = 0;
  Window* source = nullptr;
  w.AddTimer({.name = "timer_1", .interval_ms = 20, .enabled = false, .on_tick = [&] {
                // CurrentEvent tells which window the running handler belongs to.
                source = CurrentEvent().window;
                if (++ticks == 3) w.Release();
              }});
  EXPECT_FALSE(w.GetTimer("TIMER_1").Enabled());
  w.SetOnOpen([&] { w.GetTimer("timer_1").Enable(); });
  DWORD start = ::GetTickCount();
  w.Activate();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(source, &w);
  EXPECT_GE(::GetTickCount() - start, 40u);
}

// A posted BN_CLICKED notification runs nothing until DoEvents processes it. Outside any handler,
// CurrentEvent is empty again.
TEST_F(Kit, DoEventsRunsPendingHandlersOnceAndReturns) {
  Window& w = DefineWindow({.name = "Pump"});
  int clicks = 0;
  Control* clicked = nullptr;
  Button& b = w.AddButton({.name = "b", .at = {10, 10, 80, 24}, .caption = "B", .on_click = [&] {
                             ++clicks;
                             clicked = CurrentEvent().control;
                           }});
  ::PostMessageW(w.Hwnd(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                 reinterpret_cast<LPARAM>(b.Hwnd()));
  EXPECT_EQ(clicks, 0);
  DoEvents();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicked, &b);
  DoEvents();  // nothing pending: returns at once
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(CurrentEvent().window, nullptr);
}

// On Enter, a text box runs its on_enter handler and then moves on as Tab does. It skips that move
// when the handler has put the focus elsewhere itself.
TEST_F(Kit, EnterRunsTheHandlerThenMovesOnAsTabUnlessTheHandlerMovedTheFocus) {
  Window& w = DefineWindow({.name = "Form", .kind = WindowKind::kOwned});
  int entered = 0;
  TextBox& first =
      w.AddTextBox({.name = "t1", .at = {10, 10, 100, 20}, .on_enter = [&] { ++entered; }});
  TextBox& second = w.AddTextBox({.name = "t2", .at = {10, 40, 100, 20}});
  TextBox& third = w.AddTextBox(
      {.name = "t3", .at = {10, 70, 100, 20}, .on_enter = [&] { w.GetTextBox("t1").SetFocus(); }});
  w.Show();
  w.BringToFront();
  // SetFocus first, so the posted key reaches the box that has the focus. DoEvents then runs its
  // handler and any focus move.
  auto press_enter = [](Control& c) {
    c.SetFocus();
    ::PostMessageW(c.Hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    DoEvents();
  };
  press_enter(first);
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(second.HasFocus());
  press_enter(third);  // its handler chose the focus itself
  EXPECT_TRUE(first.HasFocus());
}

// Enter from the last text box reaches the button as Tab would; Enter there presses it, as
// Space does.
TEST_F(Kit, EnterOnAFocusedButtonPressesIt) {
  Window& w = DefineWindow({.name = "Entry", .kind = WindowKind::kOwned});
  TextBox& box = w.AddTextBox({.name = "t", .at = {10, 10, 100, 20}});
  int pressed = 0;
  Control* source = nullptr;
  Button& save =
      w.AddButton({.name = "b", .at = {10, 40, 100, 24}, .caption = "Spremi", .on_click = [&] {
                     ++pressed;
                     source = CurrentEvent().control;
                   }});
  w.Show();
  w.BringToFront();
  box.SetFocus();
  ::PostMessageW(box.Hwnd(), WM_KEYDOWN, VK_RETURN, 0);
  DoEvents();
  ASSERT_TRUE(save.HasFocus());
  EXPECT_EQ(pressed, 0);
  ::PostMessageW(save.Hwnd(), WM_KEYDOWN, VK_RETURN, 0);
  ::PostMessageW(save.Hwnd(), WM_KEYUP, VK_RETURN, 0);
  DoEvents();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(source, &save);
  EXPECT_TRUE(save.HasFocus());
}

// The focus of a control that is hidden or disabled: to the control that takes its place
// (at once, or when the event that hid it ends, as the update check shows its button only at
// its end), else to the next control in Tab order, round to the first.
TEST_F(Kit, FocusOfAControlThatGoesMovesToItsPlaceOrOnInTabOrder) {
  // Buttons a and b share one place at {10, 40}, and b starts hidden. Button c sits beside them,
  // and t is the first control. "expected" is the control that must hold the focus afterwards.
  struct Case {
    const char* what;
    const char* focused;
    bool in_event;
    std::function<void(Window&)> change;
    const char* expected;
  };
  auto control = [](Window& w, const char* name) -> Control& { return w.GetControl(name); };
  const Case cases[] = {
      {"hidden, its place taken", "a", false,
       [&](Window& w) {
         control(w, "a").Hide();
         control(w, "b").Show();
       },
       "b"},
      {"hidden in an event, its place taken at the event's end", "a", true,
       [&](Window& w) {
         control(w, "a").Hide();
         test::PumpUntil([] { return false; }, 200);  // a long operation's message points
         control(w, "b").Show();
       },
       "b"},
      {"disabled, its place empty", "a", false, [&](Window& w) { control(w, "a").Disable(); }, "c"},
      {"hidden in an event, its place empty", "a", true, [&](Window& w) { control(w, "a").Hide(); },
       "c"},
      {"the last one hidden", "c", false, [&](Window& w) { control(w, "c").Hide(); }, "t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window& w = DefineWindow({.name = "Turns", .kind = WindowKind::kOwned});
    w.AddTextBox({.name = "t", .at = {10, 10, 100, 20}});
    w.AddButton({.name = "a", .at = {10, 40, 100, 24}, .caption = "A"});
    w.AddButton({.name = "b", .at = {10, 40, 100, 24}, .caption = "B"});
    w.AddButton({.name = "c", .at = {120, 40, 100, 24}, .caption = "C"});
    control(w, "b").Hide();
    w.Show();
    w.BringToFront();
    ASSERT_TRUE(test::PumpUntil([&] { return ::GetActiveWindow() == w.Hwnd(); }, 2000));
    control(w, c.focused).SetFocus();
    if (c.in_event) {
      // Raise runs the change as an event of the window, so any focus decision waits until that
      // event ends.
      w.Raise([&] { c.change(w); });
    } else {
      c.change(w);
    }
    // The pump lets deferred focus moves finish before the check.
    test::PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(control(w, c.expected).HasFocus())
        << "the focus is on " << WindowText(::GetFocus());
    // Destroyed at the end of each case, so the next case can define "Turns" again.
    DestroyAllWindowsForTests();
  }
}

// A window that is active again, or given the focus itself, gives it to the control that had
// it, not to the bare window.
TEST_F(Kit, ActiveAgainTheWindowGivesTheFocusBackToItsControl) {
  Window& w = DefineWindow({.name = "Back", .kind = WindowKind::kOwned});
  w.AddTextBox({.name = "t", .at = {10, 10, 100, 20}});
  Button& b = w.AddButton({.name = "b", .at = {10, 40, 100, 24}, .caption = "B"});
  Window& other =
      DefineWindow({.name = "Other", .at = {300, 0, 200, 100}, .kind = WindowKind::kOwned});
  other.AddTextBox({.name = "o", .at = {10, 10, 100, 20}});
  w.Show();
  other.Show();
  w.BringToFront();
  ASSERT_TRUE(test::PumpUntil([&] { return ::GetActiveWindow() == w.Hwnd(); }, 2000));
  b.SetFocus();
  // The other window gets the focus on its first control. Meanwhile w keeps b as the control to
  // give the focus back to.
  other.BringToFront();
  ASSERT_TRUE(test::PumpUntil([&] { return ::GetActiveWindow() == other.Hwnd(); }, 2000));
  EXPECT_TRUE(other.GetControl("o").HasFocus());  // its first control
  w.BringToFront();
  EXPECT_TRUE(test::PumpUntil([&] { return b.HasFocus(); }, 2000))
      << "the focus is on " << WindowText(::GetFocus());
  ::SetFocus(w.Hwnd());
  EXPECT_TRUE(b.HasFocus());
  // A modal window over it, released.
  Window& modal = DefineWindow({.name = "Over", .kind = WindowKind::kModal});
  // A modal window released at once. When its loop returns, w is active again and must give the
  // focus back to b.
  modal.SetOnOpen([&] { modal.Release(); });
  modal.Activate();
  EXPECT_TRUE(test::PumpUntil([&] { return b.HasFocus(); }, 2000))
      << "the focus is on " << WindowText(::GetFocus());
}

// GCC 12 warns of an uninitialized std::string member of this designated-initializer
// temporary on its exception clean-up path: a known false positive of that compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST_F(Kit, TableRowsAreNumberedFromOneAndImageColumnReadsBackTheImageNumber) {
  Window& w = DefineWindow({.name = "Tables"});
  // The first column has width 0 and takes the images. Its cell text is read as an image number.
  Table& t = w.AddTable({.name = "g",
                         .at = {0, 0, 300, 200},
                         .columns = {{"", 0}, {"Program", 100}, {"Opis", 50}},
                         .images = {"Minus", "brno", "brok"}});
  EXPECT_EQ(t.ColumnWidth(1), 18);  // widened to the image plus 2
  EXPECT_EQ(t.RowCount(), 0);
  // Rows are numbered from 1, so 0 means that no row is selected.
  EXPECT_EQ(t.SelectedRow(), 0);
  t.AddRow({"0", "Prvi", "a"});
  // A row with too few values has the rest read back empty, and values beyond the column count are
  // dropped (see row 3).
  t.AddRow({"Tekst", "Drugi"});  // not a number: image 0; the missing value is empty
  t.AddRow({"2", "Treći", "c", "extra"});
  ASSERT_EQ(t.RowCount(), 3);
  EXPECT_EQ(t.Row(1), (TableRow{"0", "Prvi", "a"}));
  EXPECT_EQ(t.Row(2), (TableRow{"0", "Drugi", ""}));
  EXPECT_EQ(t.Row(3), (TableRow{"2", "Treći", "c"}));
  // SetRow replaces the whole row, so the third cell, not given, becomes empty.
  t.SetRow(2, {"1", "Drugi*"});
  EXPECT_EQ(t.Row(2), (TableRow{"1", "Drugi*", ""}));
  t.Select(3);
  EXPECT_EQ(t.SelectedRow(), 3);
  // Deleting row 1 renumbers the rows below it: the former row 2 is now row 1. Asking for a row
  // past the end gives an empty row.
  t.DeleteRow(1);
  EXPECT_EQ(t.Row(1)[1], "Drugi*");
  EXPECT_TRUE(t.Row(5).empty());
  t.DeleteAllRows();
  EXPECT_EQ(t.RowCount(), 0);

  std::string long_text(1000, 'x');
  t.AddRow({"0", long_text});
  // Cell uses 1-based row and column numbers. The full 1000 characters come back.
  EXPECT_EQ(t.Cell(1, 2), long_text);

  DWORD ex = ListView_GetExtendedListViewStyle(t.Hwnd());
  EXPECT_TRUE(ex & LVS_EX_GRIDLINES);
  EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(ex & LVS_EX_HEADERDRAGDROP);
  LONG_PTR style = ::GetWindowLongPtrW(t.Hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
  EXPECT_TRUE(style & LVS_SINGLESEL);
  EXPECT_FALSE(style & LVS_EDITLABELS);
  EXPECT_EQ(ListView_GetBkColor(t.Hwnd()), RGB(255, 255, 255));  // the images' background
}
#pragma GCC diagnostic pop

TEST_F(Kit, ProgressBarFollowsEveryStepAndTheControlShowsTheLastWithinAFrame) {
  Window& w = DefineWindow({.name = "Win2", .title = "t"});
  // The range is 0 to 1000, given as .high.
  ProgressBar& bar = w.AddProgressBar({.name = "P", .at = {0, 0, 200, 20}, .high = 1000});
  w.Show();
  DoEvents();
  auto shown = [&] { return static_cast<int>(::SendMessageW(bar.Hwnd(), PBM_GETPOS, 0, 0)); };
  for (int i = 1; i <= 50; ++i) {
    // Value reads back each step at once, whatever the control currently shows.
    bar.SetValue(bar.Value() + 1);
    ASSERT_EQ(bar.Value(), i);
  }
  bar.SetValue(5000);
  EXPECT_EQ(bar.Value(), 1000);  // kept within the range, as the control keeps it
  bar.SetValue(40);
  // The control may show a new value only later, so the check polls for up to about half a second,
  // processing messages between tries.
  for (int i = 0; i < 100 && shown() != 40; ++i) {
    ::Sleep(5);
    DoEvents();
  }
  EXPECT_EQ(shown(), 40);
  // A new range takes the waiting value along first.
  bar.SetValue(70);
  // The value 70 was set but may not yet be shown. SetRange applies it first and then keeps it
  // within 0 to 60, so both the value and the control read 60 at once.
  bar.SetRange(0, 60);
  EXPECT_EQ(bar.Value(), 60);
  EXPECT_EQ(shown(), 60);
}

TEST_F(Kit, LabelTextWithCrLfShowsTwoLinesAndControlsKeepTheirPlaces) {
  Window& w = DefineWindow({.name = "Labels"});
  // The position reads back exactly as given, and the text keeps its CR LF.
  Label& l = w.AddLabel({.name = "l", .at = {10, 332, 330, 42}, .text = "a\r\nb"});
  Rect at = l.Position();
  EXPECT_EQ(at.left, 10);
  EXPECT_EQ(at.top, 332);
  EXPECT_EQ(at.width, 330);
  EXPECT_EQ(at.height, 42);
  EXPECT_EQ(l.Text(), "a\r\nb");
  l.Hide();
  EXPECT_FALSE(l.Visible());
  l.Show();
  EXPECT_TRUE(l.Visible());
}

TEST_F(Kit, BoxesGoThroughTheInstalledPresenterWithTheirDefaults) {
  // The scripted presenter takes the place of real boxes. It gives its queued answers in order and
  // records every box shown, including the boxes that take no answer.
  test::ScriptedPresenter boxes;
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  boxes.AnswerText("  4711 ");
  EXPECT_FALSE(MsgYesNo("Pitanje?"));
  EXPECT_TRUE(MsgYesNo("Pitanje?", "Naslov"));
  // The typed text is returned as it was answered, spaces included.
  EXPECT_EQ(InputBox("VOQ šifra klijenta:"), "  4711 ");
  MsgInfo("i");
  MsgStop("s");
  MsgExclamation("e");
  MsgBox("m");
  const auto& shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0].title, "");
  EXPECT_EQ(shown[0].flags, 0x41024u);  // Yes/No, question, system-modal, topmost
  EXPECT_EQ(shown[1].title, "Naslov");
  EXPECT_EQ(shown[2].kind, BoxKind::kInput);
  EXPECT_EQ(shown[2].text, "VOQ šifra klijenta:");
  // MsgInfo, MsgStop and MsgExclamation each bring their own default title when none is given.
  EXPECT_EQ(shown[3].title, "Information");
  EXPECT_EQ(shown[3].flags, 0x41040u);
  EXPECT_EQ(shown[4].title, "Stop");
  EXPECT_EQ(shown[4].flags, 0x41010u);
  EXPECT_EQ(shown[5].title, "Alert");
  EXPECT_EQ(shown[5].flags, 0x41030u);
  EXPECT_EQ(shown[6].flags, 0x41000u);
  EXPECT_EQ(TestPresenter(), &boxes);
}

// The real input box: typed text and "U redu", Enter in an empty box, Esc.
TEST_F(Kit, InputBoxAnswersTheTypedTextOrNothing) {
  // "preset" is the text the input box starts with, and "expected" is what InputBox must return.
  struct Case {
    std::string preset;
    std::string button;  // caption to press, or "" for Enter in the text box
    std::string expected;
  };
  // "Prekid" gives an empty result even though text was preset. Enter with the preset "77" returns
  // "77".
  const Case cases[] = {{"123", "U redu", "123"}, {"abc", "Prekid", ""}, {"77", "", "77"}};
  for (const Case& c : cases) {
    Window& host = DefineWindow({.name = "Host"});
    // The timer keeps running while InputBox's modal loop processes messages. Every 50 ms it looks
    // for an active window other than the host, which is the input box.
    host.AddTimer({.name = "press", .interval_ms = 50, .on_tick = [&] {
                     HWND box = ::GetActiveWindow();
                     if (!box || box == host.Hwnd()) return;
                     // Walks the box's direct children. With no caption it sends Enter to the
                     // focused child, otherwise it clicks the child whose text is the caption.
                     for (HWND child = ::GetWindow(box, GW_CHILD); child;
                          child = ::GetWindow(child, GW_HWNDNEXT)) {
                       if (c.button.empty() && ::GetFocus() == child) {
                         ::PostMessageW(child, WM_KEYDOWN, VK_RETURN, 0);
                       } else if (!c.button.empty() && WindowText(child) == c.button) {
                         ::PostMessageW(child, BM_CLICK, 0, 0);
                       }
                     }
                   }});
    EXPECT_EQ(InputBox("Unesi vrijednost brojača", "", c.preset), c.expected) << c.button;
    // Destroyed at the end of each case, so "Host" and its timer can be defined again for the next
    // one.
    DestroyAllWindowsForTests();
  }
}

TEST_F(Kit, TextWidthGrowsWithTheTextAndTheFont) {
  DefineFont("_Font_Test", {.face = "MS Sans Serif", .points = 9});
  EXPECT_TRUE(FontExists("_font_test"));
  int narrow = TextWidth("Niste upisali", "_Font_Test");
  int wide = TextWidth("Niste upisali direktorij", "_Font_Test");
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, narrow);
  // TextWidth also takes a font spec without a name. 18 points measure wider than the named
  // 9-point font.
  EXPECT_GT(TextWidth("Niste upisali", FontSpec{.points = 18}), narrow);
  ReleaseFont("_FONT_TEST");
  EXPECT_FALSE(FontExists("_Font_Test"));
  EXPECT_GT(ScreenWidth(), 0);
  Rect work = WorkArea();
  EXPECT_GT(work.height, 0);
  EXPECT_LE(work.height, ScreenHeight());
}

// An Alt hot key pressed quickly (Alt let go before the letter) whose handler processes
// messages as a long operation does: the Alt release it takes opens no window menu, so the
// handler is not held in the menu's loop until Esc.
TEST_F(Kit, AltHotKeyLeavesNoMenuModeWhileItsHandlerProcessesMessages) {
  Window& w = DefineWindow(
      {.name = "Keys", .title = "Keys", .at = {100, 100, 300, 200}, .kind = WindowKind::kOwned});
  bool done = false;
  // The handler processes messages for about a second (40 rounds of 25 ms), as a long operation
  // does. The other thread reads the GUI thread state at 700 ms, while this handler is still
  // running.
  w.AddHotKey(kAlt, 'Q', [&] {
    for (int i = 0; i < 40; ++i) {
      DoEvents();
      ::Sleep(25);
    }
    done = true;
  });
  w.Show();
  w.BringToFront();
  test::PumpUntil([&] { return ::GetForegroundWindow() == w.Hwnd(); }, 1000);
  DWORD thread = ::GetCurrentThreadId();
  // Starts with every bit set, so the final check also fails if the thread state could not be
  // read.
  std::atomic<DWORD> flags{~0u};
  std::thread person([&] {
    ::Sleep(700);  // the keys have been taken by then
    GUITHREADINFO gui{sizeof gui};
    if (::GetGUIThreadInfo(thread, &gui)) flags = gui.flags;
    test::PressKey(VK_ESCAPE);  // leaves a menu, if one was entered
  });
  INPUT keys[4] = {};
  // Alt is let go before Q, which leaves an Alt release that could otherwise open the window menu.
  const std::pair<WORD, DWORD> strokes[4] = {
      {VK_MENU, 0}, {'Q', 0}, {VK_MENU, KEYEVENTF_KEYUP}, {'Q', KEYEVENTF_KEYUP}};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = strokes[i].first;
    keys[i].ki.dwFlags = strokes[i].second;
  }
  ::SendInput(4, keys, sizeof(INPUT));
  EXPECT_TRUE(test::PumpUntil([&] { return done; }, 10000));
  person.join();
  // None of the menu modes may have been set while the handler was running.
  EXPECT_EQ(flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE), 0u);
}

}  // namespace
}  // namespace voq::gui
