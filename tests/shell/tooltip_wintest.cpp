/*
 * Checks MSGTOOLTIP, which shows a notice window "_ToolTip" under an anchor control and does not
 * return until the notice closes. The holder stays disabled meanwhile. A thread timer started
 * before the call fires inside the notice's own loop, records the geometry and optionally clicks.
 * The window's size follows the widest of the title and the lines in font "_Font_ToolTip", and
 * both window and font are gone after closing. The notice closes after about three seconds or on a
 * left click, not on a right click.
 */
#include "shell/tooltip.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "common/text.h"
#include "gui/gui.h"

namespace voq {
namespace {

using std::chrono::steady_clock;

// Runs `action` once on this thread, from the message loop of the notice, after `ms`.
std::function<void()> g_pending;
// Kills the timer first so it fires only once, and moves the action out so g_pending is empty
// before it runs.
void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  auto action = std::move(g_pending);
  if (action) action();
}
// A thread timer with no window fires from whatever message loop this thread runs, including the
// notice's modal loop.
void Later(UINT ms, std::function<void()> action) {
  g_pending = std::move(action);
  ::SetTimer(nullptr, 0, ms, RunPending);
}

struct Seen {
  bool shown = false;
  gui::Rect window, title, label;
  bool has_title = false;
  int expected_w = 0;
  bool holder_enabled = true;
  bool font_exists = false;
  std::string label_text;
};

Seen Look(const gui::Window& holder, const std::vector<std::string>& lines,
          const std::string& title) {
  Seen s;
  gui::Window& tip = gui::GetWindow("_ToolTip");
  s.shown = tip.Visible();
  s.window = tip.OuterRect();
  s.has_title = tip.HasControl("_Title");
  if (s.has_title) s.title = tip.GetLabel("_Title").Position();
  s.label = tip.GetLabel("_Label").Position();
  s.label_text = tip.GetLabel("_Label").Text();
  int widest = gui::TextWidth(Trim(title), "_Font_ToolTip");
  for (const std::string& l : lines) widest = std::max(widest, gui::TextWidth(l, "_Font_ToolTip"));
  // The widest text plus 60 is the title and label width; the window is 60 wider still.
  s.expected_w = widest + 60;
  s.holder_enabled = ::IsWindowEnabled(holder.Hwnd()) != FALSE;
  s.font_exists = gui::FontExists("_Font_ToolTip");
  return s;
}

class ToolTip : public testing::Test {
 protected:
  // The holder sits at 100,100 with size 400x300, and the anchor button at 20,65 within it, which
  // sets the notice's place.
  void SetUp() override {
    holder_ = &gui::DefineWindow({.name = "Holder",
                                  .title = "holder",
                                  .at = {100, 100, 400, 300},
                                  .kind = gui::WindowKind::kOwned});
    anchor_ = &holder_->AddButton({.name = "but1", .at = {20, 65, 80, 20}, .caption = "Spremi"});
    holder_->Show();
  }
  void TearDown() override { gui::DestroyAllWindowsForTests(); }

  // Shows the notice, looks at it after 300 ms and closes it with `close` (none: its timer).
  Seen ShowAndLook(const std::string& message, const std::string& title,
                   const std::vector<std::string>& lines, std::function<void()> close = {},
                   double* seconds = nullptr) {
    Seen seen;
    auto start = steady_clock::now();
    // Scheduled before the call because MSGTOOLTIP blocks; seen is filled at 300 ms from inside
    // its loop.
    Later(300, [&] {
      seen = Look(*holder_, lines, title);
      if (close) close();
    });
    // Returns only after the notice has closed, so seconds measures how long it was shown.
    MSGTOOLTIP(*anchor_, message, title, {230, 140, 140});
    if (seconds) *seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    return seen;
  }

  // An empty name clicks the notice's own background; otherwise the named control.
  void ClickOn(std::string_view control) {
    HWND h = control.empty() ? gui::GetWindow("_ToolTip").Hwnd()
                             : gui::GetWindow("_ToolTip").GetControl(control).Hwnd();
    ::PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  }

  gui::Window* holder_ = nullptr;
  gui::Button* anchor_ = nullptr;
};

TEST_F(ToolTip, GeometryOfOneAndTwoLinesWithAndWithoutTitle) {
  struct Case {
    const char* what;
    std::string message, title;
    std::vector<std::string> lines;
    int height;
    gui::Rect label;  // width checked against W
  } cases[] = {
      {"two lines and a title",
       "Niste upisali naziv \r\nstranke!",
       "Upozorenje",
       {"Niste upisali naziv", "stranke!"},
       67,
       {30, 17, 0, 33}},
      {"two lines, no title",
       "Niste upisali direktorij \r\n za pregled!",
       "",
       {"Niste upisali direktorij", "za pregled!"},
       50,
       {30, 8, 0, 33}},
      {"one line and a title", "  Kratko  ", " Upozorenje ", {"Kratko"}, 50, {30, 17, 0, 16}},
      {"one line, no title", "Kratko", "", {"Kratko"}, 33, {30, 8, 0, 16}},
  };
  for (const Case& c : cases) {
    // Each case is closed by a background click so the loop moves on quickly.
    Seen s = ShowAndLook(c.message, c.title, c.lines, [this] { ClickOn(""); });
    ASSERT_TRUE(s.shown) << c.what;
    gui::Rect frame = holder_->OuterRect();
    // Left is 40 beyond the anchor's x of 20; top is 40 - 5 beyond its y of 65, both measured from
    // the holder's outer frame.
    EXPECT_EQ(s.window.left, frame.left + 20 + 40) << c.what;
    EXPECT_EQ(s.window.top, frame.top + 65 + 40 - 5) << c.what;
    EXPECT_EQ(s.window.width, s.expected_w + 60) << c.what;
    // 33 for one line, plus 17 for a second line or for a title: 33, 50, 50, 67.
    EXPECT_EQ(s.window.height, c.height) << c.what;
    EXPECT_EQ(s.has_title, !Trim(c.title).empty()) << c.what;
    if (s.has_title) {
      EXPECT_EQ(s.title.left, 5);
      EXPECT_EQ(s.title.top, 0);
      EXPECT_EQ(s.title.width, s.expected_w);
      EXPECT_EQ(s.title.height, 16);
    }
    EXPECT_EQ(s.label.left, c.label.left) << c.what;
    // The label starts at 8 without a title and at 17 below one; it is 16 high per line, 33 for
    // two.
    EXPECT_EQ(s.label.top, c.label.top) << c.what;
    EXPECT_EQ(s.label.width, s.expected_w) << c.what;
    EXPECT_EQ(s.label.height, c.label.height) << c.what;
    // The label shows the message trimmed at both ends.
    EXPECT_EQ(s.label_text, Trim(c.message)) << c.what;
    EXPECT_FALSE(s.holder_enabled) << c.what;  // modal
    EXPECT_TRUE(s.font_exists) << c.what;
    // Checked after return: the window and the font are destroyed and the holder is enabled again.
    EXPECT_FALSE(gui::WindowExists("_ToolTip")) << c.what;
    EXPECT_FALSE(gui::FontExists("_Font_ToolTip")) << c.what;
    EXPECT_TRUE(::IsWindowEnabled(holder_->Hwnd())) << c.what;
  }
}

TEST_F(ToolTip, WidthReachingTheScreenTakesTheHoldingWindowsWidth) {
  std::string wide_title(400, 'W');
  Seen s = ShowAndLook("x", wide_title, {"x"}, [this] { ClickOn(""); });
  // The 400-letter title makes the width reach the screen, so the rule below applies.
  ASSERT_GE(s.expected_w, gui::ScreenWidth());
  // The window then takes the holder's width of 400, and the label that width less 60, which is
  // 340.
  EXPECT_EQ(s.window.width, 400);
  EXPECT_EQ(s.label.width, 340);
}

TEST_F(ToolTip, ClosesByItselfAfterThreeSeconds) {
  double seconds = 0;
  // A right click does nothing.
  Seen s = ShowAndLook(
      "Poruka", "", {"Poruka"},
      [] {
        ::PostMessageW(gui::GetWindow("_ToolTip").Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, 0);
        ::PostMessageW(gui::GetWindow("_ToolTip").Hwnd(), WM_RBUTTONUP, 0, 0);
      },
      &seconds);
  EXPECT_TRUE(s.shown);
  // The right click changed nothing, so the notice closed on its own at about 3 s.
  EXPECT_GE(seconds, 2.9);
  EXPECT_LT(seconds, 7.0);
  EXPECT_FALSE(gui::WindowExists("_ToolTip"));
}

TEST_F(ToolTip, LeftClickOnTheBackgroundOrALabelClosesAtOnce) {
  // The background, the text label and the title label each close the notice at once.
  for (std::string_view target : {"", "_Label", "_Title"}) {
    double seconds = 0;
    Seen s = ShowAndLook(
        "Poruka", "Naslov", {"Poruka"}, [this, target] { ClickOn(target); }, &seconds);
    EXPECT_TRUE(s.shown) << target;
    // Before the timer's 3 s. (Under Wine without a window manager, destroying a framed
    // window waits 2 s for the window manager; the click itself comes at 0.3 s.)
    EXPECT_LT(seconds, 2.9) << target;
    EXPECT_FALSE(gui::WindowExists("_ToolTip")) << target;
  }
}

}  // namespace
}  // namespace voq
