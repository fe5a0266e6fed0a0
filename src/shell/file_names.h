#pragma once
// The files of the current folder that several parts of the program share, and the section
// of the settings file. File names compare without regard to case, so this spelling is the
// one written to disk when a file is created.
#include <string_view>

namespace voq {

inline constexpr std::string_view kSettingsFileName = "Update.ini";
inline constexpr std::string_view kSettingsSection = "Main";
inline constexpr std::string_view kVersionListFileName = "Verzije.txt";
inline constexpr std::string_view kLogFileName = "update.log";
inline constexpr std::string_view kCounterFileName = "counter.dat";

}  // namespace voq
