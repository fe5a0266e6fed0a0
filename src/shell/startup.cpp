/*
 * MAIN resets the shared state and logs the start, then leaves at once through IZLAZ, which logs
 * the exit.
 */
#include "shell/startup.h"

#include "shell/globals.h"
#include "shell/log.h"

namespace voq {

int MAIN(const std::string& first_argument) {
  (void)first_argument;
  ResetGlobals();
  LOGFILE(kLogFileName, {"Start programa"});
  IZLAZ();
  return 0;
}

void AUTOUPDATE() {}

void IZLAZ() { LOGFILE(kLogFileName, {"Izlaz iz programa."}); }

void PROVJERI() {}

}  // namespace voq
