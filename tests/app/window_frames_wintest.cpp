// How the program's windows look on the screen: every window opened by its own routine, its
// frame read back from the system while it is shown; the main window's text boxes drawn
// whole over the labels beside them, its disabled button's icon greyed, and its status texts
// whole in each state. Screenshots of each are kept in the build folder ("frame_*.bmp").
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/folder_entry.h"
#include "app/main_window.h"
#include "app/notice_windows.h"
#include "app/settings_dialog.h"
#include "app/viewers.h"
#include "common/text.h"
#include "gui/gdi.h"
#include "gui/gui.h"
#include "install/install.h"
#include "install/install_rules.h"
#include "platform/file.h"
#include "platform/wide.h"
#include "server/package_window.h"
#include "shell/shell.h"
#include "support/frame_checks.h"
#include "support/gui_probe.h"
#include "support/main_window_test.h"
#include "support/scripted_presenter.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

class WindowFrames : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(WriteFileBytes("Update.ini",
                               "[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\n"
                               "Server=127.0.0.1\r\nOpis1=Blagajna\r\nDir1=C:\\Blagajna\r\n"));
    ASSERT_TRUE(WriteFileBytes("update.log", "15.12.26 10:00:00 : Start programa\t\r\n"));
    win_->Centre();
    win_->Show();
    win_->BringToFront();
    test::PumpUntil([] { return false; }, 200);
  }
  // For the tests that read pixels off the screen: the main window in the screen's corner,
  // above the windows of the tests that run beside this one on the same display.
  void ShowOnTop() {
    win_->Move({0, 0, 549, 420});
    ::SetWindowPos(win_->Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    test::PumpUntil([] { return false; }, 200);
  }
  test::TempFolder dir_;
};

// The window whose name begins with `name` once it has been the active window for a moment
// (painted): `check` runs on it, then it is released.
void WhenActive(const std::string& name, std::function<void(gui::Window&)> check) {
  static int serial = 0;
  std::string probe_name = "_FrameProbe" + std::to_string(++serial);
  gui::Window& probe = gui::DefineWindow({.name = probe_name, .kind = gui::WindowKind::kOwned});
  auto seen_since = std::make_shared<DWORD>(0);
  probe.AddTimer({.name = "t", .interval_ms = 50, .on_tick = [=] {
                    gui::Window* w = gui::ActiveWindow();
                    if (!w || !EqualsNoCase(w->Name().substr(0, name.size()), name)) return;
                    if (*seen_since == 0) *seen_since = ::GetTickCount();
                    if (::GetTickCount() - *seen_since < 400) return;
                    gui::GetWindow(probe_name).GetTimer("t").Disable();
                    check(*w);
                    w->Release();
                    gui::GetWindow(probe_name).Release();
                  }});
}

void SaveShot(HWND h, const std::string& name) {
  EXPECT_TRUE(test::SaveWindowBitmap(h, test::BuildFile("frame_" + name + ".bmp")));
}

TEST_F(WindowFrames, EveryWindowHasTheFrameOfItsKindAndTheClientAreaItLeaves) {
  struct Case {
    const char* name;
    test::FrameSpec frame;
    std::function<void()> open;  // returns once the window is released
  };
  gui::Control& anchor = win_->GetControl("provjeri");
  const Case cases[] = {
      {"Win1", {430, 420, true, true, false}, [] { POKAZIINI(); }},
      {"Win_6",
       {440, 200, true, false, true},
       [] {
         test::ScriptedPresenter boxes;
         boxes.AnswerText("C:\\Blagajna");
         DODAJDIR();
       }},
      {"winlog", {840, 340, true, false, true}, POKAZILOG},
      {"Win_e", {800, 600, true, false, true}, POKAZITXT},
      {"novo", {480, 460, true, false, false}, IMALINOVO},
      {"Obavijest", {360, 160, true, false, false}, [] { OBAVIJEST("Obavijest"); }},
      // The users-are-working warning; a missing program counts as in use.
      {"Win_6", {440, 200, true, false, false}, [] { UPOZORI(""); }},
      // The client-number prompt: the kit's input box.
      {"_InputBox", {360, 150, true, false, false}, [] { gui::InputBox("VOQ šifra klijenta:"); }},
      // A title and a two-line message: 16.8 x 4 pixels high; no caption.
      {"_ToolTip",
       {0, 67, false, false, true},
       [&anchor] {
         MSGTOOLTIP(anchor, "Niste upisali opis \r\ndirektorija!", "Upozorenje", {220, 140, 140});
       }},
  };
  int shot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool checked = false;
    WhenActive(c.name, [&](gui::Window& w) {
      test::ExpectFrame(w.Hwnd(), c.frame);
      SaveShot(w.Hwnd(), std::to_string(++shot) + "_" + w.Name());
      checked = true;
    });
    c.open();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(gui::WindowExists(c.name));
  }

  SCOPED_TRACE("Win");
  win_->BringToFront();
  test::PumpUntil([] { return false; }, 300);
  test::ExpectFrame(win_->Hwnd(), {549, 420, true, false, false});
  SaveShot(win_->Hwnd(), "Win");
  // The package-list window, which nothing of the running program opens.
  gui::Window& packages = PackageListWindow();
  test::PumpUntil([] { return false; }, 300);
  test::ExpectFrame(packages.Hwnd(), {549, 420, true, false, false});
  SaveShot(packages.Hwnd(), packages.Name());
  packages.Release();
}

// The pixel at (x, y) of the window's client area as the screen shows it.
COLORREF ScreenPixel(HWND window, int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(window, &p);
  gui::WindowDc screen(nullptr);
  return ::GetPixel(screen.Get(), p.x, p.y);
}

// Whether the text colour shows somewhere in this part of the window's client area.
bool HasText(HWND window, const gui::Rect& part) {
  for (int x = part.left; x < part.left + part.width; ++x) {
    for (int y = part.top; y < part.top + part.height; ++y) {
      if (ScreenPixel(window, x, y) == ::GetSysColor(COLOR_BTNTEXT)) return true;
    }
  }
  return false;
}

// "labstranka" (110, 70 wide) reaches into "Txtstr" (from 160), "labposlovnica" (320, 80
// wide) into "Txtpos" (from 390): the box's left edge shows whole where the label covers it,
// as it does above the label's top, and the labels' texts end before the boxes begin.
TEST_F(WindowFrames, TextBoxesAreDrawnWholeOverTheLabelsThatReachIntoThem) {
  for (const char* box : {"Txtstr", "Txtpos"}) {
    win_->GetTextBox(box).SetValue("Vrijednost");
  }
  ShowOnTop();
  test::PumpUntil([] { return false; }, 300);
  SaveShot(win_->Hwnd(), "client_fields");
  COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  struct Pair {
    const char* label;
    const char* box;
  };
  for (const Pair& p : {Pair{"labstranka", "Txtstr"}, Pair{"labposlovnica", "Txtpos"}}) {
    SCOPED_TRACE(p.box);
    gui::Rect label = win_->GetControl(p.label).Position();
    gui::Rect box = win_->GetControl(p.box).Position();
    ASSERT_LT(box.left, label.left + label.width);  // they do overlap
    ASSERT_LT(box.top, label.top);
    COLORREF edge_above_label = ScreenPixel(win_->Hwnd(), box.left, box.top + 1);
    EXPECT_NE(edge_above_label, face);
    for (int y = label.top; y < box.top + box.height - 1; ++y) {
      EXPECT_EQ(ScreenPixel(win_->Hwnd(), box.left, y), edge_above_label) << "row " << y;
    }
    // The bottom edge runs from the box's left corner on.
    COLORREF bottom = ScreenPixel(win_->Hwnd(), box.left + 1, box.top + box.height - 1);
    EXPECT_NE(bottom, face);
    EXPECT_EQ(ScreenPixel(win_->Hwnd(), box.left + 5, box.top + box.height - 1), bottom);
    // The label's colon shows in the few columns left of the box.
    EXPECT_TRUE(HasText(win_->Hwnd(), {box.left - 5, label.top, 5, 16}));
  }
}

// "Instaliraj" disabled (during the count-down) shows its green arrow greyed, as its caption.
TEST_F(WindowFrames, DisabledButtonShowsItsIconGreyed) {
  ShowOnTop();
  win_->GetControl("provjeri").Hide();
  gui::Button& install = win_->GetButton("instaliraj");
  install.Show();
  auto green_pixels = [&] {
    test::PumpUntil([] { return false; }, 300);
    gui::Rect at = install.Position();
    int n = 0;
    for (int x = at.left; x < at.left + 50; ++x) {
      for (int y = at.top; y < at.top + at.height; ++y) {
        COLORREF c = ScreenPixel(win_->Hwnd(), x, y);
        n += GetGValue(c) > GetRValue(c) + 60 && GetGValue(c) > GetBValue(c) + 60;
      }
    }
    return n;
  };
  EXPECT_GT(green_pixels(), 50);
  install.Disable();
  EXPECT_EQ(green_pixels(), 0);
  SaveShot(win_->Hwnd(), "disabled_button");
}

// The height that `text` needs in the label's font at the label's width.
int TextHeight(HWND label, const std::string& text) {
  std::wstring wide = Wide(text);
  RECT r{0, 0, test::PlaceInParent(label).width, 0};
  gui::WindowDc dc(label);
  gui::ScopedSelect font(dc.Get(),
                         reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
  ::DrawTextW(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &r,
              DT_CALCRECT | DT_WORDBREAK);
  return r.bottom;
}

// The main window in the states the scan, the update check and the count-down leave it in,
// as screenshots; each status text is shown whole in its label.
TEST_F(WindowFrames, MainWindowStatesShowTheirTextsWhole) {
  ShowOnTop();
  struct State {
    const char* shot;
    const char* label4;
    const char* label5;  // nullptr: hidden
    bool progress;
    const char* button;  // the button shown; nullptr: none
    const char* caption;
  };
  const std::string in_use = InUseText("Računovodstvo (v5.10)");
  const State states[] = {
      {"after_scan",
       "Vaše verzije su prikazane u tablici\r\nkliknite na 'PROVJERI' za provjeru novih verzija "
       "programa",
       nullptr, false, "provjeri", "Provjeri"},
      {"checking", "Tražim nove verzije ...", "Preuzimam:racun.exe.zip", true, nullptr, ""},
      {"reporting", "Šaljem trenutne verzije u VOQ ...", "", true, nullptr, ""},
      {"new_versions",
       "Nove verzije su prikazane u tablici\r\nkliknite na 'INSTALIRAJ' za instalaciju novih "
       "verzija programa",
       nullptr, false, "instaliraj", "Instaliraj"},
      {"nothing_new",
       "Trenutno nema novih verzija\r\nprograma. Klikni 'IZLAZ' za izlaz iz programa", nullptr,
       false, "izlaz", "Izlaz"},
      {"count_down", in_use.c_str(), nullptr, false, "instaliraj", "Instaliraj[7]"},
  };
  win_->GetTable("Grid_1").Hide();
  gui::Table& grid2 = win_->GetTable("Grid_2");
  grid2.AddRow({"1", "Računovodstvo (v5.11)", "Računovodstvo", "5.11"});
  grid2.Show();
  for (const State& st : states) {
    SCOPED_TRACE(st.shot);
    gui::Label& label4 = win_->GetLabel("Label_4");
    label4.SetText(st.label4);
    label4.Show();
    gui::Label& label5 = win_->GetLabel("Label_5");
    st.label5 ? label5.Show() : label5.Hide();
    if (st.label5) label5.SetText(st.label5);
    gui::ProgressBar& bar = win_->GetProgressBar("ProgressBar_1");
    st.progress ? bar.Show() : bar.Hide();
    bar.SetValue(40);
    for (const char* b : {"provjeri", "instaliraj", "izlaz"}) {
      gui::Button& button = win_->GetButton(b);
      if (st.button && std::string(b) == st.button) {
        button.SetCaption(st.caption);
        button.Enable();
        button.Show();
      } else {
        button.Hide();
      }
    }
    test::PumpUntil([] { return false; }, 300);
    SaveShot(win_->Hwnd(), std::string("state_") + st.shot);
    EXPECT_LE(TextHeight(label4.Hwnd(), st.label4), label4.Position().height);
    if (!st.label5) continue;
    // Where "Label_5" covers the end of the status text, the text written last shows: the
    // download name, or the end of a status text beside an empty "Label_5".
    gui::Rect at = label5.Position();
    int status_end = label4.Position().left + gui::TextWidth(st.label4, gui::FontSpec{});
    int from = at.left, to = *st.label5 ? at.left + 10 : status_end;
    ASSERT_LT(from, to);
    EXPECT_TRUE(HasText(win_->Hwnd(), {from, at.top, to - from, 14}));
  }
}

}  // namespace
}  // namespace voq
