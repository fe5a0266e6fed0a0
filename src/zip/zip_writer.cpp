#include "zip/zip_writer.h"

#include <zlib.h>

#include <limits>

#include "zip/entry_name.h"
#include "zip/zip_records.h"

namespace voq {

using namespace zip_records;

namespace {

constexpr int kLevel = 6;
constexpr uint16_t kVersion = 20;  // 2.0: deflate
// Made on Windows NTFS: Info-ZIP takes names from a FAT host for OEM text even with the
// UTF-8 flag set, and a Unix host would imply file modes.
constexpr uint16_t kMadeBy = (10 << 8) | kVersion;
constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();

std::optional<std::string> Deflate(std::string_view bytes) {
  z_stream z{};
  if (::deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  std::string out(::deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int status = ::deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  ::deflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

// The part that the local header and the central directory share, from "version needed".
void PutCommon(std::string& out, uint16_t flags, DosDateTime stamp, uint32_t crc, uint32_t packed,
               uint32_t size, size_t name_length) {
  PutU16(out, kVersion);
  PutU16(out, flags);
  PutU16(out, kMethodDeflated);
  PutU16(out, stamp.time);
  PutU16(out, stamp.date);
  PutU32(out, crc);
  PutU32(out, packed);
  PutU32(out, size);
  PutU16(out, static_cast<uint16_t>(name_length));
  PutU16(out, 0);  // extra field
}

}  // namespace

bool ZipWriter::Put(std::string_view bytes) {
  if (failed_ || !sink_.Write(bytes)) return failed_ = true, false;
  written_ += bytes.size();
  return true;
}

bool ZipWriter::Add(std::string_view name, std::string_view bytes, DosDateTime stamp) {
  if (failed_) return false;
  Record r;
  r.name = IsAscii(name) ? std::string(name) : Utf8FromCp1250(name);
  r.flags = IsAscii(name) ? 0 : kFlagUtf8;
  auto packed = Deflate(bytes);
  if (!packed || bytes.size() >= kMax32 || packed->size() >= kMax32 || written_ >= kMax32 ||
      r.name.size() > 0xffff || records_.size() >= 0xffff) {
    return failed_ = true, false;
  }
  r.stamp = stamp;
  r.crc32 = static_cast<uint32_t>(
      ::crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  r.compressed_size = static_cast<uint32_t>(packed->size());
  r.size = static_cast<uint32_t>(bytes.size());
  r.offset = static_cast<uint32_t>(written_);
  std::string header;
  PutU32(header, kLocalSignature);
  PutCommon(header, r.flags, r.stamp, r.crc32, r.compressed_size, r.size, r.name.size());
  header += r.name;
  if (!Put(header) || !Put(*packed)) return false;
  records_.push_back(std::move(r));
  return true;
}

bool ZipWriter::Finish() {
  if (failed_) return false;
  uint64_t start = written_;
  std::string directory;
  for (const Record& r : records_) {
    PutU32(directory, kCentralSignature);
    PutU16(directory, kMadeBy);
    PutCommon(directory, r.flags, r.stamp, r.crc32, r.compressed_size, r.size, r.name.size());
    PutU16(directory, 0);  // comment
    PutU16(directory, 0);  // disk
    PutU16(directory, 0);  // internal attributes
    PutU32(directory, 0);  // external attributes
    PutU32(directory, r.offset);
    directory += r.name;
  }
  if (start + directory.size() >= kMax32) return failed_ = true, false;
  std::string end;
  PutU32(end, kEndSignature);
  PutU32(end, 0);  // this disk, the directory's disk
  PutU16(end, static_cast<uint16_t>(records_.size()));
  PutU16(end, static_cast<uint16_t>(records_.size()));
  PutU32(end, static_cast<uint32_t>(directory.size()));
  PutU32(end, static_cast<uint32_t>(start));
  PutU16(end, 0);  // comment
  return Put(directory) && Put(end);
}

std::optional<std::string> BuildZipArchive(std::span<const ZipInput> inputs) {
  StringSink sink;
  ZipWriter writer(sink);
  for (const ZipInput& in : inputs) {
    if (!writer.Add(in.name, in.bytes, in.stamp)) return std::nullopt;
  }
  if (!writer.Finish()) return std::nullopt;
  return sink.Take();
}

}  // namespace voq
