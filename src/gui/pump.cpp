#include "gui/pump.h"

#include <windows.h>

#include "gui/controls.h"
#include "gui/kit_internal.h"
#include "gui/window.h"
#include "platform/unique_handle.h"

namespace voq::gui {
namespace detail {

namespace {

// A multi-line edit box that has seen the dialog-key handling closes its parent window on
// Esc. In this program Esc means nothing to an edit box: a window that closes on Esc does so
// through its own hot key, which never reaches the control.
bool IsEscapeForEditBox(const MSG& msg) {
  bool escape = (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE;
  escape = escape || (msg.message == WM_CHAR && msg.wParam == 0x1B);
  if (!escape) return false;
  Control* c = FindControl(msg.hwnd);
  return c && c->Kind() == ControlKind::kEditBox;
}

// The system's own key handling takes Alt pressed and let go with no other key between as
// the user asking for the window menu, and waits in the menu's keyboard mode; a hot key's key
// never reaches it, so the release of Alt after Alt+T would do that. Every loop of the thread
// (the kit's, a message box's, a menu's) takes its messages through this hook, which turns
// that one release into a null message.
bool g_alt_release_ends_chord = false;

struct HookCloser {
  void operator()(HHOOK h) const { ::UnhookWindowsHookEx(h); }
};
using UniqueHook = UniqueHandle<HHOOK, HookCloser, nullptr>;

LRESULT CALLBACK OnGetMessage(int code, WPARAM removed, LPARAM lparam) {
  if (code == HC_ACTION && removed == PM_REMOVE && g_alt_release_ends_chord) {
    auto* msg = reinterpret_cast<MSG*>(lparam);
    if ((msg->message == WM_SYSKEYUP || msg->message == WM_KEYUP) && msg->wParam == VK_MENU) {
      g_alt_release_ends_chord = false;
      msg->message = WM_NULL;
    }
  }
  return ::CallNextHookEx(nullptr, code, removed, lparam);
}

}  // namespace

void NoteAltChord() {
  static UniqueHook hook(
      ::SetWindowsHookExW(WH_GETMESSAGE, OnGetMessage, nullptr, ::GetCurrentThreadId()));
  g_alt_release_ends_chord = true;
}

// Enter on a control: a text box follows the program's rule (its handler, then on as Tab);
// a push button is pressed, as Space presses it. False for the other controls.
bool RunEnter(HWND hwnd) {
  Control* c = FindControl(hwnd);
  if (!c) return false;
  if (c->Kind() == ControlKind::kTextBox) {
    static_cast<TextBox*>(c)->RunEnter();
    return true;
  }
  if (c->Kind() == ControlKind::kButton && c->Visible() && c->Enabled()) {
    static_cast<Button*>(c)->Click();
    return true;
  }
  return false;
}

// The control that has the focus after a key or a mouse message is the one its window gives
// the focus back to later.
void NoteFocusAfterInput(const MSG& msg) {
  bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
               msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN;
  if (!input) return;
  if (Control* c = FindControl(::GetFocus())) c->Parent().NoteFocus(*c);
}

// Enter goes to RunEnter; every other key goes through the dialog-key handling of its
// top-level window, so Tab moves the focus.
void ProcessMessage(MSG& msg) {
  if (IsEscapeForEditBox(msg)) return;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && RunEnter(msg.hwnd)) {
    NoteFocusAfterInput(msg);
    ReapReleasedWindows();
    return;
  }
  HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  bool dialog_key = false;
  if (root && FindWindowByHwnd(root) && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
    dialog_key = ::IsDialogMessageW(root, &msg) != FALSE;
  }
  if (!dialog_key) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  NoteFocusAfterInput(msg);
  ReapReleasedWindows();
}

}  // namespace detail

void DoEvents() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    detail::ProcessMessage(msg);
  }
}

}  // namespace voq::gui
