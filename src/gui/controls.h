#pragma once
// The kit's simple controls: labels, text and edit boxes, buttons, pictures, progress bar,
// and window timers.
#include <string>
#include <string_view>

#include "gui/control.h"
#include "gui/geometry.h"
#include "platform/unique_handle.h"

namespace voq::gui {

struct LabelSpec {
  std::string name;
  Rect at;
  std::string text;  // CR LF starts a new line
  FontSpec font;
  std::string font_name;  // a named font (DefineFont) instead of `font`
  Align align = Align::kLeft;
  // The label takes the size of its text in its font; `at` gives only its place.
  bool fit_text = false;
  bool link = false;       // hyperlink look: hand cursor, underlined, `color` text
  bool has_color = false;  // draw the text in `color`
  Color color{0, 0, 255};
  Handler on_click;
};

class Label : public Control {
 public:
  Label(Window& parent, const LabelSpec& spec);
  void SetText(std::string_view text);
  std::string Text() const;
  bool IsLink() const { return spec_.link; }
  bool OnCommand(WORD code) override;
  HBRUSH OnColor(HDC dc) override;

 private:
  void FitText();
  LabelSpec spec_;
};

struct TextBoxSpec {
  std::string name;
  Rect at;
  std::string value;
  FontSpec font;
  std::string font_name;
  int max_length = 0;  // 0: no limit
  bool read_only = false;
  // Enter in the box runs this and then, unless it moved the focus, goes on as Tab does.
  Handler on_enter;
};

class TextBox : public Control {
 public:
  TextBox(Window& parent, const TextBoxSpec& spec);
  void SetValue(std::string_view value);
  std::string Value() const;
  void RunEnter();  // the Enter rule; called by the kit's key handling

 private:
  TextBoxSpec spec_;
};

struct EditBoxSpec {
  std::string name;
  Rect at;
  std::string value;
  FontSpec font;
  std::string font_name;
  bool read_only = false;
  // The box keeps the margins it has at its definition to the right and bottom edges of the
  // window's client area as the window is sized: its text follows a sizable window.
  bool follows_window = false;
};

// A multi-line edit box with both scroll bars and a sunken edge.
class EditBox : public Control {
 public:
  EditBox(Window& parent, const EditBoxSpec& spec);
  void SetValue(std::string_view value);
  std::string Value() const;
};

struct ButtonSpec {
  std::string name;
  Rect at;
  std::string caption;  // "&" marks the access key; CR LF splits lines
  FontSpec font;
  std::string font_name;
  // Owner-drawn face: the icon resource at the left, the caption (bold when the font is) to
  // its right, the face in the visual style when one is active.
  std::string icon;
  // Bitmap resource shown on a standard push button (with or without a caption).
  std::string picture;
  std::string hint;  // hover hint (tool tip)
  bool flat = false;
  Handler on_click;
};

class Button : public Control {
 public:
  Button(Window& parent, const ButtonSpec& spec);
  ~Button() override;
  void SetCaption(std::string_view caption);
  std::string Caption() const;
  void Click();  // as if pressed: runs the click handler
  bool OnCommand(WORD code) override;
  bool OnDrawItem(DRAWITEMSTRUCT* item) override;

 private:
  ButtonSpec spec_;
  UniqueIcon icon_;
  UniqueBitmap picture_;
  HWND tooltip_ = nullptr;
};

struct PictureSpec {
  std::string name;
  Rect at;
  std::string bitmap;  // bitmap resource, shown at its own size
  Handler on_click;
};

class Picture : public Control {
 public:
  Picture(Window& parent, const PictureSpec& spec);
  void Click();
  bool OnCommand(WORD code) override;

 private:
  PictureSpec spec_;
  UniqueBitmap bitmap_;
};

struct ProgressBarSpec {
  std::string name;
  Rect at;
  int low = 0;
  int high = 100;
  int value = 0;
};

// The bar paints itself at once at every new value, a millisecond or more under Wine, so it
// paints at most ten times a second: values that follow each other faster are set without
// painting, and the bar shows the last of them when its tenth of a second is over, at the
// next point where pending messages are processed. Value() is always the last value set.
class ProgressBar : public Control {
 public:
  ProgressBar(Window& parent, const ProgressBarSpec& spec);
  ~ProgressBar() override;
  void SetRange(int low, int high);
  void SetValue(int value);
  int Value() const;
  int Low() const;
  int High() const;

 private:
  void PaintNow();
  static void CALLBACK OnPaintTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
  long long last_paint_ = 0;  // performance-counter ticks; 0 before the first paint
  bool paint_pending_ = false;
  int pending_value_ = 0;  // the value to show when the interval is over
};

struct TimerSpec {
  std::string name;
  int interval_ms = 1000;
  bool enabled = true;
  Handler on_tick;
};

// A window timer: ticks through the message loop while enabled and the window exists.
class Timer {
 public:
  Timer(Window& parent, const TimerSpec& spec, UINT_PTR id);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();
  const std::string& Name() const { return spec_.name; }
  void Enable();
  void Disable();
  bool Enabled() const { return enabled_; }
  void SetInterval(int interval_ms);
  int Interval() const { return spec_.interval_ms; }
  void Tick();  // runs the tick handler (the window procedure calls it)
  UINT_PTR Id() const { return id_; }

 private:
  Window& parent_;
  TimerSpec spec_;
  UINT_PTR id_;
  bool enabled_ = false;
};

}  // namespace voq::gui
