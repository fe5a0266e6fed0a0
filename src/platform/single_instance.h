#pragma once
// The single-instance lock: a named mutex whose name is the executable's full path with every
// "\" replaced by "_". Created (or opened) at start without ownership; held until the end.
#include <string>
#include <string_view>

namespace voq {

std::string InstanceMutexName(std::string_view executable_path);
// Creates the lock once; true when a mutex of that name existed already (another instance of
// the same executable path runs).
bool AnotherInstanceRuns();

}  // namespace voq
