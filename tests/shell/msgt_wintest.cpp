/*
 * Checks how MSGT reads its arguments and what it asks the box layer for. A number first makes a
 * timed box: message, title and kind follow, and a question kind answers the pressed button's
 * number, or 0 on time-out, while a notice answers an empty variant. A text first makes an untimed
 * box with other flags, where a question answers true or false, a notice 1, and the plain box 0.
 * Kinds match without regard to case but exactly otherwise. The TimedBox tests show real boxes and
 * let a helper thread read and press them, checking that no quit message is left behind.
 */
#include "shell/msgt.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "gui/gui.h"
#include "shell/timed_box.h"
#include "support/scripted_presenter.h"
#include "support/win_driver.h"

namespace voq {
namespace {

using std::chrono::steady_clock;

// The empty-variant result that timed notices return.
MsgtResult None() { return std::monostate{}; }

struct KindCase {
  const char* what;
  std::function<MsgtResult()> call;
  int answer;  // the button the scripted box answers with
  const char* title;
  const char* text;
  // The exact flags word MSGT must pass, e.g. YESNO_ID adds 0x100 to YESNO's flags (its default
  // button is No, as AnsweredBeforeTheTimeOut shows).
  unsigned flags;
  // 0 for the text-first forms, which have no time-out.
  int timeout_seconds;
  MsgtResult expected;
};

TEST(Msgt, ArgumentShiftAndKindTable) {
  const KindCase cases[] = {
      // Timed: the question kinds answer the button number (0 on time-out), notices nothing.
      {"timed RETRYCANCEL retry", [] { return MSGT(5, "m", "t", "RETRYCANCEL"); }, IDRETRY, "t",
       "m", 0x1025, 5, 4},
      {"timed RETRYCANCEL cancel", [] { return MSGT(5, "m", "t", "retrycancel"); }, IDCANCEL, "t",
       "m", 0x1025, 5, 2},
      {"timed OKCANCEL time-out", [] { return MSGT(5, "m", "t", "OKCANCEL"); }, 0, "t", "m", 0x1021,
       5, 0},
      {"timed yesno in lower case", [] { return MSGT(5, "m", "t", "yesno"); }, IDYES, "t", "m",
       0x1024, 5, 6},
      {"timed YESNO no", [] { return MSGT(5, "m", "t", "YESNO"); }, IDNO, "t", "m", 0x1024, 5, 7},
      {"timed YESNO_ID", [] { return MSGT(5, "m", "t", "YESNO_ID"); }, IDNO, "t", "m", 0x1124, 5,
       7},
      {"timed INFO", [] { return MSGT(10, "m", "OK", "INFO"); }, IDOK, "OK", "m", 0x1040, 10,
       None()},
      {"timed STOP", [] { return MSGT(3, "m", "t", "Stop"); }, IDOK, "t", "m", 0x1010, 3, None()},
      {"timed EXCLAMATION", [] { return MSGT(3, "m", "t", "EXCLAMATION"); }, 0, "t", "m", 0x1030, 3,
       None()},
      {"timed unknown kind is the plain box", [] { return MSGT(3, "m", "t", "WARNING"); }, IDOK,
       "t", "m", 0x1000, 3, None()},
      {"timed kind with a trailing blank matches nothing",
       [] { return MSGT(3, "m", "t", "YESNO "); }, IDOK, "t", "m", 0x1000, 3, None()},
      {"timed without kind", [] { return MSGT(3, "m"); }, IDOK, "", "m", 0x1000, 3, None()},
      {"timed empty message", [] { return MSGT(3, "", "t", "INFO"); }, IDOK, "t", "Empty string!",
       0x1040, 3, None()},
      {"timed blank message", [] { return MSGT(3, "   ", "t", "INFO"); }, IDOK, "t",
       "   Empty string!", 0x1040, 3, None()},
      // A text first: message, title, kind; no time-out; the kit's box styles.
      {"one text: plain box", [] { return MSGT("m"); }, IDOK, "", "m", 0x41000, 0, 0},
      {"text, title: plain box", [] { return MSGT("m", "t"); }, IDOK, "t", "m", 0x41000, 0, 0},
      {"OKCANCEL ok", [] { return MSGT("m", "t", "OKCANCEL"); }, IDOK, "t", "m", 0x40021, 0, true},
      {"OKCANCEL cancel", [] { return MSGT("m", "t", "okcancel"); }, IDCANCEL, "t", "m", 0x40021, 0,
       false},
      {"RETRYCANCEL retry", [] { return MSGT("m", "t", "RETRYCANCEL"); }, IDRETRY, "t", "m",
       0x40025, 0, true},
      {"YESNO yes", [] { return MSGT("m", "t", "YESNO"); }, IDYES, "t", "m", 0x40024, 0, true},
      {"YESNO_ID no", [] { return MSGT("m", "t", "YESNO_ID"); }, IDNO, "t", "m", 0x41124, 0, false},
      {"INFO answers 1", [] { return MSGT("m", "t", "INFO"); }, IDOK, "t", "m", 0x40040, 0, 1},
      {"STOP answers 1", [] { return MSGT("m", "t", "STOP"); }, IDOK, "t", "m", 0x40010, 0, 1},
      {"EXCLAMATION answers 1", [] { return MSGT("m", "t", "EXCLAMATION"); }, IDOK, "t", "m",
       0x40030, 0, 1},
      {"plain box answers 0 whatever is pressed", [] { return MSGT("m", "t", "MSGBOX"); }, IDCANCEL,
       "t", "m", 0x41000, 0, 0},
      {"a fourth argument after a text is not used", [] { return MSGT("m", "t", "", "YESNO"); },
       IDOK, "t", "m", 0x41000, 0, 0},
      {"text first, empty message", [] { return MSGT("", "t", "INFO"); }, IDOK, "t",
       "Empty string!", 0x40040, 0, 1},
  };
  // A fresh presenter for each case, so Shown() holds only that case's box and the scripted answer
  // is not left over.
  for (const KindCase& c : cases) {
    test::ScriptedPresenter boxes;
    boxes.Answer(c.answer);
    MsgtResult result = c.call();
    EXPECT_EQ(result, c.expected) << c.what;
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
    const gui::BoxRequest& r = boxes.Shown()[0];
    EXPECT_EQ(r.kind, gui::BoxKind::kMessage) << c.what;
    EXPECT_EQ(r.title, c.title) << c.what;
    // An empty message becomes "Empty string!", and a blank one keeps its blanks in front of it.
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.flags, c.flags) << c.what;
    EXPECT_EQ(r.timeout_seconds, c.timeout_seconds) << c.what;
  }
}

// What a helper thread saw of a box of this process and did with it.
struct BoxDriver {
  // Runs the lambda from Start; the destructor joins it.
  std::thread thread;
  test::BoxSeen seen;
  // Starts as a non-null value, so a test expecting no owner fails if the box was never found.
  HWND owner = reinterpret_cast<HWND>(1);

  // Waits for a box titled `title`; then presses `button` (a caption) or, with "\r", Enter.
  void Start(std::string title, std::string button) {
    // Captures this, so the driver must outlive the thread; the destructor's join keeps to that.
    thread = std::thread([this, title, button] {
      HWND box = nullptr;
      // Polls the process's top windows for a dialog with this title; the last match wins.
      test::WaitFor([&] {
        for (HWND h : test::TopWindowsOf(::GetCurrentProcessId())) {
          if (test::IsDialogBox(h) && test::WindowText(h) == title) box = h;
        }
        return box != nullptr;
      });
      // If WaitFor gave up, seen and owner stay as they were and nothing is pressed.
      if (!box) return;
      seen = test::ReadBox(box);
      owner = ::GetWindow(box, GW_OWNER);
      // Enter is posted as key down and key up, which triggers the box's default button.
      if (button == "\r") {
        ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageW(box, WM_KEYUP, VK_RETURN, 0);
      } else if (!button.empty()) {
        test::PressButton(box, button);
      }
    });
  }
  // A joinable std::thread that is destroyed ends the program, and the thread writes seen and
  // owner.
  ~BoxDriver() {
    if (thread.joinable()) thread.join();
  }
};

// Looks for WM_QUIT without removing it; a stray quit message would end the caller's own message
// loop.
bool QuitPending() {
  MSG m;
  return ::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

class TimedBox : public testing::Test {
 protected:
  // Windows defined by a test would otherwise stay registered for the next test.
  void TearDown() override { gui::DestroyAllWindowsForTests(); }
};

// A 100 ms timer counts ticks while the 2 s box is up. After the box, the fifth tick releases the
// window, which ends Activate.
TEST_F(TimedBox, InfoClosesItselfAndTheWindowLoopGoesOn) {
  BoxDriver driver;
  driver.Start("OK", "");  // only looks
  int ticks_during = 0, ticks_after = 0;
  bool box_done = false;
  MsgtResult result = 1;
  double seconds = 0;
  bool quit_left = true;
  gui::Window& win = gui::DefineWindow(
      {.name = "Win", .title = "loop", .at = {10, 10, 300, 200}, .kind = gui::WindowKind::kOwned});
  win.AddTimer({.name = "brojac", .interval_ms = 100, .on_tick = [&] {
                  if (!box_done) {
                    ++ticks_during;
                  } else if (++ticks_after == 5) {
                    // Releasing the window lets Activate, below, return.
                    win.Release();
                  }
                }});
  win.SetOnOpen([&] {
    auto start = steady_clock::now();
    result = MSGT(2, "Ova poruka će se zatvoriti", "OK", "INFO");
    seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    quit_left = QuitPending();
    box_done = true;
  });
  // Opens the window and runs its loop; the OnOpen handler shows the box from inside that loop.
  win.Activate();
  EXPECT_EQ(result, MsgtResult(std::monostate{}));
  // The 2 s time-out, allowing for timer granularity.
  EXPECT_GE(seconds, 1.9);
  EXPECT_LT(seconds, 5.0);
  EXPECT_FALSE(quit_left);
  EXPECT_GT(ticks_during, 5);  // the box's loop keeps the window's timer running
  EXPECT_EQ(ticks_after, 5);   // and the window's own loop runs on afterwards
  // Joined before reading seen, which the thread writes.
  driver.thread.join();
  EXPECT_EQ(driver.seen.text, "Ova poruka će se zatvoriti");
  EXPECT_EQ(driver.owner, nullptr);  // a timed box has no owner window
}

TEST_F(TimedBox, QuestionTimesOutWithZero) {
  auto start = steady_clock::now();
  // A question that runs out of time answers 0, not the empty variant.
  EXPECT_EQ(MSGT(1, "Pitanje?", "Q0", "YESNO"), MsgtResult(0));
  EXPECT_GE(std::chrono::duration<double>(steady_clock::now() - start).count(), 0.9);
  EXPECT_FALSE(QuitPending());
}

TEST_F(TimedBox, AnsweredBeforeTheTimeOut) {
  struct Case {
    const char* kind;
    const char* press;
    MsgtResult expected;
  } cases[] = {
      {"YESNO", "Yes", 6},
      {"yesno", "No", 7},
      {"YESNO_ID", "\r", 7},  // No is the default button
      {"OKCANCEL", "OK", 1},
      {"RETRYCANCEL", "Cancel", 2},
      {"INFO", "OK", std::monostate{}},
  };
  for (const Case& c : cases) {
    // A distinct title per case, so the driver cannot pick up another case's box.
    std::string title = std::string("A-") + c.kind;
    BoxDriver driver;
    driver.Start(title, c.press);
    auto start = steady_clock::now();
    EXPECT_EQ(MSGT(20, "Odgovori", title, c.kind), c.expected) << c.kind;
    // Well under the 20 s time-out, so the answer came from the press.
    EXPECT_LT(std::chrono::duration<double>(steady_clock::now() - start).count(), 15.0);
    EXPECT_FALSE(QuitPending()) << c.kind;
  }
}

TEST_F(TimedBox, CoreReturnsTheButtonOrZero) {
  BoxDriver driver;
  driver.Start("core", "OK");
  // The time-out here is in milliseconds: a press returns the button ID, and 300 ms with no press
  // returns 0.
  EXPECT_EQ(TimedMessageBox(nullptr, "x", "core", MB_OK | MB_SYSTEMMODAL, 20000), IDOK);
  // Joined so the next box's driver-less wait is not disturbed by this thread.
  driver.thread.join();
  EXPECT_EQ(TimedMessageBox(nullptr, "x", "core2", MB_OK | MB_SYSTEMMODAL, 300), 0);
  EXPECT_FALSE(QuitPending());
}

}  // namespace
}  // namespace voq
