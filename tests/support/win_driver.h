#pragma once
// Drives a running program from a Windows test the way a person would: starts it, finds its
// windows and message boxes, reads their texts, presses their buttons, waits for it to end.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/window_text.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"

namespace voq::test {

// The Windows path of a file in the Windows build folder (VOQ_BINARY_DIR is a Unix path).
inline std::string BuildFile(const std::string& name) {
  const char* dir = std::getenv("VOQ_BINARY_DIR");
  std::string unix_path = std::string(dir ? dir : ".") + "/" + name;
  std::string out = "Z:";
  for (char c : unix_path) out += c == '/' ? '\\' : c;
  return out;
}

using gui::WindowText;

inline std::string ClassOf(HWND hwnd) {
  wchar_t buf[256];
  int n = ::GetClassNameW(hwnd, buf, 256);
  return Narrow(std::wstring_view(buf, n > 0 ? n : 0));
}

inline std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  ::EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

// Visible top-level windows of a process.
inline std::vector<HWND> TopWindowsOf(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } s{pid, {}};
  ::EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        if (owner == s->pid && ::IsWindowVisible(h)) s->found.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// A control's text as it is now, asked of the control itself: for a window of another process
// the system answers with the text the window was last given, not what was typed into it.
inline std::string CurrentText(HWND control) {
  auto n = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
  if (n <= 0) return std::string();
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = ::SendMessageW(control, WM_GETTEXT, w.size(), reinterpret_cast<LPARAM>(w.data()));
  w.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
  return Narrow(w);
}

// What a message box shows: its title and its text (the static control that is not the icon).
struct BoxSeen {
  HWND hwnd = nullptr;
  std::string title;
  std::string text;
};

inline bool IsDialogBox(HWND h) { return ClassOf(h) == "#32770"; }

inline BoxSeen ReadBox(HWND box) {
  BoxSeen seen{box, WindowText(box), {}};
  for (HWND c : Children(box)) {
    if (ClassOf(c) == "Static" && !WindowText(c).empty()) seen.text = WindowText(c);
  }
  return seen;
}

// Presses the button with this caption ("OK", "&Yes", ...) inside a window.
inline bool PressButton(HWND parent, const std::string& caption) {
  for (HWND c : Children(parent)) {
    std::string t = WindowText(c);
    std::string plain;
    for (char ch : t) {
      if (ch != '&') plain += ch;
    }
    if (ClassOf(c) == "Button" && (t == caption || plain == caption)) {
      ::PostMessageW(c, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pred();
}

// The first visible top-level window of this process that passes `pred`, once there is one
// (for a person on another thread waiting for a box); nullptr after the limit.
template <typename Pred>
HWND WaitOwnWindow(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        for (HWND h : TopWindowsOf(::GetCurrentProcessId())) {
          if (pred(h)) {
            found = h;
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

// Once the thread of the window takes messages again (a message sent to it is answered): what
// the program does before it waits for the user is done, and a key pressed now reaches the
// control that has the focus.
inline bool WaitAnswering(HWND window, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(limit.count()),
                               &result) != 0;
}

// The window that has the keyboard focus in the thread of `window`, read as another process
// reads it: one of its controls, the window itself, or nullptr when no window of that thread
// has the focus.
inline HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// A window as a failure message names it: its class, its text and its place in its parent.
inline std::string Describe(HWND h) {
  if (!h) return "(none)";
  RECT r;
  ::GetWindowRect(h, &r);
  if (HWND parent = ::GetParent(h)) {
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  return ClassOf(h) + " \"" + WindowText(h) + "\" at " + std::to_string(r.left) + ", " +
         std::to_string(r.top);
}

// The child of `parent` of this window class whose place in the parent's client area begins
// at `left`, `top`; nullptr when there is none.
inline HWND ChildAt(HWND parent, const std::string& window_class, int left, int top) {
  for (HWND c : Children(parent)) {
    RECT r;
    ::GetWindowRect(c, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(c), reinterpret_cast<POINT*>(&r), 2);
    if (::GetParent(c) == parent && ClassOf(c) == window_class && r.left == left && r.top == top)
      return c;
  }
  return nullptr;
}

// A program started in a folder, with its command line; ended (killed) on destruction if
// it still runs.
class Program {
 public:
  // With `output` given, the program's standard output and error go to that file.
  Program(const std::string& exe, const std::string& args, const std::string& folder,
          const std::string& output = "") {
    std::wstring cmd = L"\"" + Wide(exe) + L"\"" + (args.empty() ? L"" : L" " + Wide(args));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    UniqueFile out;
    if (!output.empty()) {
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      out.Reset(::CreateFileW(Wide(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      si.dwFlags = STARTF_USESTDHANDLES;
      si.hStdInput = nullptr;
      si.hStdOutput = out.Get();
      si.hStdError = out.Get();
    }
    PROCESS_INFORMATION pi{};
    if (::CreateProcessW(Wide(exe).c_str(), cmd.data(), nullptr, nullptr, out.Valid(), 0, nullptr,
                         Wide(folder).c_str(), &si, &pi)) {
      process_.Reset(pi.hProcess);
      ::CloseHandle(pi.hThread);
      pid_ = pi.dwProcessId;
    }
  }
  ~Program() {
    if (Running()) ::TerminateProcess(process_.Get(), 1);
  }
  bool Started() const { return process_.Valid(); }
  // Ends the program at once (a program held in a request that takes minutes) and waits
  // until it has ended.
  void Kill() {
    if (!Running()) return;
    ::TerminateProcess(process_.Get(), 1);
    ::WaitForSingleObject(process_.Get(), 10000);
  }
  DWORD Pid() const { return pid_; }
  bool Running() const {
    return process_.Valid() && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
  }
  // The exit status, once it has ended within the limit.
  std::optional<DWORD> WaitExit(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    if (::WaitForSingleObject(process_.Get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.Get(), &code);
    return code;
  }
  // The first visible top-level window whose title is `title` (any title when empty) and,
  // when `dialog` is set, that is a dialog box (class #32770).
  HWND WaitWindow(const std::string& title, bool dialog,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    HWND found = nullptr;
    WaitFor(
        [&] {
          for (HWND h : TopWindowsOf(pid_)) {
            if ((title.empty() || WindowText(h) == title) && (!dialog || IsDialogBox(h))) {
              found = h;
              return true;
            }
          }
          return false;
        },
        limit);
    return found;
  }

 private:
  UniqueKernelHandle process_;
  DWORD pid_ = 0;
};

}  // namespace voq::test
