// HLZ decompression speed beside zlib's inflate of the same data.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "system/hlz.h"
#include "tools/lib/hlz_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Data shaped like an area block's parts: texture images (smooth pictures
// with noise and flat runs), map data (vertex records of floats and packed
// words) and placement-like text.
Bytes texture_images() {
  Bytes out;
  // The seed is fixed, so each run builds the same bytes and its sizes and rates can be compared
  // with another run's.
  std::mt19937 rng(1);
  for (int t = 0; t < 8; ++t) {
    const int w = 256, h = 256;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // One 32 x 32 square in five goes without noise, and t shifts the pattern: square (0, 0)
        // is flat in image 0, square (4, 0) in image 1. The colour gradients still run through a
        // flat square.
        const bool flat = ((x / 32 + y / 32 + t) % 5) == 0;
        const int n = flat ? 0 : static_cast<int>(rng() % 9) - 4;
        const int r = std::clamp(static_cast<int>(128 + 100 * std::sin((x + t * 13) * 0.05)) + n, 0, 255);
        // The clamp matters at the edges: y = 255 gives 254, and noise of +4 would make 258, which
        // wraps to 2 in a byte.
        const int g = std::clamp((y * 255) / h + n, 0, 255);
        const int b = std::clamp(((x ^ y) & 0x3f) * 4 + n, 0, 255);
        out.insert(out.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0x80});
      }
    }
  }
  return out;
}

Bytes map_data() {
  Bytes out;
  std::mt19937 rng(2);
  for (int i = 0; i < 60000; ++i) {
    // A grid 64 points wide with 16 units between them: i = 200 is column 8, row 3, so x = 128 and
    // z = 48. Heights are rounded to whole numbers, so the same float patterns keep coming back
    // for the compressors to find.
    const float v[4] = {static_cast<float>(i % 64) * 16.0f, std::round(std::sin(i * 0.01f) * 40.0f),
                        static_cast<float>(i / 64) * 16.0f, 1.0f};
    // The last word is random in about one record in four and zero in the rest.
    const uint32_t words[4] = {0x30008000u | (i & 7), static_cast<uint32_t>(i) & 0xfff, 0x6c000000u,
                               rng() % 4 == 0 ? static_cast<uint32_t>(rng()) : 0u};
    const auto* a = reinterpret_cast<const uint8_t*>(v);
    const auto* b = reinterpret_cast<const uint8_t*>(words);
    out.insert(out.end(), a, a + 16);
    out.insert(out.end(), b, b + 16);
  }
  return out;
}

Bytes text_data() {
  const char* words[] = {"route ", "area ",   "stage ",   "object ", "camera ", "light ", "hero ", "wind ",    "enemy ",
                         "item ",  "switch ", "gimmick ", "\n",      "0x7ffe ", "128 ",   "-1 ",   "spawner ", "door "};
  std::mt19937 rng(3);
  std::string s;
  while (s.size() < 1500000) s += words[rng() % (sizeof words / sizeof *words)];
  // The last word may run past the limit, so the text is 1,500,000 to 1,500,007 bytes long.
  return Bytes(s.begin(), s.end());
}

struct Sample {
  Bytes raw, hlz, zlib;
};

// Builds and compresses a data set on the first call for its name, then returns the cached one.
// The references stay good because a std::map never moves its elements. A name other than
// "texture" or "map" gets the text.
const Sample& sample(const std::string& name) {
  static std::map<std::string, Sample> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  Sample s;
  s.raw = name == "texture" ? texture_images() : name == "map" ? map_data() : text_data();
  s.hlz = *tools::hlz_compress(s.raw);
  // zsize goes in as the room available and comes back as the length written, to which the buffer
  // is then cut.
  uLongf zsize = compressBound(s.raw.size());
  s.zlib.resize(zsize);
  compress2(s.zlib.data(), &zsize, s.raw.data(), s.raw.size(), Z_BEST_COMPRESSION);
  s.zlib.resize(zsize);
  return cache.emplace(name, std::move(s)).first->second;
}

void BM_HlzDecode(benchmark::State& state, const std::string& name) {
  const Sample& s = sample(name);
  Bytes out(s.raw.size());
  static HLZWork wk;
  for (auto _ : state) {
    // Success means the returned end is exactly the end of out. This checks the length only; the
    // bytes are compared once, after the timed loop.
    uint8_t* end = HLZDecode(s.hlz.data(), static_cast<uint32_t>(s.hlz.size()), out.data(),
                             static_cast<uint32_t>(out.size()), &wk);
    benchmark::DoNotOptimize(end);
    if (end != out.data() + out.size()) state.SkipWithError("decode failed");
  }
  if (out != s.raw) state.SkipWithError("decoded data differ");
  // Counts decompressed bytes, as the inflate benchmark does, so the two rates compare directly
  // whatever the compressed sizes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.raw.size()));
  state.counters["ratio"] = static_cast<double>(s.hlz.size()) / static_cast<double>(s.raw.size());
}

void BM_ZlibInflate(benchmark::State& state, const std::string& name) {
  const Sample& s = sample(name);
  Bytes out(s.raw.size());
  z_stream zs{};
  inflateInit(&zs);
  for (auto _ : state) {
    // Resetting keeps the state inflateInit allocated, so that allocation stays out of the loop.
    // inflate moves the pointers and counts on, so all four are set again for each pass.
    inflateReset(&zs);
    zs.next_in = const_cast<Bytef*>(s.zlib.data());
    zs.avail_in = static_cast<uInt>(s.zlib.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    if (inflate(&zs, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  inflateEnd(&zs);
  if (out != s.raw) state.SkipWithError("inflated data differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.raw.size()));
  state.counters["ratio"] = static_cast<double>(s.zlib.size()) / static_cast<double>(s.raw.size());
}

}  // namespace

int main(int argc, char** argv) {
  const char* names[] = {"texture", "map", "text"};
  for (const char* n : names) {
    // The rates are looked up by these names after the run, so the strings here and there must
    // match.
    benchmark::RegisterBenchmark((std::string("BM_HlzDecode/") + n).c_str(), BM_HlzDecode, std::string(n))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ZlibInflate/") + n).c_str(), BM_ZlibInflate, std::string(n))
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  bench::RateReporter reporter("bytes_per_second", 1e6);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nHLZ decode beside zlib inflate (goal >= 1.0x):\n");
  for (const char* n : names) {
    const Sample& s = sample(n);
    const double hlz = reporter.rates["BM_HlzDecode/" + std::string(n)];
    const double zl = reporter.rates["BM_ZlibInflate/" + std::string(n)];
    // A benchmark left out by a command-line filter has no rate and reads as 0, so its line is
    // dropped before the division.
    if (hlz <= 0 || zl <= 0) continue;
    std::printf("  %-8s %7.1f MB/s  inflate %7.1f MB/s  = %.2fx   size %zu: hlz %zu, zlib -9 %zu\n", n, hlz, zl,
                hlz / zl, s.raw.size(), s.hlz.size(), s.zlib.size());
  }
  benchmark::Shutdown();
  return 0;
}
