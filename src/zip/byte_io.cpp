/*
 * Reads byte ranges from memory, refusing any range that runs past the end.
 */
#include "zip/byte_io.h"

#include <cstring>

namespace voq {

bool SpanSource::ReadAt(uint64_t offset, std::span<char> out) const {
  // The offset is checked first, so the subtraction never wraps.
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

}  // namespace voq
