// Where a window's keyboard focus goes, as the dialog manager of the system keeps it in a
// dialog box: never on the bare window while one of its controls can take it, never on a
// hidden or disabled control.
#include <windows.h>

#include "gui/kit_internal.h"
#include "gui/window.h"

namespace voq::gui {
namespace {

// A control that Tab can reach now: a Tab stop, shown and enabled.
bool CanTakeFocus(const Control& c) {
  LONG_PTR style = ::GetWindowLongPtrW(c.Hwnd(), GWL_STYLE);
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool SamePlace(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

}  // namespace

void Window::FocusLost(Control& control) {
  focus_ = &control;
  SettleFocusSoon();
}

void Window::SettleFocusSoon() {
  if (detail::EventsRunningInLoop()) {
    settle_pending_ = true;
  } else {
    ::PostMessageW(hwnd_, detail::kSettleFocusMessage, 0, 0);
  }
}

// The window itself got the focus: the remembered control (the first one, when none is
// remembered) takes it at once; when that control can no longer take it, the choice follows
// the rule of a control that went.
void Window::RestoreFocus() {
  if (!focus_ || CanTakeFocus(*focus_)) {
    if (Control* target = FocusTarget()) {
      focus_ = target;
      ::SetFocus(target->Hwnd());
    }
    return;
  }
  SettleFocusSoon();
}

void Window::SettleFocus() {
  settle_pending_ = false;
  if (released_ || ::GetActiveWindow() != hwnd_ || ::IsIconic(hwnd_)) return;
  if (Control* c = FindByHwnd(::GetFocus())) {
    if (CanTakeFocus(*c)) {
      focus_ = c;
      return;
    }
  }
  if (Control* target = FocusTarget()) target->SetFocus();
}

// The remembered control while it can take the focus; else the control that stands in its
// place now (buttons that take turns in one place); else the next control
// after it in Tab order (the order of definition), or the first one when none is remembered.
Control* Window::FocusTarget() const {
  if (focus_ && CanTakeFocus(*focus_)) return focus_;
  size_t start = 0;
  if (focus_) {
    Rect place = focus_->Position();
    for (const auto& c : controls_) {
      if (CanTakeFocus(*c) && SamePlace(c->Position(), place)) return c.get();
    }
    for (size_t i = 0; i < controls_.size(); ++i) {
      if (controls_[i].get() == focus_) start = i + 1;
    }
  }
  for (size_t n = 0; n < controls_.size(); ++n) {
    Control& c = *controls_[(start + n) % controls_.size()];
    if (CanTakeFocus(c)) return &c;
  }
  return nullptr;
}

}  // namespace voq::gui
