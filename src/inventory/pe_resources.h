#pragma once
// Checking the resource directory of a PE file before the system reads its version resource:
// the system follows the directory's offsets and copies the resource's bytes without looking
// at where they point, so a damaged file must be refused here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace voq {

// Ranges of a file's bytes, read on demand.
class FileRanges {
 public:
  virtual ~FileRanges() = default;
  virtual uint64_t Size() const = 0;
  // The `length` bytes at `offset` into `out`; false when they are not all in the file.
  virtual bool Read(uint64_t offset, size_t length, std::string& out) const = 0;
};

// Ranges of bytes held in memory (tests, fuzzing).
class MemoryRanges : public FileRanges {
 public:
  explicit MemoryRanges(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool Read(uint64_t offset, size_t length, std::string& out) const override;

 private:
  std::string_view bytes_;
};

enum class VersionResourceCheck {
  kNone,       // no executable, or no version resource in it
  kDamaged,    // an offset or a length of the way to the version resource points outside
  kSound,      // a PE file whose version resources all lie inside its sections
  kOldFormat,  // a 16-bit (NE) or LE executable: read by the system from the file itself
};

VersionResourceCheck CheckVersionResource(const FileRanges& file);

}  // namespace voq
