#pragma once
// A top-level window's frame as the system reports it: its style bits, its outer size, and a
// client area smaller than the outer rectangle by exactly the frame those bits give.
#include <gtest/gtest.h>
#include <windows.h>

namespace voq::test {

struct FrameSpec {
  int width = 0;  // outer size; 0: not checked
  int height = 0;
  bool caption = true;  // title bar with the system menu and its close box
  bool minimize_box = false;
  bool sizing = false;  // a sizing border; else fixed size
};

// With `hit_test`, the frame is also asked where a mouse press would land (a message to the
// window, so its thread must be processing messages).
inline void ExpectFrame(HWND h, const FrameSpec& f, bool hit_test = true) {
  LONG_PTR style = ::GetWindowLongPtrW(h, GWL_STYLE);
  LONG_PTR ex_style = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
  EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, f.caption);
  EXPECT_EQ((style & WS_SYSMENU) != 0, f.caption);
  EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, f.minimize_box);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_EQ((style & WS_THICKFRAME) != 0, f.sizing);
  RECT outer, client;
  ::GetWindowRect(h, &outer);
  ::GetClientRect(h, &client);
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  if (f.width) {
    EXPECT_EQ(width, f.width);
  }
  if (f.height) {
    EXPECT_EQ(height, f.height);
  }
  RECT frame{0, 0, 0, 0};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(ex_style));
  int frame_width = frame.right - frame.left, frame_height = frame.bottom - frame.top;
  EXPECT_GT(frame_width, 0);
  if (f.caption) {
    EXPECT_GT(frame_height, ::GetSystemMetrics(SM_CYCAPTION));
  }
  EXPECT_EQ(client.right, width - frame_width);
  EXPECT_EQ(client.bottom, height - frame_height);
  if (!hit_test) return;
  if (f.caption) {
    LPARAM title_bar = MAKELPARAM(outer.left + width / 2, outer.top - frame.top / 2);
    EXPECT_EQ(::SendMessageW(h, WM_NCHITTEST, 0, title_bar), HTCAPTION);
  }
  LPARAM corner = MAKELPARAM(outer.right - 1, outer.bottom - 1);
  EXPECT_EQ(::SendMessageW(h, WM_NCHITTEST, 0, corner), f.sizing ? HTBOTTOMRIGHT : HTBORDER);
}

}  // namespace voq::test
