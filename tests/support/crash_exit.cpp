// Linked into every Windows test: a crash or a fatal error ends the test process at once with
// a message on its error output, instead of waiting for a debugger or for a box to be answered.
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "platform/fatal_error.h"

namespace {

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "test process crashed: exception 0x%08lX at %p\n",
               info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
  std::fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

void PrintFatalError(std::string_view report) {
  std::fprintf(stderr, "fatal error in test process: %.*s\n", static_cast<int>(report.size()),
               report.data());
  std::fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), 4);
}

const bool kInstalled = [] {
  ::SetUnhandledExceptionFilter(EndOnCrash);
  voq::SetFatalErrorShower(PrintFatalError);
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  return true;
}();

}  // namespace
