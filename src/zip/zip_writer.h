#pragma once
// Writing ZIP archives: every entry deflated at level 6 under the name it is given, streamed
// through deflate in blocks (its CRC and sizes follow its data in a data descriptor), so no
// entry needs to fit in memory. Names that hold letters beyond ASCII are stored as UTF-8 with
// the UTF-8 flag, which every current reader (ours included) turns back into the same letters.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zip/byte_io.h"
#include "zip/dos_time.h"

namespace voq {

// The largest entry an archive without ZIP64 holds; a caller leaves larger files out.
inline constexpr uint64_t kZipLargestEntry = 0xfffffffe;

class ZipWriter {
 public:
  explicit ZipWriter(ByteSink& sink) : sink_(sink) {}
  // Adds the whole of `source`, read in blocks; false when the entry was not added. A source
  // that fails part-way (a file that shrank or could not be read to its end) leaves no short
  // entry: the sink is cut back to where the entry began and the archive goes on without it.
  // The archive is unusable after a failing sink, a sink that cannot be cut back, or an archive
  // that would need ZIP64 (an entry or the archive of 4 GiB or more, more than 65535 entries).
  bool Add(std::string_view name, const ByteSource& source, DosDateTime stamp);
  bool Add(std::string_view name, std::string_view bytes, DosDateTime stamp);
  // False once the archive cannot be completed.
  bool Usable() const { return !failed_; }
  // Writes the central directory and the end record.
  bool Finish();

 private:
  struct Record {
    std::string name;
    uint16_t flags = 0;
    DosDateTime stamp;
    uint32_t crc32 = 0;
    uint32_t compressed_size = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
  };
  bool Put(std::string_view bytes);
  bool PutDeflated(const ByteSource& source, Record& r);

  ByteSink& sink_;
  uint64_t written_ = 0;
  std::vector<Record> records_;
  bool failed_ = false;
};

struct ZipInput {
  std::string name;
  std::string_view bytes;
  DosDateTime stamp;
};
std::optional<std::string> BuildZipArchive(std::span<const ZipInput> inputs);

}  // namespace voq
