// The text-stamp parse over a 64 MiB executable image whose stamp stands at its end, beside a
// plain memchr pass over the same bytes (the speed the parse should keep): apart, and side by
// side in one loop (the ratio that scripts/bench.sh reports). The same for the block reader
// that the folder scan uses, fed the image a block at a time as a file's reading would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <span>
#include <string>

#include "inventory/stamp_markers.h"
#include "inventory/text_stamp.h"
#include "inventory/text_stamp_reader.h"

namespace {

constexpr size_t kImageSize = 64u << 20;
constexpr unsigned char kAbsent = 0xFE;  // never in the image: memchr runs to the end

// Random bytes, or text-like bytes (letters, digits and blanks, upper case among them, as in
// the string tables of an executable), with the stamp at the end.
std::string Image(bool text_like) {
  std::mt19937_64 random(42);
  std::string image(kImageSize, '\0');
  const char letters[] = "PAROVEZIJAKLMNST 0123456789 abcdefghijklmnoprstuvz.()";
  for (size_t i = 0; i < image.size(); i += 8) {
    uint64_t r = random();
    for (size_t k = 0; k < 8 && i + k < image.size(); ++k, r >>= 8) {
      unsigned char b = static_cast<unsigned char>(r);
      if (text_like) b = static_cast<unsigned char>(letters[b % (sizeof(letters) - 1)]);
      image[i + k] = static_cast<char>(b == kAbsent ? 0 : b);
    }
  }
  std::string p(voq::MarkerWord(voq::Marker::kProgram));
  std::string d(voq::MarkerWord(voq::Marker::kSubVersion));
  std::string stamp = p + "Alfa (v1.07)" + p + '\0' + d + "-M2" + d + '\0' + d + ".04" + d;
  image.replace(image.size() - stamp.size(), stamp.size(), stamp);
  return image;
}

const std::string& TheImage(bool text_like) {
  static const std::string random_image = Image(false);
  static const std::string text_image = Image(true);
  return text_like ? text_image : random_image;
}

void BM_MemchrPass(benchmark::State& state) {
  const std::string& image = TheImage(state.range(0) != 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(image.data(), kAbsent, image.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

void BM_ParseTextStamp(benchmark::State& state) {
  const std::string& image = TheImage(state.range(0) != 0);
  for (auto _ : state) {
    voq::TextStamp stamp = voq::ParseTextStamp(image);
    benchmark::DoNotOptimize(stamp);
    if (stamp.program != "Alfa (v1.07)-M2.04") state.SkipWithError("wrong stamp");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

// The image as a file read into the reader's block, one block at a time.
voq::TextStamp ReadInBlocks(voq::TextStampReader& reader, const std::string& image) {
  reader.Restart();
  for (size_t at = 0; !reader.Decided();) {
    std::span<char> space = reader.Space();
    size_t got = std::min(space.size(), image.size() - at);
    std::memcpy(space.data(), image.data() + at, got);
    at += got;
    reader.Take(got);
    if (got < space.size()) break;
  }
  return reader.Stamp().value_or(voq::TextStamp{});
}

voq::TextStamp WholeParse(const std::string& image) { return voq::ParseTextStamp(image); }

// The two side by side in every iteration, each first in every other one, so that a change
// of the machine's load during the run (a shared machine's memory bandwidth varies by half)
// reaches both alike: the counter "ratio" is the parse's time over memchr's. Argument 1: the
// whole-file parse (0), or the block reader (1), whose time includes copying each block in as
// a reading does; beside it memchr runs over each block copied in the same way.
void BM_ParseBesideMemchr(benchmark::State& state) {
  const std::string& image = TheImage(state.range(0) != 0);
  const bool blocks = state.range(1) != 0;
  voq::TextStampReader reader;
  std::string block(voq::kStampBlockSize, '\0');
  auto run = [&] { return blocks ? ReadInBlocks(reader, image) : WholeParse(image); };
  auto plain = [&] {
    if (!blocks) return std::memchr(image.data(), kAbsent, image.size());
    const void* found = nullptr;
    for (size_t at = 0; at < image.size() && found == nullptr; at += block.size()) {
      size_t n = std::min(block.size(), image.size() - at);
      std::memcpy(block.data(), image.data() + at, n);
      found = std::memchr(block.data(), kAbsent, n);
    }
    return found;
  };
  using Clock = std::chrono::steady_clock;
  Clock::duration memchr_time{}, parse_time{};
  bool parse_first = false;
  for (auto _ : state) {
    auto memchr_pass = [&] {
      auto start = Clock::now();
      benchmark::DoNotOptimize(plain());
      memchr_time += Clock::now() - start;
    };
    auto parse = [&] {
      auto start = Clock::now();
      voq::TextStamp stamp = run();
      benchmark::DoNotOptimize(stamp);
      parse_time += Clock::now() - start;
      if (stamp.program != "Alfa (v1.07)-M2.04") state.SkipWithError("wrong stamp");
    };
    if (parse_first) parse();
    memchr_pass();
    if (!parse_first) parse();
    parse_first = !parse_first;
  }
  state.counters["ratio"] = static_cast<double>(parse_time.count()) /
                            static_cast<double>(std::max<Clock::rep>(memchr_time.count(), 1));
}

void BM_ReadInBlocks(benchmark::State& state) {
  const std::string& image = TheImage(state.range(0) != 0);
  voq::TextStampReader reader;
  for (auto _ : state) {
    voq::TextStamp stamp = ReadInBlocks(reader, image);
    benchmark::DoNotOptimize(stamp);
    if (stamp.program != "Alfa (v1.07)-M2.04") state.SkipWithError("wrong stamp");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

// For comparison: the two first-marker searches done one after the other with the standard
// library's find.
void BM_TwoPlainFinds(benchmark::State& state) {
  std::string_view image = TheImage(state.range(0) != 0);
  std::string_view p = voq::MarkerWord(voq::Marker::kProgram);
  std::string_view d = voq::MarkerWord(voq::Marker::kSubVersion);
  for (auto _ : state) {
    benchmark::DoNotOptimize(image.find(p));
    benchmark::DoNotOptimize(image.find(d));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

}  // namespace

// Argument 0: random bytes; 1: text-like bytes.
BENCHMARK(BM_MemchrPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTextStamp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Arguments: the bytes as above; the whole-file parse (0) or the block reader (1).
BENCHMARK(BM_ParseBesideMemchr)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoPlainFinds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
