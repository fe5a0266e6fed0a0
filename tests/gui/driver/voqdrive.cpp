// voqdrive: drives the windows of a running program from outside, as a person would, for
// the end-to-end tests (it runs under the same Wine as the program).
//
//   voqdrive find    --title T [--class C] [--timeout MS]   print the window's handle
//   voqdrive wait    --title T [--class C] [--gone] [--timeout MS]
//                    wait until the window is shown (or, with --gone, no longer exists)
//   voqdrive texts   --title T [--class C] [--timeout MS]
//                    print each child control as "class<TAB>text<TAB>visible<TAB>enabled"
//   voqdrive press   --title T --button CAPTION [--class C] [--timeout MS]
//                    press the button whose caption is CAPTION ("&" access marks ignored)
//   voqdrive focus   --title T [--class C] [--timeout MS]
//                    print the window that has the keyboard focus in the thread of the window
//                    as "class<TAB>text<TAB>column<TAB>row" (its place in its parent), the
//                    window itself as "window", or "none"
//   voqdrive close   --title T [--class C] [--timeout MS]
//                    close the window as its close box does (WM_CLOSE)
//   voqdrive answer  --button CAPTION [--title T] [--record FILE] [--timeout MS]
//                    wait for a message box (class #32770), print "title<TAB>text", append
//                    the same line to FILE when given, and press CAPTION ("OK", "Yes", ...)
//
// A window is any visible top-level window with exactly that title (and class, when given).
// Texts are printed in Windows-1250, one line each, CR LF inside a text shown as "\n".
// The time-out defaults to 20000 ms. Exit status: 0 done, 1 time-out, 2 bad command line.
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gui/window_text.h"
#include "platform/wide.h"

namespace {

using voq::Narrow;
using voq::Wide;

using voq::gui::WindowText;

std::string ClassOf(HWND h) {
  wchar_t buffer[256] = {};
  ::GetClassNameW(h, buffer, 256);
  return Narrow(buffer);
}

std::string OneLine(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out.push_back('\\');
      out.push_back('n');
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string WithoutAccessMarks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '&') out += c;
  }
  return out;
}

struct Query {
  std::string title;
  std::string window_class;
  bool any_title = false;
};

HWND FindTop(const Query& q) {
  struct Search {
    const Query* q;
    HWND found;
  } s{&q, nullptr};
  ::EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (!::IsWindowVisible(h)) return TRUE;
        if (!s->q->any_title && WindowText(h) != s->q->title) return TRUE;
        if (!s->q->window_class.empty() && ClassOf(h) != s->q->window_class) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::vector<HWND> ChildrenOf(HWND parent) {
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

template <typename Pred>
bool WaitUntil(Pred pred, DWORD timeout_ms) {
  DWORD start = ::GetTickCount();
  while (!pred()) {
    if (::GetTickCount() - start >= timeout_ms) return false;
    ::Sleep(50);
  }
  return true;
}

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool PressButton(HWND parent, const std::string& caption) {
  for (HWND c : ChildrenOf(parent)) {
    if (ClassOf(c) != "Button") continue;
    std::string text = WindowText(c);
    if (text == caption || WithoutAccessMarks(text) == caption) {
      ::PostMessageW(c, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

std::string MessageBoxText(HWND box) {
  std::string text;
  for (HWND c : ChildrenOf(box)) {
    if (ClassOf(c) == "Static" && !WindowText(c).empty()) text = WindowText(c);
  }
  return text;
}

int Run(const std::string& command, std::map<std::string, std::string>& opt) {
  DWORD timeout = opt.count("timeout") ? std::stoul(opt["timeout"]) : 20000;
  Query q{opt["title"], opt["class"], !opt.count("title")};
  HWND found = nullptr;
  auto find = [&] { return (found = FindTop(q)) != nullptr; };
  if (command == "wait" && opt.count("gone")) {
    return WaitUntil([&] { return !find(); }, timeout) ? 0 : 1;
  }
  if (command == "answer") {
    if (q.window_class.empty()) q.window_class = "#32770";
    if (!opt.count("button")) return 2;
  } else if (q.any_title) {
    return 2;
  }
  if (!WaitUntil(find, timeout)) return 1;
  if (command == "find" || command == "wait") {
    char handle[32];
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(found));
    Print(handle);
    return 0;
  }
  if (command == "texts") {
    for (HWND c : ChildrenOf(found)) {
      Print(ClassOf(c) + "\t" + OneLine(WindowText(c)) + "\t" + (::IsWindowVisible(c) ? "1" : "0") +
            "\t" + (::IsWindowEnabled(c) ? "1" : "0"));
    }
    return 0;
  }
  if (command == "focus") {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(found, nullptr), &info);
    HWND focus = info.hwndFocus;
    if (!focus) {
      Print("none");
    } else if (focus == found) {
      Print("window");
    } else {
      RECT r;
      ::GetWindowRect(focus, &r);
      ::MapWindowPoints(HWND_DESKTOP, ::GetParent(focus), reinterpret_cast<POINT*>(&r), 2);
      Print(ClassOf(focus) + "\t" + OneLine(WindowText(focus)) + "\t" + std::to_string(r.left) +
            "\t" + std::to_string(r.top));
    }
    return 0;
  }
  if (command == "close") {
    ::PostMessageW(found, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == "press") {
    return WaitUntil([&] { return PressButton(found, opt["button"]); }, timeout) ? 0 : 1;
  }
  if (command == "answer") {
    std::string line = WindowText(found) + "\t" + OneLine(MessageBoxText(found));
    Print(line);
    if (opt.count("record")) {
      if (FILE* f = _wfopen(Wide(opt["record"]).c_str(), L"ab")) {
        std::fprintf(f, "%s\r\n", line.c_str());
        std::fclose(f);
      }
    }
    return WaitUntil([&] { return PressButton(found, opt["button"]); }, timeout) ? 0 : 1;
  }
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::string command = Narrow(argv[1]);
  std::map<std::string, std::string> options;
  for (int i = 2; i < argc; ++i) {
    std::string a = Narrow(argv[i]);
    if (a.rfind("--", 0) != 0) return 2;
    std::string key = a.substr(2);
    if (key == "gone") {
      options[key] = "1";
    } else if (i + 1 < argc) {
      options[key] = Narrow(argv[++i]);
    } else {
      return 2;
    }
  }
  return Run(command, options);
}
