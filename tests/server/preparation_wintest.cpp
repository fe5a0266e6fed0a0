// The preparation request against the reference server: the request on the wire (the
// server's journal), the log, the window "Win2" and the questions, silent and interactive.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/shell_open.h"
#include "platform/tcp_client.h"
#include "server/preparation_text.h"
#include "server/server.h"
#include "shell/busy.h"
#include "shell/deployment.h"
#include "shell/globals.h"
#include "support/gui_probe.h"
#include "support/log_lines.h"
#include "support/main_window_test.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

constexpr const char* kStart = "Pripremam nove verzije na serveru.";
constexpr const char* kErrors = "Nove verzije su pripremljene ali u pripremi postoje greške.";
constexpr const char* kDone = "Nove verzije pripremljene.";
constexpr const char* kQuestion = "Želiš pripremiti nove verzije?";
constexpr const char* kOffer =
    "Nove verzije su pripremljene ali u pripremi postoje greške.\r\n"
    "Želiš pogledati u internet browseru?";
constexpr const char* kUnusedAddress = "127.0.0.62";  // nothing listens there

// A window's title read without a message to it: usable while its thread is busy.
std::string TitleOf(HWND h) {
  wchar_t buffer[256] = {};
  int n = ::InternalGetWindowText(h, buffer, 256);
  return Narrow(std::wstring_view(buffer, n > 0 ? n : 0));
}

HWND FindShown(const std::string& title) {
  for (HWND h : test::TopWindowsOf(::GetCurrentProcessId())) {
    if (TitleOf(h) == title) return h;
  }
  return nullptr;
}

// The preparation window as another thread of the process sees it while it is shown.
struct PreparationWindowSeen {
  bool shown = false;
  gui::Rect outer;
  RECT client{}, frame{};  // the client area, and the frame that its style bits give
  LONG_PTR style = 0, ex_style = 0;
  HWND owner = nullptr;
  gui::Rect label;
};

PreparationWindowSeen LookAtPreparationWindow(HWND win2) {
  PreparationWindowSeen s;
  s.shown = ::IsWindowVisible(win2);
  RECT r;
  ::GetWindowRect(win2, &r);
  s.outer = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  s.style = ::GetWindowLongPtrW(win2, GWL_STYLE);
  s.ex_style = ::GetWindowLongPtrW(win2, GWL_EXSTYLE);
  ::GetClientRect(win2, &s.client);
  ::AdjustWindowRectEx(&s.frame, static_cast<DWORD>(s.style), FALSE,
                       static_cast<DWORD>(s.ex_style));
  test::SaveWindowBitmap(win2, test::BuildFile("preparation_window.bmp"));
  s.owner = ::GetWindow(win2, GW_OWNER);
  if (HWND label = ::GetWindow(win2, GW_CHILD)) s.label = test::PlaceInParent(label);
  return s;
}

class Preparation : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    UseServer(server_.Address());
    CBRKL = "1001";
    SetNetTimeouts({3000, 1500});
    SetShellOpenerForTests([this](std::string_view target, int show) {
      opened_.push_back({std::string(target), show});
    });
    win_->Show();
  }
  void TearDown() override {
    SetShellOpenerForTests(nullptr);
    SetNetTimeouts({});
    ReloadDeployment();
    MainWindowTest::TearDown();
  }

  // The update-server host everywhere the program takes it from.
  void UseServer(const std::string& host) {
    OverrideDeployment({.server_host = host, .login_token = server_.Token()});
    cServer = host;
    WriteFileBytes("Update.ini",
                   "[Main]\r\nBroj=1001\r\nStranka=S\r\nPoslovnica=P\r\nServer=" + host + "\r\n");
  }
  void Answer(const std::string& escaped) const { server_.Control("prepare?answer=" + escaped); }
  std::string Sent() const {
    return "GET " + PreparationPath(server_.Token(), "1001") + " HTTP/1.0\r\n\r\n";
  }
  int TimesSent() const {
    int n = 0;
    for (const std::string& r : server_.Journal()) n += r == Sent();
    return n;
  }
  std::string Log() const { return ReadFileBytes("update.log").value_or(""); }
  // The log lines of the preparation itself, from its first to its last.
  std::vector<std::string> PreparationLines() const {
    std::vector<std::string> texts = test::LogTexts(Log()), out;
    bool inside = false;
    for (const std::string& t : texts) {
      inside = inside || t == kStart;
      if (inside) out.push_back(t);
      if (t == kDone) break;
    }
    return out;
  }
  std::vector<std::string> Expected(bool errors) const {
    std::vector<std::string> lines = {kStart, MaskedPreparationPath("1001")};
    if (errors) lines.push_back(kErrors);
    lines.push_back(kDone);
    return lines;
  }
  // A stand-in for the settings dialog, which the preparation releases unsaved.
  void OpenSettingsDialog() {
    gui::DefineWindow(
        {.name = "Win1", .title = "Parametri programa", .kind = gui::WindowKind::kOwned})
        .Show();
  }

  test::TempFolder dir_;
  test::RefServer server_;
  struct Opened {
    std::string target;
    int show;
  };
  std::vector<Opened> opened_;
};

TEST_F(Preparation, SilentRunJudgesOnlyTheLastThreeCharacters) {
  struct Case {
    const char* answer;  // the body, %XX escaped
    bool errors;
  } cases[] = {{"OK", false}, {"OK2", true}, {"OK2%0D%0A", false}, {"ok2", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    test::ScriptedPresenter boxes;
    server_.Reset();
    Answer(c.answer);
    DeleteFilePath("update.log");
    OpenSettingsDialog();
    YEBUPDATE(true);
    EXPECT_EQ(PreparationLines(), Expected(c.errors));
    EXPECT_EQ(TimesSent(), 1);
    EXPECT_TRUE(boxes.Shown().empty());  // no question and no offer in a silent run
    EXPECT_TRUE(opened_.empty());
    EXPECT_FALSE(gui::WindowExists("Win1"));
    EXPECT_FALSE(gui::WindowExists("Win2"));
    EXPECT_EQ(Log().find(server_.Token()), std::string::npos);
  }
}

// The log line is the sent request's path with the token masked; the server saw the token.
TEST_F(Preparation, LoggedRequestIsTheSentOneWithoutTheToken) {
  CBRKL = " 12 3";  // sent as held: nothing escaped, blanks kept
  YEBUPDATE(true);
  std::vector<std::string> lines = PreparationLines();
  ASSERT_GE(lines.size(), 2u);
  std::string logged = lines[1];
  size_t mask = logged.find(kTokenMask);
  ASSERT_NE(mask, std::string::npos) << logged;
  std::string unmasked = logged;
  unmasked.replace(mask, kTokenMask.size(), server_.Token());
  std::vector<std::string> journal = server_.Journal();
  ASSERT_FALSE(journal.empty());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "GET " + unmasked + " HTTP/1.0\r\n\r\n"),
            journal.end());
  EXPECT_EQ(unmasked, "/cgi-bin/voqupd.cgi?LOGINCMD" + server_.Token() + "&INSTALL& 12 3");
  EXPECT_EQ(Log().find(server_.Token()), std::string::npos);
}

TEST_F(Preparation, UnreachableServerCountsAsPrepared) {
  test::ScriptedPresenter boxes;
  UseServer(kUnusedAddress);
  YEBUPDATE(true);
  EXPECT_EQ(PreparationLines(), Expected(false));
  EXPECT_FALSE(gui::WindowExists("Win2"));
  for (const gui::BoxRequest& b : boxes.Shown()) EXPECT_NE(b.text, kOffer);
}

// A server that takes the request and never answers: "Win2" stays on the screen until the
// time-out ends the request. The user closes it meanwhile; the routine goes on without it.
TEST_F(Preparation, ServerThatNeverAnswersEndsByTheTimeOut) {
  server_.Behave("silent", "voqupd.cgi");
  PreparationWindowSeen seen;
  std::atomic<bool> closed{false};
  std::thread person([&] {
    HWND win2 = nullptr;
    test::WaitFor([&] { return (win2 = FindShown("Priprema novih verzija")) != nullptr; });
    if (!win2) return;
    test::WaitFor([&] { return TimesSent() == 1; });
    seen = LookAtPreparationWindow(win2);
    closed = ::PostMessageW(win2, WM_CLOSE, 0, 0) != FALSE;
  });
  YEBUPDATE(true);
  person.join();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.outer.width, 330);
  EXPECT_EQ(seen.outer.height, 120);
  EXPECT_EQ(seen.outer.left, (gui::ScreenWidth() - 330) / 2);
  gui::Rect work = gui::WorkArea();
  EXPECT_EQ(seen.outer.top, work.top + (work.height - 120) / 2);
  EXPECT_EQ(seen.owner, win_->Hwnd());
  EXPECT_TRUE(seen.style & WS_CAPTION);
  EXPECT_TRUE(seen.style & WS_SYSMENU);
  EXPECT_TRUE(seen.style & WS_MINIMIZEBOX);
  EXPECT_FALSE(seen.style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(seen.ex_style & WS_EX_TOPMOST);
  // The client area is what the title bar and the border leave.
  EXPECT_GT(seen.frame.bottom - seen.frame.top, ::GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(seen.client.right, 330 - (seen.frame.right - seen.frame.left));
  EXPECT_EQ(seen.client.bottom, 120 - (seen.frame.bottom - seen.frame.top));
  EXPECT_EQ(seen.label.left, 50);
  EXPECT_EQ(seen.label.top, 30);
  EXPECT_EQ(seen.label.width, gui::TextWidth("Pripremam nove verzije na VOQ serveru ...",
                                             gui::FontSpec{.bold = true}));
  EXPECT_EQ(PreparationLines(), Expected(false));
  EXPECT_FALSE(gui::WindowExists("Win2"));
}

// The whole road: the report-only check tells the server the versions installed now, then
// the request goes out, then the normal check fetches the pages and lists what is new.
TEST_F(Preparation, ReportsGoBeforeTheRequestAndPagesAfterIt) {
  test::ScriptedPresenter boxes;
  gui::Table& grid1 = win_->GetTable("Grid_1");
  grid1.DeleteAllRows();
  grid1.AddRow({"Alfa (v2.0)", "Racun", "2.0", "", "", "C:\\PROG\\ALFA.EXE", "01.01.24", "10:00:00",
                "T", ""});
  ASSERT_TRUE(server_.PutFile("update/S/P/Racun/ALFA/ALFA.EXE.html",
                              "Program :Alfa (v2.0)\r\nOpis    :Racun\r\nGlVer   :2.0\r\n"
                              "Ver1    :\r\nVer2    :\r\nZip     :\r\nVrijeme :10:00:00\r\n"
                              "Datum   :01.01.24\r\n"));
  YEBUPDATE(true);
  std::vector<std::string> journal = server_.Journal();
  auto first = [&](const std::string& part, size_t from = 0) {
    for (size_t i = from; i < journal.size(); ++i) {
      if (journal[i].find(part) != std::string::npos) return i;
    }
    return journal.size();
  };
  size_t report = first("/cgi-bin/VERZIJEN.CGI?1001&S&P&Alfa_(v2.0)&2.0");
  size_t request = first(Sent());
  size_t page = first("/UPDATE/S/P/RACUN/ALFA/ALFA.EXE.HTML");
  ASSERT_LT(report, journal.size());
  ASSERT_LT(request, journal.size());
  ASSERT_LT(page, journal.size());
  EXPECT_LT(report, request);
  EXPECT_LT(request, page);
  EXPECT_LT(request, first("/cgi-bin/VERZIJEN.CGI?", request + 1));  // reported once more
  // The normal check left its result in "Grid_2": nothing new.
  gui::Table& grid2 = win_->GetTable("Grid_2");
  ASSERT_EQ(grid2.RowCount(), 1);
  EXPECT_EQ(grid2.Cell(1, 2), "Trenutno nema novih verzija...");
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(Preparation, InteractiveNoDoesNothing) {
  test::ScriptedPresenter boxes;
  OpenSettingsDialog();
  boxes.Answer(IDNO);
  YEBUPDATE();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, kQuestion);
  EXPECT_EQ(boxes.Shown()[0].title, "");
  EXPECT_EQ(boxes.Shown()[0].flags, 0x41024u);
  EXPECT_TRUE(gui::WindowExists("Win1"));
  EXPECT_FALSE(FileExists("update.log"));
  EXPECT_TRUE(server_.Journal().empty());
}

TEST_F(Preparation, InteractiveYesToTheOfferOpensTheServersPage) {
  test::ScriptedPresenter boxes;
  Answer("OK2");
  OpenSettingsDialog();
  boxes.Answer(IDYES);
  boxes.Answer(IDYES);
  YEBUPDATE();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, kOffer);
  EXPECT_EQ(boxes.Shown()[1].flags, 0x41024u);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].target,
            "http://" + server_.Address() + PreparationPath(server_.Token(), "1001"));
  EXPECT_EQ(opened_[0].show, 0);
  EXPECT_FALSE(gui::WindowExists("Win1"));
  EXPECT_EQ(PreparationLines(), Expected(true));
}

// The preparation request is one long operation from its question to its end, the time
// between its two checks included: the first check, nested in it, leaves it marked busy, so
// the roads into another operation stay closed while the offer is open.
TEST_F(Preparation, BusyFromTheQuestionToTheEnd) {
  class Noting : public test::ScriptedPresenter {
   public:
    gui::BoxAnswer Present(const gui::BoxRequest& request) override {
      busy.push_back(OperationRunning());
      return ScriptedPresenter::Present(request);
    }
    std::vector<bool> busy;
  } boxes;
  Answer("OK2");
  boxes.Answer(IDYES);
  boxes.Answer(IDNO);
  YEBUPDATE();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, kOffer);
  EXPECT_EQ(boxes.busy, (std::vector<bool>{true, true}));
  EXPECT_FALSE(OperationRunning());
}

// The real question boxes, answered by a person on another thread: Yes, then No to the
// offer, which is asked while "Win2" is still on the screen.
TEST_F(Preparation, InteractiveOfferWhileTheWindowIsShown) {
  Answer("OK2");
  std::string question, offer, label_text;
  bool win2_shown_during_offer = false;
  LONG label_weight = 0;
  std::thread person([&] {
    auto wait_box = [](const std::string& text) {
      return test::WaitOwnWindow(
          [&](HWND h) { return test::IsDialogBox(h) && test::ReadBox(h).text == text; });
    };
    HWND first = wait_box(kQuestion);
    if (!first) return;
    question = test::ReadBox(first).text;
    test::PressButton(first, "Yes");
    HWND second = wait_box(kOffer);
    if (!second) return;
    offer = test::ReadBox(second).text;
    if (HWND win2 = FindShown("Priprema novih verzija")) {
      win2_shown_during_offer = ::IsWindowVisible(win2);
      HWND label = ::GetWindow(win2, GW_CHILD);
      label_text = test::WindowText(label);
      label_weight = test::FontOf(label).lfWeight;
    }
    test::PressButton(second, "No");
  });
  YEBUPDATE();
  person.join();
  EXPECT_EQ(question, kQuestion);
  EXPECT_EQ(offer, kOffer);
  EXPECT_TRUE(win2_shown_during_offer);
  EXPECT_EQ(label_text, "Pripremam nove verzije na VOQ serveru ...");
  EXPECT_GE(label_weight, FW_BOLD);
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(gui::WindowExists("Win2"));
  EXPECT_EQ(PreparationLines(), Expected(true));
}

}  // namespace
}  // namespace voq
