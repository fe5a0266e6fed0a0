#include "gui/control.h"

#include "gui/kit_internal.h"
#include "gui/window.h"

namespace voq::gui {

Control::Control(Window& parent, std::string name, ControlKind kind)
    : parent_(parent), name_(std::move(name)), kind_(kind) {}

// The child window goes with its parent window; nothing to destroy here.
Control::~Control() = default;

void Control::Create(const wchar_t* window_class, const std::wstring& text, DWORD style,
                     DWORD ex_style, const Rect& at, const FontSpec& font,
                     std::string_view font_name) {
  hwnd_ = ::CreateWindowExW(
      ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
      at.left, at.top, at.width, at.height, parent_.Hwnd(), nullptr, detail::Instance(), nullptr);
  PlaceAboveLabels();
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(detail::FontFor(font, font_name)),
                 FALSE);
}

// A new child comes last in its window's order. Labels are kept beneath every other control,
// so that a box or a button whose place overlaps a label's is drawn whole over it (each child
// is clipped by the siblings above it); a later label lies above an earlier one, and a label
// given a text comes above the other labels. The other controls keep the order of their
// definition among themselves, which is the Tab order.
void Control::PlaceAboveLabels() {
  HWND top_label = nullptr;
  for (HWND h = ::GetWindow(parent_.Hwnd(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    Control* c = parent_.FindControlByHwnd(h);
    if (c && c->Kind() == ControlKind::kLabel) {
      top_label = h;
      break;
    }
  }
  if (!top_label || top_label == hwnd_) return;
  HWND above = ::GetWindow(top_label, GW_HWNDPREV);
  ::SetWindowPos(hwnd_, above ? above : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void Control::Raise(const Handler& handler) { parent_.Raise(handler, this); }

void Control::Show() { ::ShowWindow(hwnd_, SW_SHOW); }
// A control that goes while it has the focus leaves the choice of the next one to its window.
void Control::Hide() {
  bool focused = HasFocus();
  ::ShowWindow(hwnd_, SW_HIDE);
  if (focused) parent_.FocusLost(*this);
}
// The control's own visibility, whether or not its window is shown at the moment.
bool Control::Visible() const { return (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
void Control::Enable() { ::EnableWindow(hwnd_, TRUE); }
void Control::Disable() {
  bool focused = HasFocus();
  ::EnableWindow(hwnd_, FALSE);
  if (focused) parent_.FocusLost(*this);
}
bool Control::Enabled() const { return ::IsWindowEnabled(hwnd_) != FALSE; }
void Control::SetFocus() {
  parent_.NoteFocus(*this);
  ::SetFocus(hwnd_);
}
bool Control::HasFocus() const { return ::GetFocus() == hwnd_; }
void Control::Redraw() {
  ::RedrawWindow(hwnd_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
}

Rect Control::Position() const {
  RECT r{};
  ::GetWindowRect(hwnd_, &r);
  ::MapWindowPoints(HWND_DESKTOP, parent_.Hwnd(), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Control::Move(const Rect& at) {
  ::MoveWindow(hwnd_, at.left, at.top, at.width, at.height, TRUE);
}

bool Control::OnCommand(WORD) { return false; }
bool Control::OnNotify(NMHDR*, LRESULT*) { return false; }
bool Control::OnDrawItem(DRAWITEMSTRUCT*) { return false; }
HBRUSH Control::OnColor(HDC) { return nullptr; }

}  // namespace voq::gui
