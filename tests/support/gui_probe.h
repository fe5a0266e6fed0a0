#pragma once
// Helpers for tests of windows that wait until they are released: a probe that runs a check
// once the named window is shown (from a timer of a hidden window of its own), real key
// presses, a screenshot of a window as a BMP file, and the pixels of a part of the screen.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gui/gdi.h"
#include "gui/gui.h"

namespace voq::test {

// Runs `check` once, inside the message loop, as soon as window `name` exists and is shown.
class WindowProbe {
 public:
  WindowProbe(std::string name, std::function<void(gui::Window&)> check) {
    gui::Window& probe = gui::DefineWindow({.name = "_Probe", .kind = gui::WindowKind::kOwned});
    probe.AddTimer({.name = "t", .interval_ms = 50, .on_tick = [name, check, &probe, this] {
                      if (done_ || !gui::WindowExists(name) || !gui::GetWindow(name).Visible()) {
                        return;
                      }
                      done_ = true;
                      probe.GetTimer("t").Disable();
                      check(gui::GetWindow(name));
                    }});
  }
  bool Done() const { return done_; }

 private:
  bool done_ = false;
};

// A control's place in its parent's client area, read from the window itself.
inline gui::Rect PlaceInParent(HWND control) {
  RECT r;
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The font a control draws with.
inline LOGFONTW FontOf(HWND control) {
  LOGFONTW lf{};
  auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  ::GetObjectW(font, sizeof lf, &lf);
  return lf;
}

// A key press through the system's input, as a user would make it.
inline void PressKey(WORD key, WORD modifier = 0) {
  std::vector<INPUT> in;
  auto add = [&](WORD vk, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  if (modifier) add(modifier, false);
  add(key, false);
  add(key, true);
  if (modifier) add(modifier, true);
  ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// Processes messages until `done` holds or about `ms` milliseconds have passed.
template <typename Pred>
bool PumpUntil(Pred done, int ms = 5000) {
  DWORD end = ::GetTickCount() + ms;
  while (!done() && ::GetTickCount() < end) {
    gui::DoEvents();
    ::Sleep(10);
  }
  return done();
}

// What the screen shows of a rectangle (screen coordinates): its pixels row by row from the
// top, each as 0x00RRGGBB.
inline std::vector<uint32_t> ScreenPixels(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint32_t> pixels;
  if (w <= 0 || h <= 0) return pixels;
  gui::WindowDc screen(nullptr);
  UniqueMemoryDc mem(::CreateCompatibleDC(screen.Get()));
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};  // top-down
  void* bits = nullptr;
  UniqueBitmap dib(::CreateDIBSection(screen.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib) return pixels;
  gui::ScopedSelect selected(mem.Get(), dib.Get());
  ::BitBlt(mem.Get(), 0, 0, w, h, screen.Get(), r.left, r.top, SRCCOPY);
  ::GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  pixels.reserve(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) pixels.push_back(p[i] & 0xFFFFFF);
  return pixels;
}

// What the screen shows at a text control (a label on the window's background): how many of
// its pixels have the dialog face colour, and how many are dark, as its text is. A window whose
// painting never reached the screen shows black there.
struct TextOnFace {
  size_t pixels = 0;
  size_t face = 0;
  size_t dark = 0;
  bool Painted() const { return pixels > 0 && face * 2 > pixels && dark > 0; }
};
inline TextOnFace LookAtTextOnFace(HWND control) {
  RECT r;
  ::GetWindowRect(control, &r);
  COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  uint32_t face_pixel = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  TextOnFace seen;
  for (uint32_t px : ScreenPixels(r)) {
    ++seen.pixels;
    seen.face += px == face_pixel;
    seen.dark += ((px >> 16) & 0xFF) < 0x60 && ((px >> 8) & 0xFF) < 0x60 && (px & 0xFF) < 0x60;
  }
  return seen;
}

// Saves what the screen shows of the window (frame included) as a 24-bit BMP.
inline bool SaveWindowBitmap(HWND hwnd, const std::string& path) {
  RECT r;
  ::GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  gui::WindowDc screen(nullptr);
  UniqueMemoryDc mem(::CreateCompatibleDC(screen.Get()));
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap dib(::CreateDIBSection(screen.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib) return false;
  gui::ScopedSelect selected(mem.Get(), dib.Get());
  ::BitBlt(mem.Get(), 0, 0, w, h, screen.Get(), r.left, r.top, SRCCOPY);
  ::GdiFlush();
  DWORD stride = (w * 3 + 3) & ~3u, size = stride * h;
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                      static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader)};
  bool ok = false;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 &&
         std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
         std::fwrite(bits, 1, size, f) == size;
    std::fclose(f);
  }
  return ok;
}

}  // namespace voq::test
