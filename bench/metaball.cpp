// The first boss's surface: one whole rebuild (the four quarters: grid,
// density, polygonising) of the balls at rest, in grid points per second,
// beside a plain loop summing the same ten balls' fields (value and
// direction) over the same points in the same run; and the textured drawing
// of the finished buffer in strips per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "bosses/dvboss01.h"
#include "bosses/dvmetaball.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/hostfile.h"

namespace {

constexpr u32 kWorkAt = 0x01000000;
constexpr u32 kGridAt = kWorkAt + DV_BOSS01_BLOCK;
constexpr u32 kStrips0At = kGridAt + DV_META_MB_BYTES;
constexpr u32 kStrips1At = kStrips0At + DV_META_MS_BYTES;

OBJWORK g_boss;

// The boss's record with its buffers, the balls in the default pose as the
// spawn sizes them.
dvBoss01Data* setup() {
  g_boss.Work = ee_ptr<void>(kWorkAt);
  dvBoss01Data* w = dvBoss01Work(&g_boss);
  std::memset(w, 0, sizeof *w);
  w->mb = ee_ptr<dvMetaBlockData>(kGridAt);
  w->ms0 = ee_ptr<dvMetaStrip>(kStrips0At);
  w->ms1 = ee_ptr<dvMetaStrip>(kStrips1At);
  w->meta_num = 10;
  w->meta_disp = 0.75f;
  w->meta_div_x = w->meta_div_y = w->meta_div_z = 40.0f;
  for (int i = 0; i < 10; ++i) {
    dvMetaData& m = w->meta[i];
    for (int c = 0; c < 3; ++c) m.dpos[c] = dv_g_def_pose[i][c];
    m.dpos[3] = 1.0f;
    m.rr = i == 0 ? 120.0f : 140.0f;
  }
  return w;
}

int grid_points(const dvBoss01Data* w) { return w->meta_i_max * w->meta_j_max * w->meta_k_max; }

void BM_MetaRebuild(benchmark::State& state) {
  dvBoss01Data* w = setup();
  for (auto _ : state) {
    for (int q = 0; q < 4; ++q) dvDrawMetaSubSub(&g_boss);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * grid_points(w));
  state.counters["strips"] = w->meta_n_strip_ok;
}
BENCHMARK(BM_MetaRebuild);

// The same points, every ball's bump summed with its direction, the
// direction normalised: the field alone, in the obvious loop.
struct PlainPoint {
  float value, dir[3];
};
std::vector<PlainPoint> g_plain;

void BM_PlainFieldSum(benchmark::State& state) {
  dvBoss01Data* w = setup();
  FVECTOR lo;
  dvMetaGridBounds(w, lo);
  const int ni = w->meta_i_max, nj = w->meta_j_max, nk = w->meta_k_max;
  g_plain.assign(static_cast<size_t>(ni) * nj * nk, {});
  for (auto _ : state) {
    benchmark::DoNotOptimize(w->meta);
    PlainPoint* out = g_plain.data();
    for (int i = 0; i < ni; ++i) {
      for (int j = 0; j < nj; ++j) {
        for (int k = 0; k < nk; ++k, ++out) {
          const float p[3] = {lo[0] + i * w->meta_div_x, lo[1] + j * w->meta_div_y, lo[2] + k * w->meta_div_z};
          float v = 0, d[3] = {0, 0, 0};
          for (int b = 0; b < 10; ++b) {
            const dvMetaData& m = w->meta[b];
            const float dx = p[0] - m.dpos[0], dy = p[1] - m.dpos[1], dz = p[2] - m.dpos[2];
            const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (r >= m.rr) continue;
            const float t = r / m.rr, f = (1 - t * t) * (1 - t * t);
            v += f;
            if (r > 0) {
              d[0] += dx / r * f;
              d[1] += dy / r * f;
              d[2] += dz / r * f;
            }
          }
          const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
          out->value = v;
          for (int c = 0; c < 3; ++c) out->dir[c] = len > 0 ? d[c] / len : 0;
        }
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ni * nj * nk);
}
BENCHMARK(BM_PlainFieldSum);

// The finished buffer drawn textured, as the boss's effect callback draws
// it, by a camera 900 units in front of it.
void BM_MetaDraw(benchmark::State& state) {
  platform::reset_console();
  rvInitDma();
  rvGsInitEnv();
  GameGbl.fr = 0;
  dvBoss01Data* w = setup();
  for (int q = 0; q < 4; ++q) dvDrawMetaSubSub(&g_boss);
  alignas(16) FMATRIX wvm, vsm;
  alignas(16) FVECTOR eye = {0, -100, -900, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
  sceVu0CameraMatrix(wvm, eye, zd, yd);
  sceVu0ViewScreenMatrix(vsm, 582.0f, 1.0f, 0.5f, 2048.0f, 2048.0f, 1.0f, 16777215.0f, 1.0f, 65535.0f);
  sceVu0MulMatrix(GameGbl.wsm, vsm, wvm);
  texinfo[13].tex0 = 0x3600 | u64{1} << 14 | u64{6} << 26 | u64{6} << 30 | u64{1} << 34;
  texdeb[13].pw = texdeb[13].ph = 64;
  FVECTOR org = {0, 0, 0, 1}, rot = {0, 0, 0, 0};
  FVECTOR col = {0.2f, 0.2f, 0.6f, 0}, light = {1.5f, -1.5f, 0.5f, 0};
  dvMetaStrip* shown = w->disp_ms ? w->ms1.get() : w->ms0.get();
  for (auto _ : state) {
    dvDrawTriangleStripMeta(org, rot, shown, w->meta_n_strip_ok, col, light, dvM_DRAW_TEX, 13);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * w->meta_n_strip_ok);
}
BENCHMARK(BM_MetaDraw);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_and_summarise(argc, argv, [](std::map<std::string, double>& rates) {
    bench::print_beside("Whole surface rebuild beside the plain field sum (goal >= 0.8x):", "points",
                        rates["BM_MetaRebuild"], rates["BM_PlainFieldSum"]);
    if (rates["BM_MetaDraw"] > 0) std::printf("Surface drawing: %.2f M strips/s\n", rates["BM_MetaDraw"] / 1e6);
  });
}
