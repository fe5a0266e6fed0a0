#pragma once
// A client folder driven through the real voqupd.exe as a person drives it, against the test
// server: the settings, the updater and the program folders as folder slots; "Provjeri", then
// "Instaliraj"; the windows, the log and the server's journal read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "gui/window_text.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "support/gui_probe.h"
#include "support/install_fixtures.h"
#include "support/refserver_control.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq::test {

inline constexpr const char* kOldTitle = "VOQ update (v2.41)";
inline constexpr const char* kNewTitle = "VOQ update (v2.42)";

inline std::string PageText(const std::string& program, const std::string& version) {
  return "Program :" + program + "\r\nOpis    :Stranica\r\nGlVer   :" + version +
         "\r\nVer1    :\r\nVer2    :\r\nZip     :x\r\nVrijeme :11:12:13\r\nDatum   :02.03.24\r\n";
}

// The first visible top-level window of any process with this title.
inline HWND FindTopWindow(const std::string& title) {
  struct Search {
    std::string title;
    HWND found = nullptr;
  } s{title};
  ::EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (::IsWindowVisible(h) && gui::WindowText(h) == s->title) {
          s->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Closes the window of another process and waits until that process has ended: a started
// updater must not outlive its test.
inline bool CloseAndWait(HWND window) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  return ::WaitForSingleObject(process.Get(), 30000) == WAIT_OBJECT_0;
}

// A control's text, found among a window's children by its class and a test on the text.
template <typename Pred>
std::string ChildText(HWND parent, const std::string& window_class, Pred pred) {
  for (HWND c : Children(parent)) {
    if (ClassOf(c) == window_class && ::IsWindowVisible(c) && pred(gui::WindowText(c))) {
      return gui::WindowText(c);
    }
  }
  return "";
}

inline std::string ButtonStartingWith(HWND win, const std::string& start) {
  return ChildText(win, "Button", [&](const std::string& t) { return t.starts_with(start); });
}

// The label of the main window that starts with `start`, or "".
inline std::string LabelStartingWith(HWND win, const std::string& start) {
  return ChildText(win, "Static", [&](const std::string& t) { return t.starts_with(start); });
}

inline size_t Count(const std::vector<std::string>& log, const std::string& line) {
  return static_cast<size_t>(std::count(log.begin(), log.end(), line));
}

inline size_t CountStartingWith(const std::vector<std::string>& log, const std::string& start) {
  return static_cast<size_t>(std::count_if(
      log.begin(), log.end(), [&](const std::string& t) { return t.starts_with(start); }));
}

// The end of an installation that left only rows no retry can install: the label says so and
// "Izlaz" is offered, with no count-down on "Instaliraj".
inline bool EndsWithRowsLeft(HWND win) {
  return WaitFor([&] { return !LabelStartingWith(win, "Neke nove verzije").empty(); },
                 std::chrono::seconds(60)) &&
         !ButtonStartingWith(win, "Izlaz").empty() && ButtonStartingWith(win, "Instaliraj").empty();
}

// A client folder: its settings pointing at the test server, the updater, and program folders
// as folder slots.
class Client {
 public:
  // `folder`: the client folder's name below the temporary folder; with `path_length`, padded
  // with "L" so that the folder's path has that many characters.
  Client(const RefServer& server, const std::string& updater, const std::string& folder = "client",
         size_t path_length = 0) {
    path_ = temp_.Path() + "\\" + folder;
    if (path_.size() < path_length) path_.append(path_length - path_.size(), 'L');
    CreateFolder(path_);
    exe_ = path_ + "\\voqupd.exe";
    ::CopyFileW(Wide(updater).c_str(), Wide(exe_).c_str(), FALSE);
    ini_ = "[Main]\r\nBroj=1001\r\nStranka=K1\r\nPoslovnica=PJ1\r\nServer=" + server.Address() +
           "\r\n";
    WriteFileBytes(path_ + "\\voqupd.dep", "[Deploy]\r\nServer=" + server.Address() + "\r\n");
  }
  // A folder slot with its description.
  std::string AddSlot(const std::string& opis, const std::string& folder) {
    std::string dir = folder.empty() ? path_ : path_ + "\\" + folder;
    CreateFolder(dir);
    ++slots_;
    ini_ += "Opis" + std::to_string(slots_) + "=" + opis + "\r\nDir" + std::to_string(slots_) +
            "=" + dir + "\r\n";
    WriteFileBytes(path_ + "\\Update.ini", ini_);
    return dir;
  }
  const std::string& Path() const { return path_; }
  const std::string& Exe() const { return exe_; }
  std::vector<std::string> Log() const { return LogFileTexts(path_ + "\\update.log"); }
  bool Logged(const std::string& text) const {
    auto log = Log();
    return std::find(log.begin(), log.end(), text) != log.end();
  }
  std::string LogText() const {
    std::string text;
    for (const std::string& t : Log()) text += t + "\n";
    return text;
  }

 private:
  TempFolder temp_;
  std::string path_, exe_, ini_;
  int slots_ = 0;
};

class InstallRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    TempFolder::RemoveTree(server_.Root() + "\\update");
  }
  // A version page and its package on the server, below "update/K1/PJ1/".
  void Offer(const std::string& path, const std::string& program, const std::string& version,
             const std::vector<ZipInput>& entries) {
    ASSERT_TRUE(server_.PutFile("update/K1/PJ1/" + path + ".html", PageText(program, version)));
    auto archive = BuildZipArchive(entries);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(server_.PutFile("update/K1/PJ1/" + path + ".zip", *archive));
  }
  // Presses "Provjeri" once the scan at the start (or a rescan) has ended.
  bool Check(HWND win, const Client& client) {
    // The folder scan has ended when its text is shown.
    auto scanned = [&] {
      return !ChildText(win, "Static", [](const std::string& t) {
                return t.starts_with("Vaše verzije su prikazane");
              }).empty();
    };
    if (!WaitFor(scanned) || ButtonStartingWith(win, "Provjeri").empty()) {
      ADD_FAILURE() << "the scan did not end; the log:\n" << client.LogText();
      return false;
    }
    // The text shows inside the scan's last message pass, where a press is refused as a
    // second operation would be: pressed again until the check has started (it hides the
    // button), never once it has.
    for (int press = 0; press < 20; ++press) {
      PressButton(win, "Provjeri");
      if (WaitFor([&] { return ButtonStartingWith(win, "Provjeri").empty(); },
                  std::chrono::seconds(3))) {
        return true;
      }
    }
    ADD_FAILURE() << "no check started";
    return false;
  }
  // Presses "Provjeri" and then "Instaliraj" once it is offered.
  bool CheckAndInstallIn(HWND win, const Client& client) {
    if (!Check(win, client)) return false;
    if (!WaitFor([&] { return !ButtonStartingWith(win, "Instaliraj").empty(); },
                 std::chrono::seconds(60))) {
      ADD_FAILURE() << "no button Instaliraj; the log:\n" << client.LogText();
      return false;
    }
    PressButton(win, "Instaliraj");
    return true;
  }
  // Starts the updater, presses "Provjeri" and then "Instaliraj" once it is offered.
  HWND CheckAndInstall(Program& p, const Client& client, const char* title = kOldTitle) {
    HWND win = p.WaitWindow(title, false);
    if (!win) return nullptr;
    return CheckAndInstallIn(win, client) ? win : nullptr;
  }
  bool JournalHas(const std::string& part) const {
    for (const std::string& request : server_.Journal()) {
      if (request.find(part) != std::string::npos) return true;
    }
    return false;
  }

  RefServer server_;
};

class SelfUpdateRun : public InstallRun {
 protected:
  std::string Updater(const std::string& name) const {
    return BuildFile("tests/e2e/updaters/" + name);
  }
};

}  // namespace voq::test
