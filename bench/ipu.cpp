// IDEC of a 256 x 256 picture on the IPU, through its DMA channels as the
// movie decoder drives it, beside the integer 8 x 8 inverse transform alone
// over the same picture's 1536 coefficient blocks, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/rate_reporter.h"
#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/ipu/intra.h"
#include "tools/lib/movie_encoder.h"
#include "tools/lib/sample_movies.h"

namespace {

constexpr int kSize = 256;
constexpr int kMacroblocks = (kSize / 16) * (kSize / 16);
constexpr int kBlocks = kMacroblocks * 6;

alignas(64) uint8_t g_stream[512 * 1024];
alignas(64) uint8_t g_pixels[kMacroblocks * 1024];
uint32_t g_stream_qwc;
std::vector<std::array<int16_t, 64>> g_blocks;
std::vector<std::array<int16_t, 64>> g_work;

// The first water movie's picture tiled four by four, with a little grain
// so that every block carries coefficients past its DC term.
tools::movie::Picture picture() {
  const tools::movie::Picture tile = tools::water_movie_picture(0, 0);
  tools::movie::Picture p;
  p.w = p.h = kSize;
  uint32_t s = 99;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const uint8_t* t = &tile.rgba[((y % tile.h) * tile.w + x % tile.w) * 4];
      s = s * 1103515245u + 12345u;
      const int grain = static_cast<int>((s >> 16) % 17) - 8;
      for (int c = 0; c < 3; ++c) p.rgba.push_back(static_cast<uint8_t>(std::clamp(t[c] + grain, 0, 255)));
      p.rgba.push_back(0x80);
    }
  }
  return p;
}

void setup() {
  const tools::movie::Picture p = picture();
  const tools::movie::Options o = tools::water_movie_options();
  const tools::movie::Bytes pic = tools::movie::encode_picture(p, o);
  std::memset(g_stream, 0, sizeof g_stream);
  std::memcpy(g_stream, pic.data(), pic.size());
  g_stream_qwc = static_cast<uint32_t>((pic.size() + 15) / 16);
  g_blocks = tools::movie::coefficient_blocks(p, o);
  g_work = g_blocks;
  std::printf("picture: %zu bytes of stream, %zu blocks\n", pic.size(), g_blocks.size());
}

// One picture as the movie decoder decodes it: reset, the stream on toIPU,
// the pixels on fromIPU, the thresholds, the flag byte, IDEC.
void decode_picture() {
  *IPU_CTRL = 1u << 30;
  *IPU_CMD = 0;
  *D4_MADR = ee_addr(g_stream);
  *D4_QWC = g_stream_qwc;
  *D4_CHCR = 0x101;
  *D3_MADR = ee_addr(g_pixels);
  *D3_QWC = kMacroblocks * 64;
  *D3_CHCR = 0x100;
  *IPU_CMD = 0x90000000;
  *IPU_CMD = 0x40000000;
  const uint32_t flag = *IPU_CMD >> 24;
  *IPU_CMD = 0x40000008;
  *IPU_CTRL = (flag & ~4u) << 16 | 0x01000000;
  *IPU_CMD = 0x10010000 | (flag & 4 ? 0x01000000u : 0);
}

void BM_IdecPicture256(benchmark::State& state) {
  platform::reset_console();
  setup();
  decode_picture();
  if ((*IPU_CTRL >> 31) || (*D3_CHCR & 0x100)) state.SkipWithError("the picture did not decode whole");
  for (auto _ : state) {
    decode_picture();
    benchmark::DoNotOptimize(g_pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlocks);
}

// The inverse transform alone, over a fresh copy of the blocks each pass.
void BM_IntegerIdct8x8Blocks(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    std::memcpy(g_work.data(), g_blocks.data(), g_blocks.size() * sizeof g_blocks[0]);
    for (auto& b : g_work) ipu::idct_8x8(b.data());
    benchmark::DoNotOptimize(g_work.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlocks);
}

}  // namespace

BENCHMARK(BM_IdecPicture256);
BENCHMARK(BM_IntegerIdct8x8Blocks);

int main(int argc, char** argv) {
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double idec = reporter.rates["BM_IdecPicture256"], idct = reporter.rates["BM_IntegerIdct8x8Blocks"];
  if (idec > 0 && idct > 0) {
    std::printf("\nIDEC of a 256 x 256 picture beside the integer inverse transform of its blocks (goal >= 0.5x):\n");
    std::printf("  IDEC %.2f M blocks/s (%.0f pictures/s), transform alone %.2f M blocks/s = %.2fx\n", idec / 1e6,
                idec / kBlocks, idct / 1e6, idec / idct);
  }
  benchmark::Shutdown();
  return 0;
}
