// The lit map of the dark areas: one field of 1000 visible blocks through the
// hook's lit draw (sorted block list, light packet, the two-light kernel for
// the blocks in reach and the plain one for the rest), beside the plain map
// draw of the same blocks in the same run; and one field of the sample's two
// background layers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/map_fixture.h"
#include "bench/rate_reporter.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "platform/gs/gs.h"
#include "platform/vu/libvu0.h"
#include "render/map.h"
#include "render/mapanm.h"
#include "render/mapbg.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpclip.h"
#include "render/vpm.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/vpm_writer.h"
#include "world/objwork.h"

namespace {

constexpr int kCols = 40, kRows = 25;  // 1000 blocks of 2 x 2 quads on a wall facing the eye

alignas(16) uint8_t g_model[1 << 20];
alignas(16) uint8_t g_layers[2][64 << 10];
alignas(16) uint8_t g_gms[64 << 10];
_objwork g_hero;

void set_up() {
  mapbench::set_up_gs();
  memorySysFormat();
  memoryAreaptrSet();
  memoryAreaFormat();

  const auto gms = tools::build_gms(tools::sample_bg_textures(0));
  std::memcpy(g_gms, gms.data(), gms.size());
  rvLoadGms(g_gms);

  mapbench::set_up_view();

  std::vector<tools::MapBlock> blocks(kCols * kRows);
  for (int b = 0; b < kCols * kRows; ++b)
    blocks[static_cast<size_t>(b)].opaque.quads = mapbench::wall_quads(kCols, kRows, b % kCols, b / kCols);
  mapbench::load_map(g_model, sizeof g_model, blocks, 500, 3000);
  ts_scrst_init(&tsbgst);

  const auto layers = tools::sample_bg_layers(0);
  for (size_t i = 0; i < layers.size(); ++i) {
    std::memcpy(g_layers[i], layers[i].data(), layers[i].size());
    DecodeVpmMini(reinterpret_cast<u32*>(g_layers[i]), &tsbgi[i]);
    tsbgbin[i] = TS_NONE;
  }
  tscntbg = static_cast<int>(layers.size());
  ts_bginit();

  // The hero in front of the wall's middle: its lights reach the middle blocks.
  g_hero.posi[2] = mapbench::kWallZ - 200;
  GameGbl.pirwen = &g_hero;
  GameGbl.vision = 0x0D00;
  ts_anmVPM_allinit();
  ts_vision_anmVPM_set();
  rvPathReset();
  tsInitAtrMain();
  rvPathFlush();
}

int lit_field() {
  rvPathReset();
  tsSetMapREG();
  tsDrawAnmMap();
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  rvPathFlush();
  return 0;
}

int layer_field() {
  rvPathReset();
  tsSetMapREG();
  ts_bg_workclip();
  tsDrawBG();
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  rvPathFlush();
  return 0;
}

// The plain map draw of the same blocks: the lit map's reference, and the
// layers'.
void BM_PlainMap1000VisibleBlocks(benchmark::State& state) {
  set_up();
  mapbench::map_field();
  for (auto _ : state) mapbench::map_field();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PlainMap1000VisibleBlocks)->Unit(benchmark::kMillisecond);

void BM_LitMap1000VisibleBlocks(benchmark::State& state) {
  set_up();
  lit_field();
  for (auto _ : state) lit_field();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_LitMap1000VisibleBlocks)->Unit(benchmark::kMillisecond);

void BM_TwoBackgroundLayers(benchmark::State& state) {
  set_up();
  layer_field();
  for (auto _ : state) layer_field();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_TwoBackgroundLayers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double plain = reporter.rates["BM_PlainMap1000VisibleBlocks"];
  const double lit = reporter.rates["BM_LitMap1000VisibleBlocks"], layers = reporter.rates["BM_TwoBackgroundLayers"];
  if (plain > 0 && lit > 0) {
    std::printf("\nLit map of 1000 visible blocks beside the plain map draw of the same blocks:\n");
    std::printf("  %.0f fields/s, plain %.0f fields/s = %.2fx\n", lit, plain, lit / plain);
  }
  if (plain > 0 && layers > 0) {
    std::printf("Two background layers beside the plain map draw of 1000 blocks:\n");
    std::printf("  %.0f fields/s, map %.0f fields/s\n", layers, plain);
  }
  benchmark::Shutdown();
  return 0;
}
