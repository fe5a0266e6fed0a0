#pragma once
// The fatal-error report: an unexpected fault (a broken argument, a missing window) appends an
// entry to "ErrorLog.htm" in the program's folder, shows a Stop box titled "Program Error"
// with the message and the call stack, and ends the process (exit status 0, as every road).
#include <string>
#include <string_view>

namespace voq {

[[noreturn]] void FatalError(std::string_view message);

// Test processes show the report on their error output instead of a box (nobody would
// answer it). nullptr restores the box.
using FatalErrorShower = void (*)(std::string_view report);
void SetFatalErrorShower(FatalErrorShower shower);

// Routes crashes (unhandled exceptions, std::terminate) to FatalError.
void InstallFatalErrorHandlers();

// The entry written to the report (pure text; the stack as module+offset lines).
std::string FatalErrorEntry(std::string_view when, std::string_view message,
                            std::string_view stack);

}  // namespace voq
