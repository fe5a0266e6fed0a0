#include "gui/pump.h"

#include <windows.h>

#include "gui/controls.h"
#include "gui/kit_internal.h"
#include "gui/window.h"

namespace voq::gui {
namespace detail {

// Enter in a text box follows the program's rule (its handler, then on as Tab); every other
// key goes through the dialog-key handling of its top-level window, so Tab moves the focus.
void ProcessMessage(MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
    if (Control* c = FindControl(msg.hwnd); c && c->Kind() == ControlKind::kTextBox) {
      static_cast<TextBox*>(c)->RunEnter();
      ReapReleasedWindows();
      return;
    }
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
