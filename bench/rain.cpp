// The rain's draw: both layers' 840 drops streamed through the scratchpad
// block by block and turned into culled shaded lines, sent to a GS that
// fills one pixel, beside a plain loop projecting the same 840 drop
// positions with the effects' point projection, in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/effect_world.h"
#include "bench/rate_reporter.h"
#include "effects/environment/cvenv.h"
#include "effects/environment/cvraina.h"
#include "effects/framework/cvobjfunc.h"
#include "effects/framework/cvsupport.h"
#include "system/gamework.h"

namespace {

constexpr int kDrops = 2 * CObjRainA::N_ALLOC;

// The rain over a camera 400 back on the z axis, its drops moved once.
void setup() {
  bench::effect_world(true);
  alignas(16) FVECTOR p = {0, 0, -400, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
  sceVu0CameraMatrix(GameGbl.wvm, p, zd, yd);
  cvSetRainA();
  for (_objwork* o : CObjRainA::m_objw) cvObjFunc(o);
}

void BM_RainDraw(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    for (_objwork* o : CObjRainA::m_objw) o->DrEff(o);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrops);
}

void BM_RainProjections(benchmark::State& state) {
  setup();
  std::vector<CFVector> points;
  for (_objwork* o : CObjRainA::m_objw) {
    auto* r = static_cast<CObjRainA*>(o->Work.get());
    for (CParticleRainA* d = r->Begin(); d; d = r->Next(d)) points.push_back(d->m_posi);
  }
  alignas(16) int out[4];
  for (auto _ : state) {
    for (CFVector& v : points) {
      cvVu0RotTransPers(out, GameGbl.wsm, v, 0);
      benchmark::DoNotOptimize(out);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
}

}  // namespace

BENCHMARK(BM_RainDraw);
BENCHMARK(BM_RainProjections);

int main(int argc, char** argv) {
  return bench::run_and_summarise(argc, argv, [](std::map<std::string, double>& r) {
    bench::print_beside("The rain's draw (840 drops, both layers) beside plain projections of them (goal >= 0.4x):",
                        "drops", r["BM_RainDraw"], r["BM_RainProjections"]);
  });
}
