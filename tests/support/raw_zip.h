#pragma once
// ZIP archives put together record by record, so that a test can make any field lie or store
// an entry in a way our writer never does (without compression, say). Native and Windows
// tests alike use it.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace voq::test {

inline void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
inline void Put64(std::string& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}

inline uint32_t Crc(std::string_view s) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

inline std::string RawDeflate(std::string_view s) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, s.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  z.avail_in = static_cast<uInt>(s.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// One entry as it will be written; the defaults describe a correct deflated entry of `data`.
struct RawEntry {
  std::string name{};
  std::string data{};
  uint16_t method = 8;
  uint16_t flags = 0;
  uint16_t time = 0x6000;  // 12:00:00
  uint16_t date = 0x50a1;  // 2020-05-01
  uint16_t made_by = 20;
  uint32_t external = 0;
  // Overrides; -1 keeps the true value.
  int64_t crc = -1, packed = -1, size = -1, offset_shift = 0;
  std::string stored{};  // the bytes as stored; empty: deflated or copied from `data`
  bool zip64 = false;    // 32-bit sizes and offset full, the true ones in a ZIP64 extra field
};

struct RawOptions {
  int64_t entry_count = -1;  // the end record's count; -1: the true one
  int64_t directory_shift = 0;
  bool zip64_end = false;
  std::string comment{};
};

inline std::string BuildRaw(const std::vector<RawEntry>& entries, const RawOptions& o = {}) {
  std::string out, directory;
  for (const RawEntry& e : entries) {
    std::string stored = !e.stored.empty() ? e.stored : e.method == 8 ? RawDeflate(e.data) : e.data;
    uint32_t crc = e.crc >= 0 ? static_cast<uint32_t>(e.crc) : Crc(e.data);
    uint64_t packed = e.packed >= 0 ? e.packed : stored.size();
    uint64_t size = e.size >= 0 ? e.size : e.data.size();
    uint64_t offset = out.size() + e.offset_shift;
    std::string zip64;
    if (e.zip64) {
      Put16(zip64, 1);
      Put16(zip64, 24);
      Put64(zip64, size);
      Put64(zip64, packed);
      Put64(zip64, offset);
    }
    auto common = [&](std::string& s) {
      Put16(s, 20);
      Put16(s, e.flags);
      Put16(s, e.method);
      Put16(s, e.time);
      Put16(s, e.date);
      Put32(s, crc);
      Put32(s, e.zip64 ? 0xffffffff : static_cast<uint32_t>(packed));
      Put32(s, e.zip64 ? 0xffffffff : static_cast<uint32_t>(size));
      Put16(s, static_cast<uint32_t>(e.name.size()));
    };
    Put32(out, 0x04034b50);
    common(out);
    Put16(out, 0);
    out += e.name;
    out += stored;
    Put32(directory, 0x02014b50);
    Put16(directory, e.made_by);
    common(directory);
    Put16(directory, static_cast<uint32_t>(zip64.size()));
    Put32(directory, 0);  // comment length, disk
    Put16(directory, 0);
    Put32(directory, e.external);
    Put32(directory, e.zip64 ? 0xffffffff : static_cast<uint32_t>(offset));
    directory += e.name;
    directory += zip64;
  }
  uint64_t start = out.size() + o.directory_shift;
  uint64_t count = o.entry_count >= 0 ? o.entry_count : entries.size();
  out += directory;
  if (o.zip64_end) {
    uint64_t record = out.size();
    Put32(out, 0x06064b50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, count);
    Put64(out, count);
    Put64(out, directory.size());
    Put64(out, start);
    Put32(out, 0x07064b50);
    Put32(out, 0);
    Put64(out, record);
    Put32(out, 1);
  }
  Put32(out, 0x06054b50);
  Put32(out, 0);
  Put16(out, o.zip64_end ? 0xffff : static_cast<uint32_t>(count));
  Put16(out, o.zip64_end ? 0xffff : static_cast<uint32_t>(count));
  Put32(out, o.zip64_end ? 0xffffffff : static_cast<uint32_t>(directory.size()));
  Put32(out, o.zip64_end ? 0xffffffff : static_cast<uint32_t>(start));
  Put16(out, static_cast<uint32_t>(o.comment.size()));
  out += o.comment;
  return out;
}

}  // namespace voq::test
