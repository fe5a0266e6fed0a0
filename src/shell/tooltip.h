#pragma once
// The tool-tip notice: a short warning in a small coloured window just below a control.
#include <string_view>

#include "gui/control.h"
#include "gui/geometry.h"

namespace voq {

inline constexpr gui::Color kToolTipYellow{255, 255, 0};

// Shows the notice below `anchor` (a control of a window that is shown) and returns when it
// has closed: after 3 seconds, or at a left click on it. Lines of `cMessage` are separated
// by CR LF; an empty `cTitle` shows no title line. Modal: the other windows are disabled.
void MSGTOOLTIP(gui::Control& anchor, std::string_view cMessage = "", std::string_view cTitle = "",
                gui::Color aColor = kToolTipYellow);

}  // namespace voq
