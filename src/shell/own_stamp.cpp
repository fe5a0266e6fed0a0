#include "shell/own_stamp.h"

// A build may give another version text (the tests build a newer updater so).
#ifndef VOQ_PROGRAM_TEXT
#define VOQ_PROGRAM_TEXT "VOQ update (v2.41)"
#endif

namespace voq {
namespace {

// The stamp bytes as the scan reads them: the program text between the first two program
// markers, then two pairs of sub-version markers with one blank each (empty sub-versions).
// These must be the first occurrences of both marker words in the executable, so no other
// code spells the markers as a literal (the stamp parser builds its search words at run time).
[[gnu::used]] const char kOwnStamp[] = "PRGVERZIJA" VOQ_PROGRAM_TEXT
                                       "PRGVERZIJA\0"
                                       "PODVERZIJA PODVERZIJA\0"
                                       "PODVERZIJA PODVERZIJA";

}  // namespace

std::string OwnProgramText() {
  // Touch the stamp so that no linker drops it from the executable.
  static_assert(sizeof(kOwnStamp) > 0);
  volatile char first = kOwnStamp[0];
  (void)first;
  return VOQ_PROGRAM_TEXT;
}

}  // namespace voq
