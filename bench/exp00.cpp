// The explosion particles' draw (ObjDraw of one effect with 32 live flashes:
// model matrix, two projections, window test, mask and fire packets, one GIF
// send each) beside plain integer projections of the same two corners of the
// same 32 flashes, in the same run. The draw is timed twice: with the GS
// filling the flashes' pixels, and with the drawing area cut to one pixel,
// which leaves the draw's own work and the GS's register handling.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench/effect_world.h"
#include "bench/rate_reporter.h"
#include "effects/fire/cvexp00.h"
#include "effects/fire/cvfire.h"
#include "effects/framework/cvsupport.h"
#include "platform/vu/libvu0.h"
#include "system/gamework.h"

namespace {

using cvexp00::CParticle;
using cvexp00::CWork;

constexpr int kParticles = 32;

_objwork* g_blast;

// An effect with 32 small flashes spread over the middle of the screen.
void setup(bool one_pixel = false) {
  bench::effect_world(one_pixel);
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetExp00(at, 200.0f, 100);
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 6 && o.stat1 == cvexp00::STAT1) g_blast = &o;
  auto& pw = static_cast<CWork*>(g_blast->Work.get())->m_pwork;
  for (int i = 0; i < kParticles; ++i) {
    CParticle* q = pw.Search(pw.m_begin);
    q->m_posi.Set(static_cast<float>(i % 8) * 25.0f - 90.0f, static_cast<float>(i / 8) * 25.0f - 40.0f, 0.0f, 1.0f);
    q->m_zoom = 8.0f;
    q->m_dzoom = 0.0f;
    q->m_alpha = 100;
    for (CFVector& l : q->m_stq) l.Set(1.2f, 1.4f, 0.01f, 0.02f);
  }
}

void BM_Exp00Draw(benchmark::State& state) {
  setup();
  for (auto _ : state) g_blast->DrEff(g_blast);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}

void BM_Exp00DrawNoPixels(benchmark::State& state) {
  setup(true);
  for (auto _ : state) g_blast->DrEff(g_blast);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}

// The two corners of every flash through the same model-to-screen matrices.
void BM_CornerProjections(benchmark::State& state) {
  setup();
  auto& pw = static_cast<CWork*>(g_blast->Work.get())->m_pwork;
  alignas(16) CFMatrix m[kParticles];
  int i = 0;
  for (CParticle* q = pw.Begin(); q; q = pw.Next(q)) cvFaceCameraMatrix(&m[i++], q->m_zoom, q->m_posi);
  bench::corner_projections(state, m, kParticles);
}

}  // namespace

BENCHMARK(BM_Exp00Draw);
BENCHMARK(BM_Exp00DrawNoPixels);
BENCHMARK(BM_CornerProjections);

int main(int argc, char** argv) {
  return bench::run_and_summarise(argc, argv, [](std::map<std::string, double>& r) {
    bench::print_beside("Explosion-particle draw beside the plain projections of its corners (goal >= 0.3x):",
                        "particles", r["BM_Exp00Draw"], r["BM_CornerProjections"]);
    bench::print_beside("The same draw with no pixels to fill:", "particles", r["BM_Exp00DrawNoPixels"],
                        r["BM_CornerProjections"]);
  });
}
