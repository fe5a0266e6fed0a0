#pragma once
// Copying a file into place without questions or windows, on Windows-1250 paths.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace voq {

// What one copy did.
struct CopyOutcome {
  bool copied = false;  // the target now holds the source's bytes (an empty source too)
  uint64_t bytes = 0;
  // Why not, when not copied: the call that failed, its paths and the system's text, as
  // "[MoveFileExW failed][from=...][to=...][error=5 Access is denied.]".
  std::string error;
};

// Copies `source` over `target`, keeping the source's date, time and attributes: the bytes go
// into a temporary file beside the target, which then replaces it, so that a target is never
// left half-written and a failed copy leaves an existing target as it was. The target's
// missing folders are made first. A read-only target is replaced as the shell's copy replaces
// it without asking; a target that cannot be replaced keeps its attributes.
//
// `place` moves the finished copy over the target: true, or false with the system's error
// code set. Windows' own move refuses a read-only target; Wine's, run as root, does not, so
// tests give a move that refuses as Windows' does.
using PlaceFile = bool (*)(std::string_view from, std::string_view to);
CopyOutcome CopyFileReplacing(std::string_view source, std::string_view target,
                              PlaceFile place = MoveReplacing);

// The same, as a byte count: 0 when the copy failed (and for an empty source).
uint64_t CopyFileInto(std::string_view source, std::string_view target);

// Makes every missing folder of a path ("a\b\c" makes a, a\b and a\b\c); true when the
// whole path exists afterwards.
bool MakeFolderPath(std::string_view folder);

}  // namespace voq
