#pragma once
// Plain values the kit's interfaces share: rectangles, colours, font descriptions.
#include <cstdint>
#include <string>

namespace voq::gui {

// Position and size in pixels. For controls: column and row in the window's client area;
// for windows: the outer rectangle in screen coordinates.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

// A font by face and size. An empty face means the kit's default face: the desktop's
// message font (the one message boxes use).
struct FontSpec {
  std::string face;
  double points = 9;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
};

enum class Align { kLeft, kCenter, kRight };

}  // namespace voq::gui
