#pragma once
// The names of the windows that several parts of the program address. The main window is
// defined by the top of the program; the subsystems below it reach it and its controls
// ("Grid_1", "Grid_2", "ProgressBar_1", "Label_4", ...) by these names through the GUI kit.
#include <string_view>

namespace voq {

inline constexpr std::string_view kMainWindowName = "Win";
inline constexpr std::string_view kSettingsDialogName = "Win1";
// The package-list window of the update server's package list (its timer "timer_10" is
// switched off while the news window is shown).
inline constexpr std::string_view kPackageListWindowName = "Win_paketi";

}  // namespace voq
