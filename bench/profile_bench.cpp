// The settings loader reads 124 keys and the first start writes 124, each a scan of the
// whole profile text: the cost of one load and one store of a full settings file.
#include <benchmark/benchmark.h>

#include <string>

#include "common/profile.h"
#include "shell/settings_record.h"

namespace {

std::string FullFile() {
  voq::SettingsRecord r = voq::ResetRecord("update.example");
  r.client_number = "1234";
  for (int n = 1; n <= voq::kSlotCount; ++n) {
    r.descriptions[n] = "Program" + std::to_string(n);
    r.folders[n] = "C:\\Programi\\Mapa" + std::to_string(n);
  }
  return voq::StoreRecord("", r);
}

void BM_LoadRecord(benchmark::State& state) {
  std::string text = FullFile();
  for (auto _ : state) benchmark::DoNotOptimize(voq::LoadRecord(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadRecord);

void BM_StoreRecordIntoEmptyFile(benchmark::State& state) {
  voq::SettingsRecord r = voq::ResetRecord("update.example");
  for (auto _ : state) benchmark::DoNotOptimize(voq::StoreRecord("", r));
}
BENCHMARK(BM_StoreRecordIntoEmptyFile);

void BM_ReadLastKeyOfLargeFile(benchmark::State& state) {
  std::string text = "[Main]\r\n";
  for (int i = 0; i < state.range(0); ++i) text += "Key" + std::to_string(i) + "=value\r\n";
  text += "Last=x\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(voq::ProfileValue(text, "Main", "Last"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLastKeyOfLargeFile)->Arg(125)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
