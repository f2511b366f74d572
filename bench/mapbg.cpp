// The lit map of the dark areas: one field of 1000 visible blocks through the
// hook's lit draw (sorted block list, light packet, the two-light kernel for
// the blocks in reach and the plain one for the rest), beside the plain map
// draw of the same blocks in the same run; and one field of the sample's two
// background layers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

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
constexpr float kWallZ = 1000, kHalfW = 540, kHalfH = 400;

alignas(16) uint8_t g_model[1 << 20];
alignas(16) uint8_t g_layers[2][64 << 10];
alignas(16) uint8_t g_gms[64 << 10];
_objwork g_hero;

void set_up() {
  platform::reset_console();
  memorySysFormat();
  memoryAreaptrSet();
  memoryAreaFormat();
  sceGsResetPath();
  rvInitDma();
  gs::Gs& g = *platform::console().gs;
  g.write_reg(gs::kFrame_1, 0 | 10ull << 16);
  g.write_reg(gs::kZbuf_1, 0x8c | 0xaull << 24);
  g.write_reg(gs::kXyoffset_1, uint64_t{1728 << 4} | uint64_t{1936 << 4} << 32);
  g.write_reg(gs::kScissor_1, uint64_t{639} << 16 | uint64_t{223} << 48);
  g.write_reg(gs::kPrmodecont, 1);
  g.write_reg(gs::kColclamp, 1);

  const auto gms = tools::build_gms(tools::sample_bg_textures(0));
  std::memcpy(g_gms, gms.data(), gms.size());
  rvLoadGms(g_gms);

  const FVECTOR eye = {0, 0, 0, 1}, dir = {0, 0, 1, 0}, down = {0, 1, 0, 0};
  sceVu0CameraMatrix(GameGbl.wvm, eye, dir, down);
  sceVu0ViewScreenMatrix(GameGbl.vsm, 582, 1.0f, 0.47f, 2048, 2048, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
  GameGbl.cam.scr_z = 582;
  for (int i = 0; i < 3; ++i) GameGbl.cam.ang[i] = 0;
  y_vp_init(&cvpm, 0, 582, 0, 65536, 1024, 1024, 1024);

  std::vector<tools::MapBlock> blocks(kCols * kRows);
  const float w = 2 * kHalfW / kCols, h = 2 * kHalfH / kRows;
  for (int b = 0; b < kCols * kRows; ++b) {
    const float x0 = -kHalfW + (b % kCols) * w, y0 = -kHalfH + (b / kCols) * h;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        tools::MapQuad m;
        const float x = x0 + i * w / 2, y = y0 + j * h / 2;
        m.v = {tools::MapVertex{x, y, kWallZ, 0, 0}, tools::MapVertex{x + w / 2, y, kWallZ, 1, 0},
               tools::MapVertex{x, y + h / 2, kWallZ, 0, 1}, tools::MapVertex{x + w / 2, y + h / 2, kWallZ, 1, 1}};
        blocks[static_cast<size_t>(b)].opaque.quads.push_back(m);
      }
  }
  const auto vpm = tools::build_vpm(blocks);
  std::memcpy(g_model, vpm.data(), vpm.size());
  DecodeVpm2(reinterpret_cast<u32*>(g_model), &VpmInfo);
  VpmInfo.fog_near = 500;
  VpmInfo.fog_far = 3000;
  tsmapoff = 0;
  ts_scrst_init(&tsmapst);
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
  g_hero.posi[2] = kWallZ - 200;
  GameGbl.pirwen = &g_hero;
  GameGbl.vision = 0x0D00;
  ts_anmVPM_allinit();
  ts_vision_anmVPM_set();
  rvPathReset();
  tsInitAtrMain();
  rvPathFlush();
}

int plain_field() {
  rvPathReset();
  tsSetMapREG();
  tsmapoff = 0;
  tsDrawMap();
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  rvPathFlush();
  return 0;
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

double fields_per_second(int (*fn)(), int reps) {
  fn();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) fn();
  return reps / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LitMap1000VisibleBlocks(benchmark::State& state) {
  set_up();
  const double plain = fields_per_second(plain_field, 20);
  lit_field();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) lit_field();
  const double fps = static_cast<double>(state.iterations()) /
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["fields_per_second"] = fps;
  state.counters["plain_fields_per_second"] = plain;
  state.counters["of_plain"] = fps / plain;
}
BENCHMARK(BM_LitMap1000VisibleBlocks)->Unit(benchmark::kMillisecond);

void BM_TwoBackgroundLayers(benchmark::State& state) {
  set_up();
  const double plain = fields_per_second(plain_field, 20);
  layer_field();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) layer_field();
  const double fps = static_cast<double>(state.iterations()) /
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["fields_per_second"] = fps;
  state.counters["map_fields_per_second"] = plain;
}
BENCHMARK(BM_TwoBackgroundLayers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
