#pragma once
// Reading the executables of a folder whole, each into the same buffer.
#include <cstddef>
#include <memory>
#include <string_view>

namespace voq {

class ScanBuffer {
 public:
  // The bytes of the whole file; an empty view when the file cannot be opened or read or is
  // too large to hold. Valid until the next call.
  std::string_view ReadBytes(std::string_view path);
  // The same without one trailing 0x1A: the whole-file text.
  std::string_view ReadWhole(std::string_view path);

 private:
  std::unique_ptr<char[]> data_;
  size_t capacity_ = 0;
};

}  // namespace voq
