#include "inventory/scan_file.h"

#include <cstdint>
#include <new>

#include "common/whole_file_text.h"
#include "platform/file.h"

namespace voq {

std::string_view ScanBuffer::ReadBytes(std::string_view path) {
  std::optional<File> file = File::OpenForReading(path);
  std::optional<uint64_t> size = file ? file->Size() : std::nullopt;
  if (!size) return {};
  if (*size > capacity_) {
    data_.reset();
    capacity_ = 0;
    // A file too large for memory reads as an unreadable one instead of ending the program.
    if (*size > SIZE_MAX) return {};
    data_.reset(new (std::nothrow) char[static_cast<size_t>(*size)]);
    if (!data_) return {};
    capacity_ = static_cast<size_t>(*size);
  }
  std::optional<size_t> got = file->ReadInto({data_.get(), static_cast<size_t>(*size)});
  if (!got) return {};
  return std::string_view(data_.get(), *got);
}
std::string_view ScanBuffer::ReadWhole(std::string_view path) {
  std::string_view whole = ReadBytes(path);
  if (!whole.empty() && whole.back() == kEndOfText) whole.remove_suffix(1);
  return whole;
}

}  // namespace voq
