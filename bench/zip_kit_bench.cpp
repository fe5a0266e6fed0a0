// The pure ZIP kit's throughput: reading an entry (inflate and CRC into a sink that keeps
// nothing) and writing one (deflate at level 6), on text of the kind the packages carry.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace {

// Seeded, so every run builds the same text: words from the list, each followed by a line break
// about one time in twelve (a draw divisible by 12) and otherwise by a blank, then cut to exactly
// n bytes.
std::string TableText(size_t n) {
  static const char* kWords[] = {"QENDEF", "racun", "stavka", "iznos", "PDV", "datum", "0.00"};
  std::mt19937 random(1);
  std::string s;
  while (s.size() < n) {
    s += kWords[random() % 7];
    s += random() % 12 ? ' ' : '\n';
  }
  s.resize(n);
  return s;
}

// Each byte is the low 8 bits of one draw from a fixed seed, so the data has no repeats for
// deflate to use.
std::string Incompressible(size_t n) {
  std::mt19937 random(2);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

class Discard final : public voq::ByteSink {
 public:
  bool Write(std::string_view) override { return true; }
};

// The archive and its directory are built once, before the timed loop, so each iteration times
// only the extraction of the first entry.
void ReadEntry(benchmark::State& state, const std::string& data) {
  const voq::ZipInput input{"entry", data, {}};
  std::string archive = *voq::BuildZipArchive({&input, 1});
  voq::SpanSource source(archive);
  auto entries = *voq::ReadZipDirectory(source);
  for (auto _ : state) {
    Discard sink;
    if (voq::ExtractZipEntry(source, entries[0], sink) != voq::ZipEntryResult::kOk) {
      state.SkipWithError("entry not read");
    }
  }
  // Throughput counts the entry's uncompressed bytes, not the archive's size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_ReadTextEntry(benchmark::State& state) { ReadEntry(state, TableText(32 << 20)); }
void BM_ReadIncompressibleEntry(benchmark::State& state) {
  ReadEntry(state, Incompressible(32 << 20));
}

// A fresh sink and writer each iteration, so every pass times one 8 MiB entry written into an
// empty string.
void BM_WriteTextEntry(benchmark::State& state) {
  std::string data = TableText(8 << 20);
  for (auto _ : state) {
    voq::StringSink sink;
    voq::ZipWriter writer(sink);
    writer.Add("entry", data, {});
    writer.Finish();
    benchmark::DoNotOptimize(sink.Bytes().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

BENCHMARK(BM_ReadTextEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIncompressibleEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTextEntry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
