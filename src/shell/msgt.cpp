#include "shell/msgt.h"

#include <windows.h>

#include <string>

#include "common/text.h"
#include "gui/boxes.h"
#include "shell/timed_box.h"

namespace voq {
namespace {

using TimedQuestion = int (*)(std::string_view, std::string_view, UINT);
using TimedNotice = void (*)(std::string_view, std::string_view, UINT);

struct KindRow {
  std::string_view name;
  UINT style;        // the box without time-out
  int true_button;   // question kinds: the button that answers true
  int notice_value;  // notice kinds: the answer without time-out
  TimedQuestion timed_question;
  TimedNotice timed_notice;
};

// In the order they are compared; the last row (no name) is the plain box.
constexpr KindRow kKinds[] = {
    {"RETRYCANCEL", 0x40025, IDRETRY, 0, C_T_MSGRETRYCANCEL, nullptr},
    {"OKCANCEL", 0x40021, IDOK, 0, C_T_MSGOKCANCEL, nullptr},
    {"YESNO", 0x40024, IDYES, 0, C_T_MSGYESNO, nullptr},
    {"YESNO_ID", 0x41124, IDYES, 0, C_T_MSGYESNO_ID, nullptr},
    {"INFO", 0x40040, 0, 1, nullptr, C_T_MSGINFO},
    {"STOP", 0x40010, 0, 1, nullptr, C_T_MSGSTOP},
    {"EXCLAMATION", 0x40030, 0, 1, nullptr, C_T_MSGEXCLAMATION},
    {"", 0x41000, 0, 0, nullptr, C_T_MSGBOX},
};

const KindRow& RowOf(std::string_view kind) {
  std::string upper = Upper(kind);
  for (const KindRow& row : kKinds) {
    if (row.name == upper) return row;
  }
  return kKinds[std::size(kKinds) - 1];
}

std::string Shown(std::string_view message) {
  std::string text(message);
  if (IsEmptyText(text)) text += "Empty string!";
  return text;
}

UINT Milliseconds(double seconds) {
  double ms = seconds * 1000;
  if (!(ms > 0)) return 0;
  return ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<UINT>(ms);
}

}  // namespace

MsgtResult MSGT(double nSeconds, std::string_view cMessage, std::string_view cTitle,
                std::string_view cType) {
  const KindRow& row = RowOf(cType);
  std::string message = Shown(cMessage);
  UINT ms = Milliseconds(nSeconds);
  if (row.timed_question) return row.timed_question(message, cTitle, ms);
  row.timed_notice(message, cTitle, ms);
  return std::monostate{};
}

MsgtResult MSGT(std::string_view cText, std::string_view cMessage, std::string_view cTitle,
                std::string_view) {
  // The text given first is the message; what follows moves one place.
  const KindRow& row = RowOf(cTitle);
  int button = gui::ShowMessageBox(Shown(cText), cMessage, row.style);
  if (row.timed_question) return button == row.true_button;
  return row.notice_value;
}

}  // namespace voq
