#pragma once
// Every text a control is given, seen as the WM_SETTEXT messages that reach its window: a
// count-down's captions, each one, however fast the ticks come.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/wide.h"

namespace voq::test {

class CaptionLog {
 public:
  CaptionLog() = default;
  CaptionLog(const CaptionLog&) = delete;
  CaptionLog& operator=(const CaptionLog&) = delete;

  void Watch(HWND control) {
    ::SetWindowSubclass(control, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  const std::vector<std::string>& Captions() const { return captions_; }
  void Clear() { captions_.clear(); }
  // Runs for every new caption, inside the message that set it.
  std::function<void(const std::string&)> on_caption;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR self) {
    if (m == WM_SETTEXT) {
      auto* log = reinterpret_cast<CaptionLog*>(self);
      log->captions_.push_back(Narrow(reinterpret_cast<const wchar_t*>(l)));
      if (log->on_caption) log->on_caption(log->captions_.back());
    }
    return ::DefSubclassProc(h, m, w, l);
  }
  std::vector<std::string> captions_;
};

}  // namespace voq::test
