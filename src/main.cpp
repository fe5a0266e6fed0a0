// The process entry: hands the first command-line argument to the top of the program.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "platform/fatal_error.h"
#include "platform/single_instance.h"
#include "platform/wide.h"
#include "app/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  voq::InstallFatalErrorHandlers();
  // The lock is taken at process start, before anything else runs.
  voq::AnotherInstanceRuns();
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::string first = (argv && argc > 1) ? voq::Narrow(argv[1]) : std::string();
  if (argv) ::LocalFree(argv);
  return voq::MAIN(first);
}
