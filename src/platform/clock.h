#pragma once
// The local clock.
#include "common/date_text.h"

namespace voq {

DateTime LocalNow();

}  // namespace voq
