#pragma once
// Reading ZIP archives: the central directory is the truth for names, sizes and offsets;
// entries stream through inflate into a sink, so no entry needs to fit in memory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zip/byte_io.h"
#include "zip/dos_time.h"

namespace voq {

struct ZipEntry {
  std::string name;  // Windows-1250, converted from UTF-8 when the entry was stored so
  uint16_t made_by = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  DosDateTime stamp;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t size = 0;
  uint64_t local_header_offset = 0;
  uint32_t external_attributes = 0;

  bool IsFolder() const;
  bool IsSymbolicLink() const;
};

// An entry the installer may take as one file to install: a plain name (entry_name.h) that
// may also be written, and neither a folder nor a symbolic link.
bool IsPlainZipFile(const ZipEntry& entry);

// The entries in archive order; nothing when the bytes are not a readable ZIP archive,
// which includes an archive whose entries share bytes (one entry's local header or data
// lying inside another's): such an archive is neither listed nor extracted.
std::optional<std::vector<ZipEntry>> ReadZipDirectory(const ByteSource& archive);
// The entry names in archive order; empty when the archive is not readable.
std::vector<std::string> ZipEntryNames(const ByteSource& archive);

enum class ZipEntryResult {
  kOk,
  kCorrupt,     // unknown method, encrypted, bad deflate data, wrong size or CRC, out of range
  kSinkFailed,  // the sink refused the bytes
};
// Streams the entry's bytes into the sink. The sink may have received part of the bytes
// before a fault shows (the CRC is known only at the end), so a caller that writes files
// keeps them apart until the result is kOk.
ZipEntryResult ExtractZipEntry(const ByteSource& archive, const ZipEntry& entry, ByteSink& sink);

struct ZipEntryData {
  std::string bytes;
  DosDateTime stamp;
};
// The whole entry in memory; nothing when it is corrupt.
std::optional<ZipEntryData> ReadZipEntry(const ByteSource& archive, const ZipEntry& entry);

}  // namespace voq
