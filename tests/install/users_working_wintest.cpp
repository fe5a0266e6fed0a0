// The users-are-working warning "Win_6" through the real window: a program held open by
// another handle is in use until that handle goes; the buttons, the close box, and the try
// every ten seconds (its ticks shortened through the kit's timer).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "install/install.h"
#include "platform/file.h"
#include "platform/wide.h"
#include "shell/shell.h"
#include "support/caption_log.h"
#include "support/gui_probe.h"
#include "support/main_window_test.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

std::vector<std::string> Captions(std::vector<int> counts) {
  std::vector<std::string> out;
  for (int n : counts) out.push_back("Pokušaj ponovo (" + std::to_string(n) + ")");
  return out;
}

class UsersWorking : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    program_ = folder_.File("FIN.EXE");
    ASSERT_TRUE(WriteFileBytes(program_, "MZ program"));
  }
  void TearDown() override {
    Free();
    MainWindowTest::TearDown();
  }
  // Another process's way of holding the program: open without sharing writing.
  void Hold() {
    held_ = ::CreateFileW(Wide(program_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE);
  }
  void Free() {
    if (held_ != INVALID_HANDLE_VALUE) ::CloseHandle(held_);
    held_ = INVALID_HANDLE_VALUE;
  }
  // Runs UPOZORI(file); once "Win_6" is shown `look` sees it, its "Button_1" captions are
  // logged and its timer ticks every `tick_ms`. The result of UPOZORI.
  bool Warn(const std::string& file, const std::function<void(gui::Window&)>& look,
            int tick_ms = 1000) {
    test::WindowProbe probe("Win_6", [&](gui::Window& w) {
      log_.Watch(w.GetControl("Button_1").Hwnd());
      w.GetTimer("Tim1").SetInterval(tick_ms);
      if (look) look(w);
    });
    bool result = UPOZORI(file);
    EXPECT_TRUE(probe.Done());
    EXPECT_FALSE(gui::WindowExists("Win_6"));
    gui::GetWindow("_Probe").Release();
    return result;
  }
  static void Press(gui::Window& w, const char* button) {
    ::PostMessageW(w.GetControl(button).Hwnd(), BM_CLICK, 0, 0);
  }

  test::TempFolder folder_;
  std::string program_;
  HANDLE held_ = INVALID_HANDLE_VALUE;
  test::CaptionLog log_;
};

TEST_F(UsersWorking, AFreeProgramShowsNothing) {
  EXPECT_TRUE(UPOZORI(program_));
  EXPECT_FALSE(gui::WindowExists("Win_6"));
}

TEST_F(UsersWorking, TheWindowItsTextsAndFreedProgramClosedByTheButton) {
  Hold();
  EXPECT_FALSE(Warn(program_, [&](gui::Window& w) {
    EXPECT_EQ(w.Title(), "Upozorenje!");
    gui::Rect r = w.OuterRect();
    EXPECT_EQ(r.width, 440);
    EXPECT_EQ(r.height, 200);
    EXPECT_EQ(r.left, (gui::ScreenWidth() - 440) / 2);
    EXPECT_FALSE(::IsWindowEnabled(win_->Hwnd()));  // modal
    EXPECT_EQ(w.GetLabel("Label_3").Text(),
              "Program " + program_ +
                  "\r\nnije moguće instalirati jer korisnici rade. Završite rad u programu i "
                  "kliknite 'Pokušaj ponovo'");
    EXPECT_EQ(w.GetControl("Label_3").Position().top, 50);
    HWND label = w.GetControl("Label_3").Hwnd();
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"MS Sans Serif");
    EXPECT_GE(font.lfWeight, FW_BOLD);
    EXPECT_TRUE(::GetWindowLongPtrW(label, GWL_STYLE) & SS_CENTER);
    EXPECT_EQ(w.GetButton("Button_1").Caption(), "Pokušaj ponovo");
    EXPECT_EQ(w.GetControl("Button_1").Position().width, 160);
    EXPECT_EQ(w.GetButton("Button_2").Caption(), "Odustani");
    EXPECT_EQ(w.GetControl("Button_2").Position().left, 220);
    Free();
    Press(w, "Button_1");
  }));
}

TEST_F(UsersWorking, TheButtonWhileTheProgramIsStillInUseStartsTheCountAgain) {
  Hold();
  nRetryCountdown = 4;
  EXPECT_FALSE(Warn(program_, [&](gui::Window& w) {
    Press(w, "Button_1");
    test::PumpUntil([] { return nRetryCountdown == 10; }, 2000);
    EXPECT_EQ(nRetryCountdown, 10);
    EXPECT_TRUE(gui::WindowExists("Win_6"));
    Press(w, "Button_2");
  }));
}

TEST_F(UsersWorking, GivingUpOrTheCloseBox) {
  Hold();
  for (const char* how : {"Odustani", "close box"}) {
    EXPECT_FALSE(Warn(program_, [&](gui::Window& w) {
      if (std::string(how) == "Odustani") {
        Press(w, "Button_2");
      } else {
        ::PostMessageW(w.Hwnd(), WM_CLOSE, 0, 0);
      }
    })) << how;
  }
  EXPECT_TRUE(ODUSTANI());
}

TEST_F(UsersWorking, AnEmptyOrMissingFileCountsAsInUse) {
  for (std::string file : {std::string(), folder_.File("MISSING.EXE")}) {
    EXPECT_FALSE(Warn(file, [&](gui::Window& w) {
      EXPECT_EQ(w.GetLabel("Label_3").Text().substr(0, 10 + file.size()),
                "Program " + file + "\r\n");
      Press(w, "Button_2");
    })) << file;
  }
}

TEST_F(UsersWorking, TriesEveryTenSecondsAndClosesOnceTheProgramIsFree) {
  Hold();
  int fives = 0;
  log_.on_caption = [&](const std::string& caption) {
    if (caption == "Pokušaj ponovo (5)" && ++fives == 2) Free();  // in the second round
  };
  EXPECT_FALSE(Warn(program_, {}, 5));
  // 9 to 1, the try at 10 finds it in use, 9 to 1 again; the next try finds it free.
  EXPECT_EQ(log_.Captions(), Captions({9, 8, 7, 6, 5, 4, 3, 2, 1, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(nRetryCountdown, 10);
}

TEST_F(UsersWorking, TheCountGoesOnFromOneShowingToTheNext) {
  Hold();
  log_.on_caption = [&](const std::string& caption) {
    if (caption == "Pokušaj ponovo (7)") Press(gui::GetWindow("Win_6"), "Button_2");
  };
  EXPECT_FALSE(Warn(program_, {}, 5));
  EXPECT_EQ(log_.Captions(), Captions({9, 8, 7}));
  EXPECT_EQ(nRetryCountdown, 7);
  log_.Clear();
  log_.on_caption = [&](const std::string& caption) {
    if (caption == "Pokušaj ponovo (5)") Press(gui::GetWindow("Win_6"), "Button_2");
  };
  EXPECT_FALSE(Warn(program_, {}, 5));
  EXPECT_EQ(log_.Captions(), Captions({6, 5}));
}

TEST_F(UsersWorking, OnlyOneWin6AtATime) {
  Hold();
  // The settings dialog's folder-entry window of the same name is open.
  gui::DefineWindow({.name = "Win_6", .title = "Unos direktorija za pregled verzija"});
  EXPECT_FALSE(UPOZORI(program_));
  EXPECT_EQ(gui::GetWindow("Win_6").Title(), "Unos direktorija za pregled verzija");
  EXPECT_FALSE(POKUSAJ(program_));  // and a try leaves that window alone
  Free();
  EXPECT_TRUE(POKUSAJ(program_));
}

}  // namespace
}  // namespace voq
