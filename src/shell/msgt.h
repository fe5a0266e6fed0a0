#pragma once
// The message routine of the program: a box of a kind chosen by name, with or without a
// time-out.
#include <string_view>
#include <variant>

namespace voq {

// What a box answered: nothing, a yes/no value, or a number.
using MsgtResult = std::variant<std::monostate, bool, int>;

// A box that closes itself after `nSeconds`, without an owner window. Kinds (any case):
// "RETRYCANCEL", "OKCANCEL", "YESNO", "YESNO_ID" answer the button number (4/2, 1/2, 6/7,
// 6/7), 0 on time-out; "INFO", "STOP", "EXCLAMATION" and every other name (the plain box)
// answer nothing.
MsgtResult MSGT(double nSeconds, std::string_view cMessage = "", std::string_view cTitle = "",
                std::string_view cType = "MSGBOX");

// With a text first the arguments move one place: the text is the message, then the title,
// then the kind (absent: the plain box). A box of the GUI kit without time-out, owned by the
// active window: the question kinds answer true for Retry, OK or Yes; "INFO", "STOP" and
// "EXCLAMATION" answer 1; the plain box 0. `unused` stands where the kind would be.
MsgtResult MSGT(std::string_view cText, std::string_view cMessage = "",
                std::string_view cTitle = "", std::string_view unused = "");

}  // namespace voq
