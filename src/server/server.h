#pragma once
// The update-server exchange: the named routines the rest of the program calls.
#include <string>
#include <string_view>

namespace voq {

// The update check (lCheck true) or the report-only run (false).
void POSALJIVER(bool lCheck = true);
// The preparation request; lSilent skips its own questions and boxes.
void YEBUPDATE(bool lSilent = false);

}  // namespace voq
