#include "shell/timed_box.h"

#include "gui/boxes.h"
#include "platform/wide.h"

namespace voq {
namespace {

// A test presenter, when one is installed, answers instead of the real box.
int ShowTimed(std::string_view message, std::string_view title, UINT style, UINT milliseconds) {
  if (gui::BoxPresenter* p = gui::TestPresenter()) {
    return p
        ->Present({.kind = gui::BoxKind::kMessage,
                   .title = std::string(title),
                   .text = std::string(message),
                   .flags = style,
                   .timeout_seconds = static_cast<int>(milliseconds / 1000)})
        .button;
  }
  return TimedMessageBox(nullptr, message, title, style, milliseconds);
}

}  // namespace

void CALLBACK QuitOnTimer(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(0); }

int TimedMessageBox(HWND owner, std::string_view message, std::string_view title, UINT style,
                    UINT milliseconds) {
  UINT_PTR timer = ::SetTimer(nullptr, 0, milliseconds, QuitOnTimer);
  // The box's own loop dispatches the timer; on the quit message it ends and posts the quit
  // message again for the loop that called it.
  int button = ::MessageBoxW(owner, Wide(message).c_str(), Wide(title).c_str(), style);
  ::KillTimer(nullptr, timer);
  // Taken off the queue here, so that the program's main loop never sees it.
  MSG quit;
  if (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return 0;
  return button;
}

int C_T_MSGRETRYCANCEL(std::string_view m, std::string_view t, UINT ms) {
  return ShowTimed(m, t, 0x1025, ms);
}
int C_T_MSGOKCANCEL(std::string_view m, std::string_view t, UINT ms) {
  return ShowTimed(m, t, 0x1021, ms);
}
int C_T_MSGYESNO(std::string_view m, std::string_view t, UINT ms) {
  return ShowTimed(m, t, 0x1024, ms);
}
int C_T_MSGYESNO_ID(std::string_view m, std::string_view t, UINT ms) {
  return ShowTimed(m, t, 0x1124, ms);
}
void C_T_MSGBOX(std::string_view m, std::string_view t, UINT ms) { ShowTimed(m, t, 0x1000, ms); }
void C_T_MSGINFO(std::string_view m, std::string_view t, UINT ms) { ShowTimed(m, t, 0x1040, ms); }
void C_T_MSGSTOP(std::string_view m, std::string_view t, UINT ms) { ShowTimed(m, t, 0x1010, ms); }
void C_T_MSGEXCLAMATION(std::string_view m, std::string_view t, UINT ms) {
  ShowTimed(m, t, 0x1030, ms);
}

}  // namespace voq
