// The package list read from a table's bytes, natively (ReadPackageListFile): its time and
// the most it has allocated at once ("peak_KiB", the table's own copy included), beside the
// least a reader of the table does: the bytes copied and the live records counted. Tables, as
// bench/package_list_bench.sh makes them: 0 hostile (four fields of no width, records of one
// byte, just under 4 MiB: refused), 1 the bound (10000 such records: read), 2 the widest
// (four fields of 254 bytes, 4124 records: read).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "server/package_list.h"

namespace {

// The bytes the program has allocated now and at most since the last reset; one thread.
size_t allocated = 0;
size_t allocated_peak = 0;

std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

std::string Table(uint8_t width, uint32_t records) {
  const uint32_t record_length = 1 + 4u * width;
  std::string out = "\x03\x7e\x0c\x10" + Le(records, 4) + Le(32 + 4 * 32 + 1, 2) +
                    Le(record_length, 2) + std::string(17, '\0') + "\xC8" + std::string(2, '\0');
  for (const char* name : {"PROGRAM", "VERZIJA", "OPIS", "DATOTEKA"}) {
    std::string n(name);
    n.resize(11, '\0');
    out += n + "C" + std::string(4, '\0') + static_cast<char>(width) + std::string(15, '\0');
  }
  out += '\x0D';
  std::string record = " " + std::string(record_length - 1, 'x');
  for (uint32_t i = 0; i < records; ++i) out += record;
  return out;
}

const std::string& Case(int64_t which) {
  static const std::string tables[] = {Table(0, (4u << 20) - 162), Table(0, 10000),
                                       Table(254, 4124)};
  return tables[which];
}

template <typename Work>
void Measure(benchmark::State& state, Work work) {
  const std::string& bytes = Case(state.range(0));
  size_t most = 0;
  for (auto _ : state) {
    const size_t base = allocated;
    allocated_peak = allocated;
    work(bytes);
    most = std::max(most, allocated_peak - base);
  }
  state.counters["peak_KiB"] = static_cast<double>(most) / 1024;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadPackageListFile(benchmark::State& state) {
  Measure(state, [](const std::string& bytes) {
    auto list = voq::ReadPackageListFile(bytes);
    benchmark::DoNotOptimize(list);
  });
}
BENCHMARK(BM_ReadPackageListFile)->DenseRange(0, 2);

void BM_CopyAndCountRecords(benchmark::State& state) {
  Measure(state, [](const std::string& bytes) {
    std::string copy = bytes;
    const size_t header = static_cast<uint8_t>(copy[8]) | static_cast<uint8_t>(copy[9]) << 8;
    const size_t length = static_cast<uint8_t>(copy[10]) | static_cast<uint8_t>(copy[11]) << 8;
    size_t live = 0;
    for (size_t at = header; at + length <= copy.size(); at += length) live += copy[at] != '*';
    benchmark::DoNotOptimize(live);
  });
}
BENCHMARK(BM_CopyAndCountRecords)->DenseRange(0, 2);

}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  allocated += malloc_usable_size(p);
  allocated_peak = std::max(allocated_peak, allocated);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  allocated -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

BENCHMARK_MAIN();
