/*
 * Turns each control's spec into a Win32 window class and style, creates the child window through
 * Control::Create, and keeps the spec so later notifications can be answered from it. The parent
 * window passes WM_COMMAND, WM_DRAWITEM and WM_CTLCOLOR* back to OnCommand, OnDrawItem and
 * OnColor, and every click, Enter or tick handler runs through Raise so the current-event record
 * is set while it runs. The progress bar delays its paints with a timer on its own window, and the
 * timer callback finds the bar again through detail::FindControl. Window timers instead post
 * WM_TIMER to the parent window, whose window procedure calls Tick.
 */
#include "gui/controls.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "gui/gdi.h"
#include "gui/greyed_icon.h"
#include "gui/kit_internal.h"
#include "gui/window.h"
#include "gui/window_text.h"
#include "platform/wide.h"

namespace voq::gui {
namespace {

// Any value other than center or right, including left, gives SS_LEFT.
DWORD AlignStyle(Align align) {
  switch (align) {
    case Align::kCenter:
      return SS_CENTER;
    case Align::kRight:
      return SS_RIGHT;
    default:
      return SS_LEFT;
  }
}

}  // namespace

// Labels ------------------------------------------------------------------------------------

Label::Label(Window& parent, const LabelSpec& spec)
    : Control(parent, spec.name, ControlKind::kLabel), spec_(spec) {
  // The underline goes on a copy, so spec_.font stays as it was given.
  FontSpec font = spec.font;
  if (spec.link) font.underline = true;
  // SS_NOTIFY makes the static control send STN_CLICKED. Without it OnCommand never sees a click
  // and on_click never runs.
  Create(L"STATIC", Wide(spec.text), SS_NOTIFY | AlignStyle(spec.align), 0, spec.at, font,
         spec.font_name);
  if (spec.fit_text) FitText();
}

// DT_CALCRECT starts from an empty rectangle and measures in the label's own font. It widens the
// rectangle to the longest line and honours CR LF, so a two-line text gets two line heights. The
// size is then applied without moving the label or changing its place in the order.
void Label::FitText() {
  std::wstring text = Wide(spec_.text);
  RECT r{0, 0, 0, 0};
  {
    WindowDc dc(hwnd_);
    ScopedSelect font(dc.Get(), reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT);
  }
  ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER);
}

void Label::SetText(std::string_view text) {
  SetWindowText(hwnd_, text);
  // Where labels overlap ("Label_4" and "Label_5"), the text written last shows; an empty
  // label leaves the text of one beneath it alone.
  if (!text.empty()) PlaceAboveLabels();
  // The old text would stay under a label drawn on the window's own background.
  Redraw();
}
std::string Label::Text() const { return WindowText(hwnd_); }

bool Label::OnCommand(WORD code) {
  // Without a handler the notification is reported as unhandled, and the parent may treat it as
  // such.
  if (code != STN_CLICKED || !spec_.on_click) return false;
  Raise(spec_.on_click);
  return true;
}

// A transparent text background painted with the window's own brush lets the label blend into the
// window. A link always gets `color` (blue unless set), even when has_color is false.
HBRUSH Label::OnColor(HDC dc) {
  ::SetBkMode(dc, TRANSPARENT);
  if (spec_.has_color || spec_.link) {
    ::SetTextColor(dc, RGB(spec_.color.red, spec_.color.green, spec_.color.blue));
  }
  return parent_.BackgroundBrush();
}

// Text boxes --------------------------------------------------------------------------------

TextBox::TextBox(Window& parent, const TextBoxSpec& spec)
    : Control(parent, spec.name, ControlKind::kTextBox), spec_(spec) {
  // ES_AUTOHSCROLL lets the text run past the box's width instead of stopping at its right edge.
  DWORD style = WS_TABSTOP | ES_AUTOHSCROLL | (spec.read_only ? ES_READONLY : 0);
  Create(L"EDIT", Wide(spec.value), style, WS_EX_CLIENTEDGE, spec.at, spec.font, spec.font_name);
  // A max_length of zero or less leaves the edit control's default limit in place.
  if (spec.max_length > 0) ::SendMessageW(hwnd_, EM_LIMITTEXT, spec.max_length, 0);
}

void TextBox::SetValue(std::string_view value) { SetWindowText(hwnd_, value); }
std::string TextBox::Value() const { return WindowText(hwnd_); }

// The focus is noted before the handler runs. If the handler released the window or moved the
// focus itself, nothing more happens. Otherwise the focus goes to the next tab stop after this
// box, and if there is none it stays where it is.
void TextBox::RunEnter() {
  HWND focus_before = ::GetFocus();
  if (spec_.on_enter) Raise(spec_.on_enter);
  if (parent_.Released() || ::GetFocus() != focus_before) return;
  if (HWND next = ::GetNextDlgTabItem(parent_.Hwnd(), hwnd_, FALSE)) ::SetFocus(next);
}

// Edit boxes --------------------------------------------------------------------------------

EditBox::EditBox(Window& parent, const EditBoxSpec& spec)
    : Control(parent, spec.name, ControlKind::kEditBox) {
  DWORD style = WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                ES_AUTOHSCROLL | ES_WANTRETURN | (spec.read_only ? ES_READONLY : 0);
  // The window starts empty and gets its value only after the limit is lifted. EM_SETLIMITTEXT
  // with 0 asks for the largest size the control allows.
  Create(L"EDIT", L"", style, WS_EX_CLIENTEDGE, spec.at, spec.font, spec.font_name);
  // A log is larger than the default limit of a multi-line box.
  ::SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
  SetValue(spec.value);
}

void EditBox::SetValue(std::string_view value) { SetWindowText(hwnd_, value); }
std::string EditBox::Value() const { return WindowText(hwnd_); }

// Buttons -----------------------------------------------------------------------------------

Button::Button(Window& parent, const ButtonSpec& spec)
    : Control(parent, spec.name, ControlKind::kButton), spec_(spec) {
  // An icon makes the button owner-drawn and takes precedence over `picture`. The icon is loaded
  // at 32 px when the button is at least 40 high, otherwise at 16 px; for example, height 40 gives
  // 32 and height 39 gives 16.
  DWORD style = WS_TABSTOP;
  if (!spec.icon.empty()) {
    style |= BS_OWNERDRAW;
    icon_.Reset(detail::LoadIconResource(spec.icon, spec.at.height >= 40 ? 32 : 16));
  } else {
    style |= BS_PUSHBUTTON | (spec.flat ? BS_FLAT : 0);
    // BS_MULTILINE is added only when the caption holds CR LF. BS_BITMAP is added only when there
    // is a picture and no caption.
    if (spec.caption.find("\r\n") != std::string::npos) style |= BS_MULTILINE;
    if (!spec.picture.empty() && spec.caption.empty()) style |= BS_BITMAP;
  }
  Create(L"BUTTON", Wide(spec.caption), style, 0, spec.at, spec.font, spec.font_name);
  if (spec.icon.empty() && !spec.picture.empty()) {
    picture_.Reset(detail::LoadBitmapResource(spec.picture));
    ::SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.Get()));
  }
  if (!spec.hint.empty()) {
    // The tooltip window belongs to the parent window, and this button keeps its handle so it can
    // be destroyed.
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 0, 0, 0, 0, parent_.Hwnd(), nullptr, detail::Instance(), nullptr);
    std::wstring hint = Wide(spec.hint);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the button's own handle. TTF_SUBCLASS lets the tooltip watch the
    // button's mouse messages without the window passing them on.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent_.Hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = hint.data();
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// The parent may already have destroyed the tooltip along with itself; IsWindow guards against
// that.
Button::~Button() {
  if (tooltip_ && ::IsWindow(tooltip_)) ::DestroyWindow(tooltip_);
}

// The caption is kept in spec_ as well, because OnDrawItem paints an icon button's caption from
// spec_.caption rather than from the window text.
void Button::SetCaption(std::string_view caption) {
  spec_.caption = std::string(caption);
  SetWindowText(hwnd_, caption);
  ::InvalidateRect(hwnd_, nullptr, TRUE);
}
std::string Button::Caption() const { return WindowText(hwnd_); }

void Button::Click() {
  if (spec_.on_click) Raise(spec_.on_click);
}

// Any BN_CLICKED counts as handled, even when Click finds no handler.
bool Button::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}

namespace {

// The push-button face: in the visual style when one is active, else the classic frame.
// Returns the rectangle that is left for the icon and the caption.
RECT DrawFace(HWND hwnd, HDC dc, RECT r, UINT state) {
  // Disabled takes precedence over pressed, pressed over focused (drawn as the defaulted state),
  // and everything else is normal. For example, a disabled button held down is drawn PBS_DISABLED.
  bool pressed = state & ODS_SELECTED;
  HTHEME theme =
      (::IsThemeActive() && ::IsAppThemed()) ? ::OpenThemeData(hwnd, L"BUTTON") : nullptr;
  if (theme) {
    int part_state = (state & ODS_DISABLED) ? PBS_DISABLED
                     : pressed              ? PBS_PRESSED
                     : (state & ODS_FOCUS)  ? PBS_DEFAULTED
                                            : PBS_NORMAL;
    // A face that is partly transparent, such as one with rounded corners, needs the parent's
    // background painted beneath it first.
    if (::IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, part_state)) {
      ::DrawThemeParentBackground(hwnd, dc, &r);
    }
    ::DrawThemeBackground(theme, dc, BP_PUSHBUTTON, part_state, &r, nullptr);
    RECT content = r;
    ::GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, part_state, &r, &content);
    ::CloseThemeData(theme);
    return content;
  }
  ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  ::InflateRect(&r, -3, -3);
  if (pressed) ::OffsetRect(&r, 1, 1);
  return r;
}

}  // namespace

bool Button::OnDrawItem(DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  RECT content = DrawFace(hwnd_, dc, item->rcItem, item->itemState);
  int height = content.bottom - content.top;
  // The drawn size follows the content height, not the size the icon was loaded at. For example,
  // content 34 px high gives a 32 px icon at y = top + 1, and the text then starts 4 + 32 + 8 = 44
  // px from the content's left edge.
  int icon_size = height >= 32 ? 32 : 16;
  int x = content.left + 4;
  if (icon_) {
    int y = content.top + (height - icon_size) / 2;
    if (item->itemState & ODS_DISABLED) {
      DrawIconGreyed(dc, x, y, icon_.Get());
    } else {
      ::DrawIconEx(dc, x, y, icon_.Get(), icon_size, icon_size, 0, nullptr, DI_NORMAL);
    }
    x += icon_size + 8;
  }
  RECT text = content;
  text.left = x;
  // DrawTextW is called without DT_NOPREFIX, so "&" underlines the access key here too.
  std::wstring caption = Wide(spec_.caption);
  {
    ScopedSelect font(dc, reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(
        dc, ::GetSysColor((item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  // The focus rectangle is drawn only when the button has the focus and keyboard cues are not
  // hidden.
  if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT)) {
    RECT focus = content;
    ::InflateRect(&focus, -1, -1);
    ::DrawFocusRect(dc, &focus);
  }
  // Returning true tells the parent the item was drawn.
  return true;
}

// Pictures ----------------------------------------------------------------------------------

Picture::Picture(Window& parent, const PictureSpec& spec)
    : Control(parent, spec.name, ControlKind::kPicture), spec_(spec) {
  // SS_NOTIFY is what lets the picture report STN_CLICKED to OnCommand.
  Create(L"STATIC", L"", SS_BITMAP | SS_NOTIFY, 0, spec.at, FontSpec{});
  bitmap_.Reset(detail::LoadBitmapResource(spec.bitmap));
  ::SendMessageW(hwnd_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_.Get()));
}

void Picture::Click() {
  if (spec_.on_click) Raise(spec_.on_click);
}

bool Picture::OnCommand(WORD code) {
  if (code != STN_CLICKED || !spec_.on_click) return false;
  Click();
  return true;
}

// Progress bar ------------------------------------------------------------------------------

ProgressBar::ProgressBar(Window& parent, const ProgressBarSpec& spec)
    : Control(parent, spec.name, ControlKind::kProgressBar) {
  // The range is set before the value, so the first value is kept within the spec's range. With
  // last_paint_ still 0, that first value is painted at once.
  Create(PROGRESS_CLASSW, L"", 0, 0, spec.at, FontSpec{});
  SetRange(spec.low, spec.high);
  SetValue(spec.value);
}

namespace {

// The id only has to be unique among the timers of the bar's own window, so it does not meet the
// parent's Timer ids.
constexpr UINT_PTR kPaintTimer = 1;
// A paint of the bar costs a few milliseconds under Wine, as much as a small request to the
// server: at a paint every frame of the screen (60 a second) the bar's paints were a large
// share of an update check's own time. Ten a second still moves smoothly to the eye.
constexpr long long kFrameMicroseconds = 100000;

long long Ticks() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// The frequency is read only once. For example, a frequency of 10,000,000 and a difference of
// 500,000 ticks give 50,000 microseconds.
long long MicrosecondsSince(long long ticks) {
  static const long long frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return (Ticks() - ticks) * 1000000 / frequency;
}

}  // namespace

// Killing the pending timer stops a late callback from reaching a bar that no longer exists.
ProgressBar::~ProgressBar() {
  if (paint_pending_) ::KillTimer(hwnd_, kPaintTimer);
}

// A pending value is painted first, so the bar shows it under the old range before that range
// changes.
void ProgressBar::SetRange(int low, int high) {
  if (paint_pending_) PaintNow();
  ::SendMessageW(hwnd_, PBM_SETRANGE32, low, high);
}

// For example, a value set 30 ms after the last paint gives since = 30,000. The value is stored
// and a timer of (100,000 − 30,000) / 1,000 + 1 = 71 ms is started. Values set before that timer
// fires only replace pending_value_.
void ProgressBar::SetValue(int value) {
  long long since = last_paint_ == 0 ? kFrameMicroseconds : MicrosecondsSince(last_paint_);
  if (paint_pending_ || since < kFrameMicroseconds) {
    // The bar itself clamps PBM_SETPOS to its range, so clamping here makes Value() return what
    // will be shown.
    pending_value_ = std::clamp(value, Low(), High());  // as the bar keeps it
    if (paint_pending_) return;
    paint_pending_ = true;
    ::SetTimer(hwnd_, kPaintTimer, static_cast<UINT>((kFrameMicroseconds - since) / 1000 + 1),
               OnPaintTimer);
    return;
  }
  ::SendMessageW(hwnd_, PBM_SETPOS, value, 0);
  // Each immediate paint restarts the tenth-of-a-second interval.
  last_paint_ = Ticks();
}

void ProgressBar::PaintNow() {
  ::KillTimer(hwnd_, kPaintTimer);
  paint_pending_ = false;
  ::SendMessageW(hwnd_, PBM_SETPOS, pending_value_, 0);
  last_paint_ = Ticks();
}

// If the window no longer maps to a progress bar, the timer is killed so stray ticks stop.
void CALLBACK ProgressBar::OnPaintTimer(HWND hwnd, UINT, UINT_PTR, DWORD) {
  Control* control = detail::FindControl(hwnd);
  if (control && control->Kind() == ControlKind::kProgressBar) {
    static_cast<ProgressBar*>(control)->PaintNow();
  } else {
    ::KillTimer(hwnd, kPaintTimer);
  }
}

int ProgressBar::Value() const {
  return paint_pending_ ? pending_value_
                        : static_cast<int>(::SendMessageW(hwnd_, PBM_GETPOS, 0, 0));
}
// With wParam TRUE, PBM_GETRANGE returns the low limit; with FALSE, the high one.
int ProgressBar::Low() const {
  return static_cast<int>(::SendMessageW(hwnd_, PBM_GETRANGE, TRUE, 0));
}
int ProgressBar::High() const {
  return static_cast<int>(::SendMessageW(hwnd_, PBM_GETRANGE, FALSE, 0));
}

// Timers ------------------------------------------------------------------------------------

Timer::Timer(Window& parent, const TimerSpec& spec, UINT_PTR id)
    : parent_(parent), spec_(spec), id_(id) {
  if (spec.enabled) Enable();
}

// The timer is killed only when it was started and the parent window still exists.
Timer::~Timer() {
  if (enabled_ && ::IsWindow(parent_.Hwnd())) ::KillTimer(parent_.Hwnd(), id_);
}

// An interval below 1 is raised to 1 ms; for example, 0 becomes 1. SetTimer with the same id
// replaces a running timer, so Enable also restarts the count.
void Timer::Enable() {
  ::SetTimer(parent_.Hwnd(), id_, static_cast<UINT>(std::max(spec_.interval_ms, 1)), nullptr);
  enabled_ = true;
}

void Timer::Disable() {
  ::KillTimer(parent_.Hwnd(), id_);
  enabled_ = false;
}

// A disabled timer keeps the new interval and uses it at its next Enable.
void Timer::SetInterval(int interval_ms) {
  spec_.interval_ms = interval_ms;
  if (enabled_) Enable();
}

// The handler is raised as a window event, so the current event has no control.
void Timer::Tick() {
  if (spec_.on_tick) parent_.Raise(spec_.on_tick);
}

}  // namespace voq::gui
