#pragma once
// The record layouts of the ZIP format (PKWARE's APPNOTE), shared by the reader and the
// writer: signatures, fixed sizes, and little-endian access that checks every length.
#include <cstdint>
#include <string>
#include <string_view>

namespace voq::zip_records {

inline constexpr uint32_t kLocalSignature = 0x04034b50;
inline constexpr uint32_t kCentralSignature = 0x02014b50;
inline constexpr uint32_t kEndSignature = 0x06054b50;
inline constexpr uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr uint32_t kDescriptorSignature = 0x08074b50;

inline constexpr size_t kLocalSize = 30;
inline constexpr size_t kCentralSize = 46;
inline constexpr size_t kEndSize = 22;
inline constexpr size_t kZip64EndSize = 56;
inline constexpr size_t kZip64LocatorSize = 20;
inline constexpr size_t kMaxComment = 0xffff;

inline constexpr uint16_t kExtraZip64 = 0x0001;
inline constexpr uint16_t kExtraUnicodePath = 0x7075;  // Info-ZIP's UTF-8 copy of the name

inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagDescriptor = 0x0008;  // CRC and sizes follow the data
inline constexpr uint16_t kFlagUtf8 = 0x0800;
inline constexpr uint16_t kMethodStored = 0;
inline constexpr uint16_t kMethodDeflated = 8;

// Reads little-endian fields in order; a read past the end gives 0 and marks the cursor
// failed, so that a parser checks once after a group of fields.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  uint16_t U16() { return static_cast<uint16_t>(Field(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Field(4)); }
  uint64_t U64() { return Field(8); }
  std::string_view Bytes(size_t n) {
    if (!Has(n)) return Fail();
    std::string_view out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }
  void Skip(size_t n) { Bytes(n); }
  bool Has(size_t n) const { return ok_ && n <= bytes_.size() - pos_; }
  bool Ok() const { return ok_; }
  size_t Position() const { return pos_; }
  size_t Left() const { return bytes_.size() - pos_; }

 private:
  uint64_t Field(size_t n) {
    if (!Has(n)) return Fail(), 0;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t{static_cast<uint8_t>(bytes_[pos_ + i])} << (8 * i);
    pos_ += n;
    return v;
  }
  std::string_view Fail() {
    ok_ = false;
    return {};
  }
  std::string_view bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

inline void PutU16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
inline void PutU32(std::string& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v & 0xffff));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace voq::zip_records
