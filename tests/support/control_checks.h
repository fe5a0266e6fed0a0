#pragma once
// Checks of a control as the screen has it: its window class, its place and size in its
// parent's client area, and its text.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "gui/geometry.h"
#include "gui/window_text.h"
#include "platform/wide.h"
#include "support/gui_probe.h"

namespace voq::test {

inline void ExpectControl(HWND control, const wchar_t* window_class, const gui::Rect& at,
                          const std::string& text) {
  wchar_t cls[64] = {};
  ::GetClassNameW(control, cls, 64);
  EXPECT_EQ(_wcsicmp(cls, window_class), 0) << Narrow(cls);
  gui::Rect place = PlaceInParent(control);
  EXPECT_EQ(place.left, at.left);
  EXPECT_EQ(place.top, at.top);
  EXPECT_EQ(place.width, at.width);
  EXPECT_EQ(place.height, at.height);
  EXPECT_EQ(gui::WindowText(control), text);
}

// The order of a window's controls (given in the order of their definition) among their
// siblings: the controls that are not labels keep the order of definition, which is the Tab
// order; every label lies beneath all of them, a later label above an earlier one.
struct OrderedControl {
  HWND hwnd;
  bool label;
};
inline void ExpectControlOrder(const std::vector<OrderedControl>& defined) {
  auto place = [](HWND h) {
    int n = 0;
    for (HWND c = ::GetWindow(::GetParent(h), GW_CHILD); c && c != h;
         c = ::GetWindow(c, GW_HWNDNEXT))
      ++n;
    return n;
  };
  int last_other = -1, last_label = 1 << 30;
  for (const OrderedControl& c : defined) {
    int at = place(c.hwnd);
    if (c.label) {
      EXPECT_LT(at, last_label) << gui::WindowText(c.hwnd);
      last_label = at;
    } else {
      EXPECT_GT(at, last_other) << gui::WindowText(c.hwnd);
      last_other = at;
    }
  }
  for (const OrderedControl& c : defined) {
    if (c.label) {
      EXPECT_GT(place(c.hwnd), last_other) << gui::WindowText(c.hwnd);
    }
  }
}

}  // namespace voq::test
