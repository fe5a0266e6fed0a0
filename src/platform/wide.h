#pragma once
// The one pair of conversions at the Windows boundary: Windows-1250 bytes <-> UTF-16.
#include <string>
#include <string_view>

#include "common/cp1250.h"

namespace voq {

inline std::wstring Wide(std::string_view text) { return WideFromCp1250(text); }
inline std::string Narrow(std::wstring_view text) { return Cp1250FromWide(text); }

}  // namespace voq
