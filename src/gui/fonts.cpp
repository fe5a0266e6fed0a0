/*
 * Keeps one process-wide list of named fonts, built from FontSpec values and looked up by name
 * without regard to case. Fonts are also created for controls from a spec, text is measured in a
 * named or spec font, and the screen size and work area are read. DefineFont replaces any font of
 * the same name. NamedFontHandle returns the handle the list still owns, so it stays valid only
 * until that name is released or redefined.
 */
#include "gui/fonts.h"

#include <windows.h>

#include <cmath>
#include <vector>

#include "common/text.h"
#include "gui/gdi.h"
#include "gui/kit_internal.h"
#include "platform/wide.h"

namespace voq::gui {
namespace {

struct NamedFont {
  std::string name;
  UniqueFont font;
};

std::vector<NamedFont>& NamedFonts() {
  static std::vector<NamedFont> fonts;
  return fonts;
}

}  // namespace

namespace detail {
HFONT CreateFontFromSpec(const FontSpec& spec) {
  std::wstring face = Wide(spec.face.empty() ? DefaultFontFace() : spec.face);
  int dpi = ::GetDeviceCaps(WindowDc(nullptr).Get(), LOGPIXELSY);
  LOGFONTW lf{};
  // Points become pixels at the screen's vertical DPI; for example, 9 pt at 96 dpi gives 9 × 96 /
  // 72 = 12, stored as −12. The negative height requests the character height rather than the cell
  // height.
  lf.lfHeight = -static_cast<int>(std::lround(spec.points * dpi / 72.0));
  lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = spec.italic;
  lf.lfUnderline = spec.underline;
  lf.lfStrikeOut = spec.strikeout;
  lf.lfCharSet = DEFAULT_CHARSET;
  // The face is cut to LF_FACESIZE − 1 characters, so the zero-filled array keeps its terminator.
  face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
  face.copy(lf.lfFaceName, face.size());
  return ::CreateFontIndirectW(&lf);
}
}  // namespace detail

namespace {

int MeasureWith(std::string_view text, HFONT font) {
  WindowDc dc(::GetActiveWindow());
  ScopedSelect selected(dc.Get(), font);
  std::wstring w = Wide(text);
  SIZE size{};
  ::GetTextExtentPoint32W(dc.Get(), w.c_str(), static_cast<int>(w.size()), &size);
  return size.cx;
}

}  // namespace

void DefineFont(std::string_view name, const FontSpec& spec) {
  // Releasing first keeps at most one entry per name, whatever its case.
  ReleaseFont(name);
  NamedFonts().push_back({std::string(name), UniqueFont(detail::CreateFontFromSpec(spec))});
}

void ReleaseFont(std::string_view name) {
  auto& fonts = NamedFonts();
  for (auto it = fonts.begin(); it != fonts.end(); ++it) {
    if (EqualsNoCase(it->name, name)) {
      // Erasing the entry destroys its UniqueFont along with it.
      fonts.erase(it);
      return;
    }
  }
}

bool FontExists(std::string_view name) { return detail::NamedFontHandle(name) != nullptr; }

std::string DefaultFontFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
      metrics.lfMessageFont.lfFaceName[0]) {
    return Narrow(metrics.lfMessageFont.lfFaceName);
  }
  // This face is used when the system reports no message font.
  return "MS Sans Serif";
}

int TextWidth(std::string_view text, std::string_view font_name) {
  HFONT font = detail::NamedFontHandle(font_name);
  // An empty or unknown name measures with the kit's default font.
  return MeasureWith(text, font ? font : detail::DefaultFont());
}

int TextWidth(std::string_view text, const FontSpec& spec) {
  return MeasureWith(text, detail::FontFor(spec));
}

int ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

Rect WorkArea() {
  RECT r{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

namespace detail {

HFONT NamedFontHandle(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const auto& f : NamedFonts()) {
    if (EqualsNoCase(f.name, name)) return f.font.Get();
  }
  return nullptr;
}

}  // namespace detail
}  // namespace voq::gui
