#pragma once
// The activity log: one line a call, appended to the file (in every call "update.log"), with
// rotation to "OLD" + the name once the log is over 100000 bytes. A line that cannot be
// written is lost silently; the caller never learns of it.
#include <string>
#include <string_view>
#include <vector>

#include "shell/file_names.h"

namespace voq {

void LOGFILE(std::string_view file, const std::vector<std::string>& texts);

}  // namespace voq
