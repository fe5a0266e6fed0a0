#include "inventory/scan_file.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>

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

TextStamp ReadTextStamp(std::string_view path, TextStampReader& reader,
                        const std::function<void()>& pending,
                        std::chrono::milliseconds between_blocks) {
  using Clock = std::chrono::steady_clock;
  pending();
  Clock::time_point answered = Clock::now();
  reader.Restart();
  std::optional<File> file = File::OpenForReading(path);
  // The bytes the file holds when it is opened, as a whole reading takes them: bytes that
  // another program adds meanwhile are not followed.
  std::optional<uint64_t> size = file ? file->Size() : std::nullopt;
  bool read = size.has_value();
  uint64_t left = size.value_or(0);
  while (read && left > 0 && !reader.Decided()) {
    std::span<char> space = reader.Space();
    space = space.first(static_cast<size_t>(std::min<uint64_t>(space.size(), left)));
    std::optional<size_t> got = file->ReadInto(space);
    if (!got) read = false;
    if (!got || *got == 0) break;
    reader.Take(*got);
    left -= *got;
    // A short block is the file's end.
    if (*got < space.size() || left == 0 || reader.Decided()) break;
    if (Clock::now() - answered >= between_blocks) {
      pending();
      answered = Clock::now();
    }
  }
  pending();
  pending();
  if (!read) return TextStamp{};
  return reader.Stamp().value_or(TextStamp{});
}

}  // namespace voq
