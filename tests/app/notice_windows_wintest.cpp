// The notice windows "novo" and "Obavijest" through the real windows: their frames and
// controls, the 90-second count-down on the "OK" button (its ticks shortened through the
// kit's timer), the button and the close box, and the main window brought back.
#include "app/notice_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "platform/working_set.h"
#include "server/server.h"
#include "shell/shell.h"
#include "support/caption_log.h"
#include "support/gui_probe.h"
#include "support/main_window_test.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

std::string TextOf(HWND h) {
  wchar_t buffer[512] = {};
  int n = ::GetWindowTextW(h, buffer, 512);
  return Narrow(std::wstring_view(buffer, n > 0 ? n : 0));
}

std::vector<std::string> CountFrom(int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n >= last; --n) out.push_back("OK [" + std::to_string(n) + "]");
  return out;
}

class NoticeWindows : public test::MainWindowTest {
 protected:
  // Runs `open` (which returns when its window is released); once the window `name` is
  // shown, `look` sees it, its button's captions are logged and its timer ticks every 5 ms.
  void OpenAndWatch(const char* name, const char* timer, const std::function<void()>& open,
                    const std::function<void(gui::Window&)>& look = {}) {
    test::WindowProbe probe(name, [&](gui::Window& w) {
      if (look) look(w);
      log_.Watch(w.GetControl("Button_1").Hwnd());
      w.GetTimer(timer).SetInterval(5);
    });
    open();
    EXPECT_TRUE(probe.Done());
    EXPECT_FALSE(gui::WindowExists(name));
    gui::GetWindow("_Probe").Release();
  }

  test::TempFolder folder_;
  test::CaptionLog log_;
};

TEST_F(NoticeWindows, NoticeWindowCountsDownNinetySecondsAndClosesItself) {
  OpenAndWatch(
      "Obavijest", "timer_ob", [] { OBAVIJEST("Nova verzija je spremna"); },
      [](gui::Window& w) {
        EXPECT_EQ(w.Title(), "VOQ");
        gui::Rect r = w.OuterRect();
        EXPECT_EQ(r.width, 360);
        EXPECT_EQ(r.height, 160);
        EXPECT_EQ(r.left, (gui::ScreenWidth() - 360) / 2);
        LONG_PTR style = ::GetWindowLongPtrW(w.Hwnd(), GWL_STYLE);
        EXPECT_TRUE(style & WS_SYSMENU);
        EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        // Modal: the main window takes no input while it is shown.
        EXPECT_FALSE(::IsWindowEnabled(gui::GetWindow(kMainWindowName).Hwnd()));
        HWND label = w.GetControl("lab_1").Hwnd();
        EXPECT_EQ(TextOf(label), "Nova verzija je spremna");
        EXPECT_TRUE(::GetWindowLongPtrW(label, GWL_STYLE) & SS_CENTER);
        EXPECT_EQ(w.GetButton("Button_1").Caption(), "&OK [90]");
        EXPECT_EQ(w.GetControl("Button_1").Position().left, 120);
        EXPECT_EQ(w.GetTimer("timer_ob").Interval(), 1000);
      });
  EXPECT_EQ(log_.Captions(), CountFrom(89, 0));
  EXPECT_EQ(UKVRIJEME, 90);
  EXPECT_TRUE(::IsWindowEnabled(win_->Hwnd()));
}

TEST_F(NoticeWindows, NewsWindowShowsTheNewsTextAndCountsDown) {
  CreateFolder("voqupd");
  const std::string news = "Nove verzije programa:\r\n\tFINANCIJE 5.10 (čćžšđ)\r\n";
  ASSERT_TRUE(WriteWholeText("voqupd\\novo.txt", news));
  CRTAJPROGRESS(0);  // the package-list window, whose timer is off while the news is shown
  gui::Timer& timer_10 = gui::GetWindow(kPackageListWindowName).GetTimer("timer_10");
  timer_10.Enable();
  OpenAndWatch("novo", "timer_2", IMALINOVO, [&](gui::Window& w) {
    EXPECT_EQ(w.Title(), "VOQ nova verzija programa");
    EXPECT_EQ(w.OuterRect().width, 480);
    EXPECT_EQ(w.OuterRect().height, 460);
    HWND edit = w.GetControl("edit_1").Hwnd();
    EXPECT_EQ(w.GetEditBox("edit_1").Value(), news);
    LONG_PTR style = ::GetWindowLongPtrW(edit, GWL_STYLE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE((style & WS_VSCROLL) && (style & WS_HSCROLL));
    EXPECT_EQ(w.GetButton("Button_1").Caption(), "&OK");
    EXPECT_EQ(w.GetControl("Button_1").Position().top, 400);
    EXPECT_FALSE(timer_10.Enabled());
  });
  EXPECT_EQ(log_.Captions(), CountFrom(89, 0));
  EXPECT_TRUE(gui::GetWindow(kPackageListWindowName).GetTimer("timer_10").Enabled());
}

TEST_F(NoticeWindows, NewsWindowWithoutTheNewsFile) {
  OpenAndWatch("novo", "timer_2", IMALINOVO, [](gui::Window& w) {
    EXPECT_EQ(w.GetEditBox("edit_1").Value(), "");
    EXPECT_TRUE(::GetWindowLongPtrW(w.GetControl("edit_1").Hwnd(), GWL_STYLE) & ES_READONLY);
  });
}

TEST_F(NoticeWindows, NoNewsWindowWhenTheHandOverFails) {
  CreateFolder("voqupd");
  ASSERT_TRUE(WriteWholeText("voqupd\\novo.txt", "Nove verzije\r\n"));
  CRTAJPROGRESS(0);  // the package-list window, whose timer comes back on
  gui::Timer& timer_10 = gui::GetWindow(kPackageListWindowName).GetTimer("timer_10");
  for (bool on_before : {true, false}) {
    on_before ? timer_10.Enable() : timer_10.Disable();
    std::vector<bool> on_during;
    SetWorkingSetTrimForTests([&]() -> std::optional<bool> {
      on_during.push_back(timer_10.Enabled());
      return false;
    });
    // A news window would wait for its count-down; the probe would see it and close it.
    test::WindowProbe probe("novo", [](gui::Window& w) { w.Release(); });
    IMALINOVO();
    SetWorkingSetTrimForTests(nullptr);
    EXPECT_EQ(on_during, std::vector<bool>{false}) << on_before;
    EXPECT_FALSE(probe.Done()) << on_before;
    EXPECT_FALSE(gui::WindowExists("novo")) << on_before;
    EXPECT_TRUE(timer_10.Enabled()) << on_before;
    EXPECT_TRUE(::IsWindowEnabled(win_->Hwnd())) << on_before;
    gui::GetWindow("_Probe").Release();
  }
}

TEST_F(NoticeWindows, TheButtonClosesAtOnceAndTheNextWindowCountsFromNinety) {
  struct Case {
    const char* name;
    const char* timer;
    std::function<void()> open;
  } cases[] = {{"Obavijest", "timer_ob", [] { OBAVIJEST("x"); }}, {"novo", "timer_2", IMALINOVO}};
  for (const auto& first : cases) {
    for (const auto& second : cases) {
      log_.Clear();
      HWND button = nullptr;
      log_.on_caption = [&](const std::string& caption) {
        if (caption == "OK [60]") ::PostMessageW(button, BM_CLICK, 0, 0);  // after 30 ticks
      };
      OpenAndWatch(first.name, first.timer, first.open,
                   [&](gui::Window& w) { button = w.GetControl("Button_1").Hwnd(); });
      EXPECT_EQ(log_.Captions(), CountFrom(89, 60)) << first.name;
      EXPECT_EQ(UKVRIJEME, 60);
      log_.Clear();
      log_.on_caption = nullptr;
      OpenAndWatch(second.name, second.timer, second.open, [](gui::Window& w) {
        ::PostMessageW(w.Hwnd(), WM_CLOSE, 0, 0);  // the close box
      });
      // A tick may come before the close: the count starts again at 90 either way.
      ASSERT_LE(log_.Captions().size(), 1u) << second.name;
      if (!log_.Captions().empty()) {
        EXPECT_EQ(log_.Captions()[0], "OK [89]") << second.name;
      }
    }
  }
}

TEST_F(NoticeWindows, MainWindowBroughtBack) {
  win_->Show();
  ::ShowWindow(win_->Hwnd(), SW_MINIMIZE);
  ASSERT_TRUE(::IsIconic(win_->Hwnd()));
  PROCESSNOTIFY();
  EXPECT_FALSE(::IsIconic(win_->Hwnd()));
  EXPECT_TRUE(win_->Visible());
  // The window given the focus hands it to its control, as a dialog box does.
  EXPECT_EQ(::GetParent(::GetFocus()), win_->Hwnd());
}

}  // namespace
}  // namespace voq
