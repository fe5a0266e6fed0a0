#pragma once
// The base of every control: a child window of a kit window, known by its name.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "gui/geometry.h"

namespace voq::gui {

class Window;

enum class ControlKind { kLabel, kTextBox, kEditBox, kButton, kPicture, kTable, kProgressBar };

using Handler = std::function<void()>;

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  const std::string& Name() const { return name_; }
  ControlKind Kind() const { return kind_; }
  Window& Parent() const { return parent_; }
  HWND Hwnd() const { return hwnd_; }

  void Show();
  void Hide();
  bool Visible() const;
  void Enable();
  void Disable();
  bool Enabled() const;
  void SetFocus();
  bool HasFocus() const;
  void Redraw();
  // Column, row, width and height in the parent's client area.
  Rect Position() const;
  void Move(const Rect& at);

  // Used by the window procedure: messages the parent receives on behalf of this control.
  // Returns true when the control handled the notification.
  virtual bool OnCommand(WORD code);
  virtual bool OnNotify(NMHDR* header, LRESULT* result);
  virtual bool OnDrawItem(DRAWITEMSTRUCT* item);
  // WM_CTLCOLOR*: a brush for the control's background, or nullptr for the system's.
  virtual HBRUSH OnColor(HDC dc);

 protected:
  Control(Window& parent, std::string name, ControlKind kind);
  // Creates the child window; `font` chooses the font (named font when `font_name` is set).
  void Create(const wchar_t* window_class, const std::wstring& text, DWORD style, DWORD ex_style,
              const Rect& at, const FontSpec& font, std::string_view font_name = {});
  // Runs an event handler of this control with the current-event record set.
  void Raise(const Handler& handler);

  Window& parent_;
  std::string name_;
  ControlKind kind_;
  HWND hwnd_ = nullptr;

  // Puts the control just above the labels of its window (beneath every other control).
  void PlaceAboveLabels();
};

// The window and the control whose event is running (both null outside an event; control
// null for a window event such as a hot key or a timer tick).
struct EventSource {
  Window* window = nullptr;
  Control* control = nullptr;
};
EventSource CurrentEvent();

}  // namespace voq::gui
