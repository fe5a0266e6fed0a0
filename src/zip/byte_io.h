#pragma once
// Where the ZIP kit reads archives from and writes bytes to: bytes in memory here, files on
// the Windows side (platform/zip_files.h), so that a large archive is read in pieces.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace voq {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Fills `out` from `offset`; false when fewer bytes are there or the read fails.
  virtual bool ReadAt(uint64_t offset, std::span<char> out) const = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
  // Drops everything after the first `size` bytes written, so that writing goes on from
  // there; false when this sink cannot.
  virtual bool CutTo(uint64_t size) {
    (void)size;
    return false;
  }
};

class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<char> out) const override;

 private:
  std::string_view bytes_;
};

class StringSink final : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool CutTo(uint64_t size) override {
    if (size > bytes_.size()) return false;
    bytes_.resize(static_cast<size_t>(size));
    return true;
  }
  const std::string& Bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

}  // namespace voq
