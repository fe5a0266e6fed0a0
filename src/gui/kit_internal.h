#pragma once
// Pieces the kit's own files share; not for the rest of the program.
#include <windows.h>

#include <string>
#include <string_view>

#include "gui/geometry.h"

namespace voq::gui {

class Control;
class Window;

namespace detail {

// Posted by a window whose focused control went while no event was running.
inline constexpr UINT kSettleFocusMessage = WM_APP + 2;
// An event (a handler) of the innermost message loop of the thread is running.
bool EventsRunningInLoop();

HINSTANCE Instance();
// Resources by name (the resource compiler keeps names in capitals; lookups ignore case).
HICON LoadIconResource(std::string_view name, int size);
HBITMAP LoadBitmapResource(std::string_view name);
// A font for a control: the named font when `name` is set and known, else one made from
// `spec` (kept for the whole run; equal specs share one font).
HFONT FontFor(const FontSpec& spec, std::string_view name = {});
HFONT DefaultFont();
// A new font (the caller owns it).
HFONT CreateFontFromSpec(const FontSpec& spec);
// A font made by DefineFont, or nullptr.
HFONT NamedFontHandle(std::string_view name);
// The control of any kit window that owns this child window, or nullptr.
Control* FindControl(HWND hwnd);
Window* FindWindowByHwnd(HWND hwnd);
// One message of a kit loop: the Enter rule, dialog keys, dispatch; then frees windows that
// were released and are no longer in use.
void ProcessMessage(MSG& msg);
void ReapReleasedWindows();
// A hot key with Alt has been pressed: the release of Alt that ends it is not a tap of Alt
// alone and opens no window menu, whichever loop of the thread takes it.
void NoteAltChord();
// Enters and leaves an event: the record CurrentEvent() returns.
struct EventScope {
  EventScope(Window* window, Control* control);
  ~EventScope();
  Window* saved_window;
  Control* saved_control;
};

}  // namespace detail
}  // namespace voq::gui
