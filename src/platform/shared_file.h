#pragma once
// An existing file opened for writing at its end, shared for reading and writing with other
// processes while it is open.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/unique_handle.h"

namespace voq {

class SharedAppendFile {
 public:
  static std::optional<SharedAppendFile> Open(std::string_view path);
  // Creates an empty file when none exists; false when it could not be made.
  static bool CreateEmptyIfMissing(std::string_view path);

  std::optional<uint64_t> Size() const;
  bool Append(std::string_view bytes);

 private:
  explicit SharedAppendFile(UniqueFile f) : file_(std::move(f)) {}
  UniqueFile file_;
};

}  // namespace voq
