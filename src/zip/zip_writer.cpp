/*
 * Writes a ZIP archive into a ByteSink in one pass. Add writes a local header with zero CRC and
 * sizes, PutDeflated streams the source through deflate in blocks while counting the CRC and
 * packed size, and a data descriptor then records them. Each added entry leaves a Record, and
 * Finish turns the Records into the central directory and the end record. Put tracks written_ and
 * sets failed_, so after a sink failure every later call fails. A source failure instead cuts the
 * sink back to where the entry began, and the archive goes on without it.
 */
#include "zip/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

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
// An offset or size at or above this would need ZIP64, which this writer never writes.
constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();

constexpr size_t kBlock = 256 * 1024;

// Owns a raw deflate stream (negative window bits, so no zlib header or trailer) at level 6 with
// memory level 8; deflateEnd runs only if init succeeded.
class Deflater {
 public:
  Deflater() {
    ok_ = ::deflateInit2(&z_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ok_) ::deflateEnd(&z_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  bool Ok() const { return ok_; }
  z_stream& Stream() { return z_; }

 private:
  z_stream z_{};
  bool ok_ = false;
};

// An all-ASCII name is the same in Windows-1250 and UTF-8, so it is stored unchanged and without
// the UTF-8 flag.
bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

// The part that the local header and the central directory share, from "version needed".
void PutCommon(std::string& out, uint16_t flags, DosDateTime stamp, uint32_t crc, uint32_t packed,
               uint32_t size, size_t name_length) {
  // The method written here is deflate in every case, matching PutDeflated.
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

// Once failed_ is set nothing more reaches the sink; written_ counts only bytes the sink took, so
// it is the next entry's offset.
bool ZipWriter::Put(std::string_view bytes) {
  if (failed_ || !sink_.Write(bytes)) return failed_ = true, false;
  written_ += bytes.size();
  return true;
}

// Deflates the source block by block straight into the sink, counting what it writes.
bool ZipWriter::PutDeflated(const ByteSource& source, Record& r) {
  Deflater deflater;
  if (!deflater.Ok()) return false;
  z_stream& z = deflater.Stream();
  auto in = std::make_unique<char[]>(kBlock);
  auto out = std::make_unique<char[]>(kBlock);
  uint64_t size = source.Size(), read = 0, packed = 0;
  uLong crc = ::crc32(0, nullptr, 0);
  for (int status = Z_OK; status != Z_STREAM_END;) {
    // Input is read only when deflate has used the last block; an empty source never reads and
    // goes straight to Z_FINISH.
    if (z.avail_in == 0 && read < size) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, size - read));
      if (!source.ReadAt(read, {in.get(), n})) return false;
      // The CRC is of the uncompressed bytes, counted as they are read.
      crc = ::crc32_z(crc, reinterpret_cast<const Bytef*>(in.get()), n);
      read += n;
      z.next_in = reinterpret_cast<Bytef*>(in.get());
      z.avail_in = static_cast<uInt>(n);
    }
    z.next_out = reinterpret_cast<Bytef*>(out.get());
    z.avail_out = static_cast<uInt>(kBlock);
    // Z_FINISH is asked once every byte is read, and deflate is called until it reports
    // Z_STREAM_END, which may take several rounds of output.
    status = ::deflate(&z, read == size ? Z_FINISH : Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;
    size_t produced = kBlock - z.avail_out;
    packed += produced;
    // packed is checked before writing so the 32-bit descriptor size is never cut. A failed Put
    // here sets failed_, which Add uses to tell sink faults from source faults.
    if (packed >= kMax32 || (produced > 0 && !Put({out.get(), produced}))) return false;
  }
  r.crc32 = static_cast<uint32_t>(crc);
  r.compressed_size = static_cast<uint32_t>(packed);
  // Add refuses sources above kZipLargestEntry, so size fits in 32 bits.
  r.size = static_cast<uint32_t>(size);
  return true;
}

bool ZipWriter::Add(std::string_view name, const ByteSource& source, DosDateTime stamp) {
  if (failed_) return false;
  Record r;
  r.name = IsAscii(name) ? std::string(name) : Utf8FromCp1250(name);
  // The descriptor flag tells readers the CRC and sizes follow the data, since the header is
  // written before they are known.
  r.flags = static_cast<uint16_t>((IsAscii(name) ? 0 : kFlagUtf8) | kFlagDescriptor);
  // written_ below kMax32 keeps this entry's offset in 32 bits; the name must fit its 16-bit
  // length field.
  if (source.Size() > kZipLargestEntry || written_ >= kMax32 || r.name.size() > 0xffff ||
      records_.size() >= 0xffff) {
    return failed_ = true, false;
  }
  r.stamp = stamp;
  const uint64_t start = written_;
  r.offset = static_cast<uint32_t>(start);
  std::string header;
  PutU32(header, kLocalSignature);
  // CRC and sizes are zero in the local header; the descriptor and the central record carry the
  // real values.
  PutCommon(header, r.flags, r.stamp, 0, 0, 0, r.name.size());
  header += r.name;
  if (!Put(header)) return false;
  if (!PutDeflated(source, r)) {
    // The sink took every byte so far: only the source (or the entry's size) failed.
    if (failed_ || !sink_.CutTo(start)) return failed_ = true, false;
    // written_ goes back with the sink, so the next entry starts at the cut.
    written_ = start;
    return false;
  }
  std::string descriptor;
  PutU32(descriptor, kDescriptorSignature);
  PutU32(descriptor, r.crc32);
  PutU32(descriptor, r.compressed_size);
  PutU32(descriptor, r.size);
  if (!Put(descriptor)) return false;
  records_.push_back(std::move(r));
  return true;
}

bool ZipWriter::Add(std::string_view name, std::string_view bytes, DosDateTime stamp) {
  return Add(name, SpanSource(bytes), stamp);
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
  // The end record's 32-bit fields must hold the directory's offset and size.
  if (start + directory.size() >= kMax32) return failed_ = true, false;
  std::string end;
  PutU32(end, kEndSignature);
  PutU32(end, 0);  // this disk, the directory's disk
  // The same count is written for this disk and for the total.
  PutU16(end, static_cast<uint16_t>(records_.size()));
  PutU16(end, static_cast<uint16_t>(records_.size()));
  PutU32(end, static_cast<uint32_t>(directory.size()));
  PutU32(end, static_cast<uint32_t>(start));
  PutU16(end, 0);  // comment
  return Put(directory) && Put(end);
}

// The whole archive is built in memory; any refused input gives nothing rather than an archive
// without it.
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
