/*
 * Reads a ZIP archive from a ByteSource. FindEndRecord locates the end record, and FindDirectory
 * (with ReadZip64Place when a field is full) turns it into the directory's place. ReadZipDirectory
 * parses each central record through ReadCentralEntry and ReadExtras, then refuses archives whose
 * entries overlap. Extraction trusts only central values: DataOffset skips the local header, and
 * CopyStored or Inflate streams fixed-size chunks through CheckedOutput, which bounds the bytes by
 * the entry's size and compares the CRC at the end. Every parse goes through Cursor, which fails
 * softly, so each group of fields is checked once.
 */
#include "zip/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "zip/entry_name.h"
#include "zip/zip_records.h"

namespace voq {

using namespace zip_records;

namespace {

// Reading and inflating move at most this many bytes at a time, so memory stays fixed whatever the
// entry's size.
constexpr size_t kChunk = 256 * 1024;
// The host system is the high byte of "made by"; only for a Unix host does the top half of the
// external attributes hold a file mode.
constexpr uint16_t kMadeByUnix = 3;
// These pick the file-type bits of a Unix mode; a symbolic link and a folder are the two types the
// reader tells apart.
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixLink = 0120000;
constexpr uint32_t kUnixFolder = 0040000;
// The DOS directory attribute, read from the low byte of the external attributes whatever the
// host.
constexpr uint32_t kDosFolder = 0x10;

// Where the central directory lies and how many records it claims; end is the limit it must not
// pass.
struct DirectoryPlace {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t entries = 0;
  uint64_t end = 0;  // where the record after the directory begins
};

// Exactly n bytes at offset, or nothing. The test is written as n > Size - offset so that offset +
// n cannot overflow: offset 10 with n near 2^64 on a 100-byte source fails instead of wrapping.
std::optional<std::string> ReadBytes(const ByteSource& source, uint64_t offset, uint64_t n) {
  if (offset > source.Size() || n > source.Size() - offset) return std::nullopt;
  std::string bytes(static_cast<size_t>(n), '\0');
  if (!source.ReadAt(offset, bytes)) return std::nullopt;
  return bytes;
}

// The end record's position in the archive and its fixed 22 bytes, without the comment.
struct EndRecord {
  uint64_t offset = 0;
  std::string bytes;
};

// The end record is searched back from the end over its own size and the longest comment.
// A record whose comment ends the file is taken first; bytes appended after an archive make
// the second pass take the last record whose comment fits.
std::optional<EndRecord> FindEndRecord(const ByteSource& source) {
  // On a 100-byte file span is 100 and the whole file is searched; on a large file span is 22 +
  // 65535.
  uint64_t size = source.Size();
  uint64_t span = std::min<uint64_t>(size, kEndSize + kMaxComment);
  auto tail = ReadBytes(source, size - span, span);
  // A source shorter than an end record cannot hold one.
  if (!tail || tail->size() < kEndSize) return std::nullopt;
  std::string_view view(*tail);
  for (bool exact : {true, false}) {
    // p runs from the last place a whole record fits down to 0, so the record nearest the end is
    // tried first; the p-- > 0 form stops after 0 without wrapping the unsigned index.
    for (size_t p = view.size() - kEndSize + 1; p-- > 0;) {
      Cursor c(view.substr(p));
      if (c.U32() != kEndSignature) continue;
      // Skips the disk numbers, both counts, the directory's size and its offset (16 bytes) to
      // reach the comment length.
      c.Skip(16);
      size_t comment = c.U16();
      // In the exact pass the comment must fill the rest of the file; in the second pass it need
      // only fit. Ten stray bytes after a record with an empty comment leave Left at 10, so only
      // the second pass accepts it.
      if (exact ? comment != c.Left() : comment > c.Left()) continue;
      return EndRecord{size - span + p, std::string(view.substr(p, kEndSize))};
    }
  }
  return std::nullopt;
}

// The ZIP64 locator sits right before the end record and gives the ZIP64 end record's offset; that
// record's 64-bit count, size and offset replace all three classic values.
bool ReadZip64Place(const ByteSource& source, uint64_t end_offset, DirectoryPlace& place) {
  if (end_offset < kZip64LocatorSize) return false;
  auto locator = ReadBytes(source, end_offset - kZip64LocatorSize, kZip64LocatorSize);
  if (!locator) return false;
  Cursor l(*locator);
  if (l.U32() != kZip64LocatorSignature) return false;
  // Skips the disk number that holds the ZIP64 end record.
  l.Skip(4);
  uint64_t record_offset = l.U64();
  // The ZIP64 end record must lie before its locator.
  if (record_offset > end_offset - kZip64LocatorSize) return false;
  auto record = ReadBytes(source, record_offset, kZip64EndSize);
  if (!record) return false;
  Cursor r(*record);
  if (r.U32() != kZip64EndSignature) return false;
  // Skips the record size, both versions, both disk numbers and this disk's count to reach the
  // total count.
  r.Skip(8 + 2 + 2 + 4 + 4 + 8);
  place.entries = r.U64();
  place.size = r.U64();
  place.offset = r.U64();
  // The directory must end before the ZIP64 end record, not merely before the classic one.
  place.end = record_offset;
  // A failed Cursor yields zeros, so this one Ok check covers all three reads.
  return r.Ok();
}

std::optional<DirectoryPlace> FindDirectory(const ByteSource& source) {
  auto end = FindEndRecord(source);
  if (!end) return std::nullopt;
  Cursor c(end->bytes);
  // Skips the signature, both disk numbers and this disk's count; the total count follows.
  c.Skip(4 + 2 + 2 + 2);
  DirectoryPlace place;
  place.entries = c.U16();
  place.size = c.U32();
  place.offset = c.U32();
  place.end = end->offset;
  // A field of all ones means the real value is in the ZIP64 records, and any one of the three
  // sends the reader there.
  if (place.entries == 0xffff || place.size == 0xffffffff || place.offset == 0xffffffff) {
    if (!ReadZip64Place(source, end->offset, place)) return std::nullopt;
  }
  // The directory must fit between its offset and end, written without addition so nothing wraps.
  if (place.offset > place.end || place.size > place.end - place.offset) return std::nullopt;
  return place;
}

// The ZIP64 extra field holds, in this order, only the values whose 32-bit fields are full.
bool ApplyZip64(std::string_view data, ZipEntry& e, bool wide_size, bool wide_packed,
                bool wide_offset) {
  // When only the offset is full, the field holds a single U64, which goes to local_header_offset;
  // a field too short for what is needed fails Ok.
  Cursor c(data);
  if (wide_size) e.size = c.U64();
  if (wide_packed) e.compressed_size = c.U64();
  if (wide_offset) e.local_header_offset = c.U64();
  return c.Ok();
}

// The field is version byte 1, the CRC-32 of the stored name, then the UTF-8 name. A CRC that
// differs from the raw name's drops the field, so the name it belonged to no longer matches.
std::optional<std::string> UnicodePath(std::string_view data, std::string_view raw_name) {
  Cursor c(data);
  if (c.Bytes(1) != std::string_view("\x01", 1)) return std::nullopt;
  uint32_t name_crc = c.U32();
  if (!c.Ok()) return std::nullopt;
  auto raw = reinterpret_cast<const Bytef*>(raw_name.data());
  if (name_crc != ::crc32(0, raw, static_cast<uInt>(raw_name.size()))) return std::nullopt;
  return std::string(c.Bytes(c.Left()));
}

bool ReadExtras(std::string_view extras, std::string_view raw_name, ZipEntry& e,
                std::optional<std::string>& utf8_name) {
  // Which values the ZIP64 field must supply is decided from the 32-bit fields before any extra is
  // read.
  bool wide_size = e.size == 0xffffffff, wide_packed = e.compressed_size == 0xffffffff;
  bool wide_offset = e.local_header_offset == 0xffffffff;
  bool zip64_needed = wide_size || wide_packed || wide_offset, zip64_seen = false;
  Cursor c(extras);
  while (c.Left() >= 4) {
    uint16_t id = c.U16();
    // A declared length that runs past the extras makes Bytes fail, and the loop stops.
    std::string_view data = c.Bytes(c.U16());
    if (!c.Ok()) break;  // a damaged extra field is ignored, as other readers do
    // Only the first ZIP64 field counts, and only when some value needs it; later ones are
    // ignored.
    if (id == kExtraZip64 && zip64_needed && !zip64_seen) {
      if (!ApplyZip64(data, e, wide_size, wide_packed, wide_offset)) return false;
      zip64_seen = true;
    } else if (id == kExtraUnicodePath && !utf8_name) {
      // When the CRC check fails utf8_name stays empty, so a later Unicode path field is still
      // tried.
      utf8_name = UnicodePath(data, raw_name);
    }
  }
  // An entry with a full 32-bit field but no ZIP64 field is refused, since its true size or offset
  // is unknown.
  return zip64_seen || !zip64_needed;
}

// Leaves the cursor after the record's name, extra field and comment, so records are read back to
// back.
std::optional<ZipEntry> ReadCentralEntry(Cursor& c) {
  ZipEntry e;
  if (c.U32() != kCentralSignature) return std::nullopt;
  e.made_by = c.U16();
  // Skips "version needed".
  c.Skip(2);
  e.flags = c.U16();
  e.method = c.U16();
  e.stamp.time = c.U16();
  e.stamp.date = c.U16();
  e.crc32 = c.U32();
  e.compressed_size = c.U32();
  e.size = c.U32();
  uint16_t name_length = c.U16(), extra_length = c.U16(), comment_length = c.U16();
  // Skips the disk number and the internal attributes.
  c.Skip(2 + 2);
  e.external_attributes = c.U32();
  e.local_header_offset = c.U32();
  std::string_view raw_name = c.Bytes(name_length);
  std::string_view extras = c.Bytes(extra_length);
  c.Skip(comment_length);
  // One check covers every fixed field and all three variable parts.
  if (!c.Ok()) return std::nullopt;
  std::optional<std::string> utf8_name;
  if (!ReadExtras(extras, raw_name, e, utf8_name)) return std::nullopt;
  // The UTF-8 flag overrides the Unicode path field, because the raw name itself is UTF-8 then.
  if (e.flags & kFlagUtf8) utf8_name = std::string(raw_name);
  // Without either, the raw bytes are taken as Windows-1250 as they stand.
  e.name = utf8_name ? Cp1250FromUtf8(*utf8_name) : std::string(raw_name);
  return e;
}

// Where the entry's data begins: after its local header, whose name and extra field may
// differ in length from the central directory's.
std::optional<uint64_t> DataOffset(const ByteSource& archive, const ZipEntry& e) {
  auto header = ReadBytes(archive, e.local_header_offset, kLocalSize);
  if (!header) return std::nullopt;
  Cursor c(*header);
  if (c.U32() != kLocalSignature) return std::nullopt;
  // Skips versions, flags, method, time, date, CRC and both sizes (22 bytes) to the name and extra
  // lengths; 30 plus their sum is the data's start.
  c.Skip(22);
  uint64_t start = e.local_header_offset + kLocalSize + c.U16();
  start += c.U16();
  if (start > archive.Size() || e.compressed_size > archive.Size() - start) return std::nullopt;
  return start;
}

// True when two entries read the same bytes of the archive: from a local header to the end
// of its data, no entry may reach into another's. Archive writers never do this; it is how
// a small package holds many names over one stream and unpacks to far more than it sent.
// An entry whose local header cannot be read yields no bytes and takes no room.
bool EntriesOverlap(const ByteSource& archive, const std::vector<ZipEntry>& entries) {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;  // [local header, end of data)
  ranges.reserve(entries.size());
  for (const ZipEntry& e : entries) {
    if (auto start = DataOffset(archive, e))
      ranges.emplace_back(e.local_header_offset, *start + e.compressed_size);
  }
  // After sorting by start, any overlap shows between neighbours: ranges [0,100) and [50,120) give
  // 50 < 100.
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first < ranges[i - 1].second) return true;
  }
  return false;
}

}  // namespace

// Any one of these marks a folder: a trailing slash or backslash, a Unix folder mode from a Unix
// host, or the DOS directory bit.
bool ZipEntry::IsFolder() const {
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return true;
  if ((made_by >> 8) == kMadeByUnix &&
      ((external_attributes >> 16) & kUnixTypeMask) == kUnixFolder) {
    return true;
  }
  return (external_attributes & kDosFolder) != 0;
}

// Only entries made on a Unix host can count as links here.
bool ZipEntry::IsSymbolicLink() const {
  return (made_by >> 8) == kMadeByUnix &&
         ((external_attributes >> 16) & kUnixTypeMask) == kUnixLink;
}

bool IsPlainZipFile(const ZipEntry& entry) {
  return IsPlainZipName(entry.name) && ZipWritableName(entry.name) && !entry.IsFolder() &&
         !entry.IsSymbolicLink();
}

// Reads the directory in one piece, then takes records until the claimed count or the bytes run
// out.
std::optional<std::vector<ZipEntry>> ReadZipDirectory(const ByteSource& archive) {
  auto place = FindDirectory(archive);
  if (!place) return std::nullopt;
  auto directory = ReadBytes(archive, place->offset, place->size);
  if (!directory) return std::nullopt;
  std::vector<ZipEntry> entries;
  Cursor c(*directory);
  while (c.Left() > 0 && entries.size() < place->entries) {
    auto entry = ReadCentralEntry(c);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  // A count that does not match the directory's records is a damaged archive.
  if (entries.size() != place->entries || c.Left() != 0) return std::nullopt;
  // Overlap is checked last, since it reads every local header.
  if (EntriesOverlap(archive, entries)) return std::nullopt;
  return entries;
}

// A damaged archive and an empty one both give an empty list.
std::vector<std::string> ZipEntryNames(const ByteSource& archive) {
  std::vector<std::string> names;
  if (auto entries = ReadZipDirectory(archive)) {
    for (auto& e : *entries) names.push_back(std::move(e.name));
  }
  return names;
}

namespace {

// Counts and checks what goes to the sink: never more than the entry says it holds.
class CheckedOutput {
 public:
  CheckedOutput(const ZipEntry& e, ByteSink& sink) : entry_(e), sink_(sink) {}
  ZipEntryResult Put(std::string_view bytes) {
    // written_ never passes entry_.size, so the subtraction never wraps. With size 5 and 3
    // written, at most 2 more bytes get in; a chunk of 3 is kCorrupt before anything reaches the
    // sink.
    if (bytes.size() > entry_.size - written_) return ZipEntryResult::kCorrupt;
    written_ += bytes.size();
    // The CRC covers every accepted byte before the sink is asked, so Finish can compare it.
    crc_ = ::crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    // An empty chunk is not passed to the sink, since an inflate round may produce nothing.
    return bytes.empty() || sink_.Write(bytes) ? ZipEntryResult::kOk : ZipEntryResult::kSinkFailed;
  }
  ZipEntryResult Finish() const {
    // Both size and CRC must match. A stream that ends short passes every Put but fails here.
    bool whole = written_ == entry_.size && crc_ == entry_.crc32;
    return whole ? ZipEntryResult::kOk : ZipEntryResult::kCorrupt;
  }

 private:
  const ZipEntry& entry_;
  ByteSink& sink_;
  uint64_t written_ = 0;
  // crc32 with a null buffer gives the starting value.
  uLong crc_ = ::crc32(0, nullptr, 0);
};

ZipEntryResult CopyStored(const ByteSource& archive, uint64_t start, const ZipEntry& e,
                          CheckedOutput& out) {
  // Stored bytes are copied as they are, so both sizes must agree.
  if (e.compressed_size != e.size) return ZipEntryResult::kCorrupt;
  auto buffer = std::make_unique<char[]>(kChunk);
  for (uint64_t done = 0; done < e.size;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, e.size - done));
    if (!archive.ReadAt(start + done, {buffer.get(), n})) return ZipEntryResult::kCorrupt;
    if (auto r = out.Put({buffer.get(), n}); r != ZipEntryResult::kOk) return r;
    done += n;
  }
  return out.Finish();
}

class Inflater {
 public:
  // Negative window bits select raw deflate without the zlib header, which is how ZIP stores
  // deflated data.
  Inflater() { ok_ = ::inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
  // inflateEnd runs only after a successful init, since only then does the stream hold state.
  ~Inflater() {
    if (ok_) ::inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool Ok() const { return ok_; }
  z_stream& Stream() { return z_; }

 private:
  // Zero-filled, so zalloc, zfree and opaque are null and zlib uses its default allocator.
  z_stream z_{};
  bool ok_ = false;
};

ZipEntryResult Inflate(const ByteSource& archive, uint64_t start, const ZipEntry& e,
                       CheckedOutput& out) {
  Inflater inflater;
  if (!inflater.Ok()) return ZipEntryResult::kCorrupt;
  z_stream& z = inflater.Stream();
  auto in = std::make_unique<char[]>(kChunk);
  auto buffer = std::make_unique<char[]>(kChunk);
  uint64_t read = 0;
  // Input is refilled only when inflate has used all of it, and each round gets a fresh output
  // chunk; only Z_STREAM_END ends the loop.
  for (int status = Z_OK; status != Z_STREAM_END;) {
    if (z.avail_in == 0) {
      if (read == e.compressed_size) return ZipEntryResult::kCorrupt;  // the stream is cut
      size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, e.compressed_size - read));
      if (!archive.ReadAt(start + read, {in.get(), n})) return ZipEntryResult::kCorrupt;
      read += n;
      z.next_in = reinterpret_cast<Bytef*>(in.get());
      z.avail_in = static_cast<uInt>(n);
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer.get());
    z.avail_out = static_cast<uInt>(kChunk);
    status = ::inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR only means no progress this round; the next round brings input, or the
    // cut-stream test stops it.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      return ZipEntryResult::kCorrupt;
    }
    size_t produced = kChunk - z.avail_out;
    if (auto r = out.Put({buffer.get(), produced}); r != ZipEntryResult::kOk) return r;
  }
  return out.Finish();
}

}  // namespace

// Encrypted entries and methods other than stored and deflate are refused before any data is read;
// then the data is found through the local header.
ZipEntryResult ExtractZipEntry(const ByteSource& archive, const ZipEntry& entry, ByteSink& sink) {
  if (entry.flags & kFlagEncrypted) return ZipEntryResult::kCorrupt;
  if (entry.method != kMethodStored && entry.method != kMethodDeflated) {
    return ZipEntryResult::kCorrupt;
  }
  auto start = DataOffset(archive, entry);
  if (!start) return ZipEntryResult::kCorrupt;
  CheckedOutput out(entry, sink);
  if (entry.method == kMethodStored) return CopyStored(archive, *start, entry, out);
  // Some writers store an empty file as "deflated" with no data at all.
  if (entry.compressed_size == 0 && entry.size == 0) return out.Finish();
  return Inflate(archive, *start, entry, out);
}

// Collects the entry into a StringSink; any result but kOk, a sink failure included, gives
// nothing.
std::optional<ZipEntryData> ReadZipEntry(const ByteSource& archive, const ZipEntry& entry) {
  StringSink sink;
  if (ExtractZipEntry(archive, entry, sink) != ZipEntryResult::kOk) return std::nullopt;
  return ZipEntryData{sink.Take(), entry.stamp};
}

}  // namespace voq
