#pragma once
// Windows-1250 <-> UTF-16, with our own table, so that nothing depends on the process's
// ANSI code page.
#include <string>
#include <string_view>

namespace voq {

std::wstring WideFromCp1250(std::string_view bytes);
// Characters that Windows-1250 cannot hold become '?'.
std::string Cp1250FromWide(std::wstring_view wide);

}  // namespace voq
