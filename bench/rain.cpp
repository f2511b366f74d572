// The rain's draw: both layers' 840 drops turned into culled shaded lines
// (the packets alone, and the whole draw streaming the blocks through the
// scratchpad and sending to a GS that fills one pixel), beside a plain loop
// projecting the same 840 drop positions with the effects' point
// projection, in the same run.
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

// The lines alone: every drop's streak built into a scratchpad packet,
// dropped again after each block of 70, nothing sent.
void BM_RainPackets(benchmark::State& state) {
  setup();
  CGifPacket pk;
  CLines lines;
  for (auto _ : state) {
    for (_objwork* o : CObjRainA::m_objw) {
      auto* r = static_cast<CObjRainA*>(o->Work.get());
      for (auto* n = r->m_objlist.first(); n != r->m_objlist.sentinel(); n = n->m_next) {
        pk.Init(ee_ptr<void>(0x70001000u));
        lines.Open(&pk);
        CObjwork<CParticleRainA>& b = n->m_param;
        for (CParticleRainA* d = b.Begin(); d; d = b.Next(d)) d->MakePacket(&r->m_command, &lines, &pk);
        benchmark::DoNotOptimize(lines.m_regs);
      }
    }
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

BENCHMARK(BM_RainPackets);
BENCHMARK(BM_RainDraw);
BENCHMARK(BM_RainProjections);

int main(int argc, char** argv) {
  return bench::run_and_summarise(argc, argv, [](std::map<std::string, double>& r) {
    bench::print_beside("The rain's lines (840 drops, both layers) beside plain projections of them (goal >= 0.4x):",
                        "drops", r["BM_RainPackets"], r["BM_RainProjections"]);
    bench::print_beside("The whole rain draw, sent to the GS:", "drops", r["BM_RainDraw"], r["BM_RainProjections"]);
  });
}
