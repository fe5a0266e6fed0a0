#pragma once
// The text rules of the transfer of a file below "/UPDATE/" (the package list and the files
// it names): the size read from the start of the first answer, and the progress caption.
#include <string>
#include <string_view>

namespace voq {

// The first answer is read only this far, one byte per receive.
inline constexpr size_t kSizeProbeBytes = 800;

// The size a first answer announces: the bytes cut into lines by the line reader, and of
// every line whose first 15 characters are "Content-Length:" the last one gives the number
// in its characters 16 to 35. 0 when there is none.
double AnnouncedSize(std::string_view first_bytes);

// "Preuzimam:" + the file name of `name` (after its last "/") without its extension +
// ".zip " + the whole part of `percent` + " %".
std::string ProgressCaption(std::string_view name, double percent);

}  // namespace voq
