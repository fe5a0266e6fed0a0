#include "gui/greyed_icon.h"

#include <cstdint>
#include <vector>

#include "gui/gdi.h"
#include "platform/unique_handle.h"

namespace voq::gui {
namespace {

// A square of 32-bit BGRA pixels, top row first.
BITMAPINFO SquareOfPixels(int size) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return bi;
}

// The pixels of a square bitmap.
std::vector<std::uint32_t> Pixels(HDC dc, HBITMAP bitmap, int size) {
  std::vector<std::uint32_t> out(static_cast<size_t>(size) * size);
  BITMAPINFO bi = SquareOfPixels(size);
  if (!bitmap || !::GetDIBits(dc, bitmap, 0, size, out.data(), &bi, DIB_RGB_COLORS)) out.clear();
  return out;
}

}  // namespace

// The system's own disabled-state drawing (DrawState with DSS_DISABLED) fills the whole
// square under Wine; this blends a pale grey copy of the icon, pixel by pixel, with the face.
void DrawIconGreyed(HDC dc, int x, int y, HICON icon) {
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return;
  UniqueBitmap colour(info.hbmColor), mask(info.hbmMask);
  BITMAP bm{};
  if (!::GetObjectW(colour.Get(), sizeof bm, &bm)) return;
  int size = bm.bmWidth;  // the icon's own size, square
  std::vector<std::uint32_t> image = Pixels(dc, colour.Get(), size);
  std::vector<std::uint32_t> shape = Pixels(dc, mask.Get(), size);
  if (image.empty() || shape.empty()) return;
  bool has_alpha = false;
  for (std::uint32_t p : image) has_alpha = has_alpha || (p >> 24) != 0;

  BITMAPINFO bi = SquareOfPixels(size);
  void* bits = nullptr;
  UniqueBitmap canvas(::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  UniqueMemoryDc memory(::CreateCompatibleDC(dc));
  if (!canvas || !memory) return;
  ScopedSelect selected(memory.Get(), canvas.Get());
  ::BitBlt(memory.Get(), 0, 0, size, size, dc, x, y, SRCCOPY);
  ::GdiFlush();
  auto* face = static_cast<std::uint32_t*>(bits);
  for (size_t i = 0; i < image.size(); ++i) {
    std::uint32_t p = image[i];
    unsigned alpha = has_alpha ? p >> 24 : ((shape[i] & 0xFFFFFF) ? 0 : 255);
    unsigned grey = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
    unsigned pale = 128 + grey / 2;
    alpha /= 2;  // half covering: the face shows through, as a greyed image
    std::uint32_t d = face[i], out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      unsigned under = (d >> shift) & 0xFF;
      out |= ((under * (255 - alpha) + pale * alpha) / 255) << shift;
    }
    face[i] = out;
  }
  ::BitBlt(dc, x, y, size, size, memory.Get(), 0, 0, SRCCOPY);
}

}  // namespace voq::gui
