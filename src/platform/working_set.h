#pragma once
// Asking Windows to release the resident memory of the process (its working set).
#include <functional>
#include <optional>

namespace voq {

// On Windows XP the working-set limits are set to -1 and -1; on Windows Vista and later the
// working set is emptied (K32EmptyWorkingSet of kernel32, or EmptyWorkingSet of psapi where
// kernel32 lacks it). The system's answer: true when it reports success, false when it
// fails, when neither function exists or when the process cannot be opened. Nothing on
// older versions, where no trim is made.
std::optional<bool> TrimWorkingSet();

// Tests: `trim` gives every answer instead of the system (nullptr puts the system back), so
// that what follows a failed trim can be seen where the system's trim always succeeds.
using WorkingSetTrim = std::function<std::optional<bool>()>;
void SetWorkingSetTrimForTests(WorkingSetTrim trim);

}  // namespace voq
