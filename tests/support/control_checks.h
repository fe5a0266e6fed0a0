#pragma once
// Checks of a control as the screen has it: its window class, its place and size in its
// parent's client area, and its text.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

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

}  // namespace voq::test
