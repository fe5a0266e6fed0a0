#pragma once
// The process's own environment, which every program it starts inherits.
#include <string_view>

namespace voq {

// Sets the variable to the Windows-1250 text (in UTF-16, as the programs started read it);
// false when the system refuses it.
bool SetEnvironmentText(std::string_view name, std::string_view value);

}  // namespace voq
