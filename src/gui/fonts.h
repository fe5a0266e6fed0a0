#pragma once
// Named fonts, text measurement and the screen's size.
#include <string>
#include <string_view>

#include "gui/geometry.h"

namespace voq::gui {

// Creates (or replaces) the font known by `name` (compared without regard to case).
void DefineFont(std::string_view name, const FontSpec& spec);
// Deletes the named font; controls still using it fall back to the default font.
void ReleaseFont(std::string_view name);
bool FontExists(std::string_view name);

// The face of the default font: the desktop's message font.
std::string DefaultFontFace();

// Width in pixels of `text` (one line) in the named font, measured with the drawing
// context of the active window (the desktop's when none is active). An unknown font name
// measures in the default font at 9 points.
int TextWidth(std::string_view text, std::string_view font_name);
// Same for a font described in place.
int TextWidth(std::string_view text, const FontSpec& spec);

int ScreenWidth();
int ScreenHeight();
// The desktop's work area (the screen less the task bar), screen coordinates.
Rect WorkArea();

}  // namespace voq::gui
