// The wave mesh over the screen, one field at a time: the plane's packet,
// VIF1, the wave program's kernel and the GS, in cells per second. Beside
// it, in the same run, the map draw over the same screen area (a wall of
// 2048 blocks facing the eye, bench/map_fixture.h) in quads per second;
// of_map is the one over the other. The GS's fill dominates both: a cell
// with its crest pass fills its pixels twice, blended.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/map_fixture.h"
#include "effects/water/nobbwave.h"
#include "effects/water/wqwave.h"
#include "platform/gs/gs.h"
#include "render/packet.h"
#include "system/memory.h"
#include "tools/lib/sample_water.h"

namespace {

constexpr int kCols = 64, kRows = 32;
constexpr int kFogNear = 500, kFogFar = 3000;

alignas(16) uint8_t g_model[2 << 20];
alignas(16) uint8_t g_wave[4096];

void set_up_map() {
  std::vector<tools::MapBlock> blocks(kCols * kRows);
  for (int b = 0; b < kCols * kRows; ++b)
    blocks[static_cast<size_t>(b)].opaque.quads = mapbench::wall_quads(kCols, kRows, b % kCols, b / kCols);
  mapbench::load_map(g_model, sizeof g_model, blocks, kFogNear, kFogFar);
  rvPathReset();
  tsInitAtrMain();
  rvPathFlush();
}

// Area 0's near plane stood up as the same wall: its local z along the
// world's y, its waves towards the eye.
void set_up_wave(bool crest) {
  nobbWaveParam p = tools::sample_wave_planes(0)[0];
  p.headtex = crest ? 1 : 0;
  const float trans[4] = {0, 0, mapbench::kWallZ, 1}, rot[4] = {-1.5707963f, 0, 0, 0};
  std::memcpy(p.trans, trans, sizeof trans);
  std::memcpy(p.rot, rot, sizeof rot);
  p.planesizex = mapbench::kHalfW;
  p.planesizez = mapbench::kHalfH;
  p.multitex = 0;
  p.basetex = NOBB_BASETEX_NONE;  // no movie runs here
  const auto bytes = tools::build_wave_data({p});
  std::memcpy(g_wave, bytes.data(), bytes.size());
  memorySysFormat();
  memoryStageptrSet();
  memoryAreaptrSet();
  memoryAreaFormat();
  wqWaveGlobal = {};
  wqDataPtr data{};
  data.wave_data_buf = reinterpret_cast<void*>(g_wave);
  wqWaveGlobal.nobbstruct = nobbWaveInit(&data);
  wqWaveGlobal.wave_flag = 1;
}

int wave_field() {
  rvPathReset();
  p1_packet = nobbExecWave(p1_packet);
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  rvPathFlush();
  return 0;
}

// What one field draws: its XYZF2 writes, four per cell and pass.
size_t xyzf_writes(int (*field)()) {
  size_t n = 0;
  gs::Gs& g = *platform::console().gs;
  g.trace = [&n](uint32_t reg, uint64_t) { n += reg == SCE_GS_XYZF2; };
  field();
  g.trace = nullptr;
  return n;
}

double fields_per_second(int (*field)(), int reps) {
  field();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) field();
  return reps / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_WaveMeshOverTheScreen(benchmark::State& state) {
  mapbench::set_up_gs();
  mapbench::set_up_view();
  set_up_map();
  const double quads = static_cast<double>(xyzf_writes(mapbench::map_field)) / 4.0;
  const double map_fps = fields_per_second(mapbench::map_field, 10);
  const bool crest = state.range(0) != 0;
  set_up_wave(crest);
  const int passes = crest ? 2 : 1;
  const double cells = static_cast<double>(xyzf_writes(wave_field)) / (4.0 * passes);
  wave_field();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) wave_field();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double fps = static_cast<double>(state.iterations()) / secs;
  state.counters["cells"] = cells;
  state.counters["cells_per_second"] = cells * fps;
  state.counters["map_quads"] = quads;
  state.counters["map_quads_per_second"] = quads * map_fps;
  state.counters["of_map"] = (cells * fps) / (quads * map_fps);
}
// Argument 1: the sample plane as it is, with its crest pass; 0: the base
// pass alone.
BENCHMARK(BM_WaveMeshOverTheScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
