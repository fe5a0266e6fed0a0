#pragma once
// Copying a file into place without questions or windows, on Windows-1250 paths.
#include <cstdint>
#include <string_view>

namespace voq {

// Copies `source` over `target`, keeping the source's date and time: the bytes go into a
// temporary file beside the target, which then replaces it, so that a target is never left
// half-written and a failed copy leaves an existing target as it was. The target's missing
// folders are made first. Returns the number of bytes copied; 0 when the source cannot be
// read or the target cannot be written (and for an empty source).
uint64_t CopyFileInto(std::string_view source, std::string_view target);

// Makes every missing folder of a path ("a\b\c" makes a, a\b and a\b\c); true when the
// whole path exists afterwards.
bool MakeFolderPath(std::string_view folder);

}  // namespace voq
