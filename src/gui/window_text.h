#pragma once
// The text of a window or control (its title or caption, an edit box's contents), read whole
// whatever its length, in Windows-1250. Also works on the windows of another process.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/wide.h"

namespace voq::gui {

inline std::string WindowText(HWND hwnd) {
  int n = ::GetWindowTextLengthW(hwnd);
  if (n <= 0) return std::string();
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = ::GetWindowTextW(hwnd, w.data(), n + 1);
  w.resize(static_cast<size_t>(std::max(n, 0)));
  return Narrow(w);
}

inline void SetWindowText(HWND hwnd, std::string_view text) {
  ::SetWindowTextW(hwnd, Wide(text).c_str());
}

}  // namespace voq::gui
