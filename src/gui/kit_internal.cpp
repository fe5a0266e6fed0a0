/*
 * Keeps the thread's record of the running event, loads icons and bitmaps from the program's own
 * module, and hands out fonts. FontFor returns a named font when there is one; otherwise it looks
 * the spec up in a cache that lasts the whole run and creates the font on the first request only.
 */
#include "gui/kit_internal.h"

#include <cmath>
#include <map>
#include <tuple>

#include "gui/control.h"
#include "gui/fonts.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"

namespace voq::gui {
namespace {

EventSource g_event;

using FontKey = std::tuple<std::wstring, long, bool, bool, bool, bool>;

// Fonts made from a spec live as long as the process: every control of that look shares one.
std::map<FontKey, UniqueFont>& FontCache() {
  static std::map<FontKey, UniqueFont> cache;
  return cache;
}

}  // namespace

EventSource CurrentEvent() { return g_event; }

namespace detail {

EventScope::EventScope(Window* window, Control* control)
    : saved_window(g_event.window), saved_control(g_event.control) {
  // The previous pair was saved above and the destructor puts it back, so an event started inside
  // another event hands the outer event's record back when it ends.
  g_event = {window, control};
}
EventScope::~EventScope() { g_event = {saved_window, saved_control}; }

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

HICON LoadIconResource(std::string_view name, int size) {
  if (name.empty()) return nullptr;
  std::wstring w = Wide(name);
  return static_cast<HICON>(::LoadImageW(Instance(), w.c_str(), IMAGE_ICON, size, size, 0));
}

HBITMAP LoadBitmapResource(std::string_view name) {
  if (name.empty()) return nullptr;
  std::wstring w = Wide(name);
  return static_cast<HBITMAP>(
      ::LoadImageW(Instance(), w.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

HFONT FontFor(const FontSpec& spec, std::string_view name) {
  if (HFONT named = NamedFontHandle(name)) return named;
  // Points are stored in hundredths, rounded: 9 and 9.001 both key as 900 and share a font, while
  // 9.01 keys as 901 and gets its own font.
  FontKey key{Wide(spec.face), std::lround(spec.points * 100),
              spec.bold,       spec.italic,
              spec.underline,  spec.strikeout};
  auto& cache = FontCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second.Get();
  return cache.emplace(key, UniqueFont(CreateFontFromSpec(spec))).first->second.Get();
}

HFONT DefaultFont() { return FontFor(FontSpec{}); }

}  // namespace detail
}  // namespace voq::gui
