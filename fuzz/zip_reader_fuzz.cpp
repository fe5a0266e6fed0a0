// The ZIP reader over arbitrary bytes: the directory, every entry's data and every entry's
// name checks; nothing may read out of bounds, and an entry read as whole must match its CRC.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zip/entry_name.h"
#include "zip/zip_reader.h"

// The fuzz build compiles the libraries without coverage and sanitizers, so the kit's sources
// are compiled here, into the instrumented target; the library's copies are then never linked.
#include "zip/byte_io.cpp"
#include "zip/dos_time.cpp"
#include "zip/entry_name.cpp"
#include "zip/zip_reader.cpp"
#include "zip/zip_writer.cpp"

namespace {

// Counts the bytes and the CRC, keeping nothing.
class CountingSink final : public voq::ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    size_ += bytes.size();
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return true;
  }
  uint64_t size_ = 0;
  uLong crc_ = crc32(0, nullptr, 0);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  voq::SpanSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  auto entries = voq::ReadZipDirectory(source);
  if (!entries) return 0;
  for (const voq::ZipEntry& e : *entries) {
    (void)voq::IsPlainZipFile(e);
    CountingSink sink;
    if (voq::ExtractZipEntry(source, e, sink) == voq::ZipEntryResult::kOk) {
      if (sink.size_ != e.size || sink.crc_ != e.crc32) std::abort();
    } else if (sink.size_ > e.size) {
      std::abort();
    }
  }
  return 0;
}
