#pragma once
// An icon drawn as the system shows the image of a disabled control: without its colours,
// lighter, over what is already drawn.
#include <windows.h>

namespace voq::gui {

// At its own size, its top-left corner at x, y.
void DrawIconGreyed(HDC dc, int x, int y, HICON icon);

}  // namespace voq::gui
