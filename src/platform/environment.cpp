/*
 * Sets a variable in the process environment, converting the name and value to UTF-16 first.
 */
#include "platform/environment.h"

#include <windows.h>

#include "platform/wide.h"

namespace voq {

bool SetEnvironmentText(std::string_view name, std::string_view value) {
  return ::SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str()) != 0;
}

}  // namespace voq
