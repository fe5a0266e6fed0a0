/*
 * Reads the local wall-clock time, to the second, into a DateTime.
 */
#include "platform/clock.h"

#include <windows.h>

namespace voq {

DateTime LocalNow() {
  SYSTEMTIME st{};
  ::GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

}  // namespace voq
