// The smoke puffs' packet building (the masked twin quad of 32 live puffs:
// two corner projections, the window test, the mask and the two cloud
// layers, the packet dropped again each time) and their whole draw (the same
// with one GIF send a puff and the GS filling the pixels), beside plain
// integer projections of the same two corners of the same 32 puffs, in the
// same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/effect_world.h"
#include "bench/rate_reporter.h"
#include "effects/fire/cvfire.h"
#include "effects/fire/cvproc.h"
#include "effects/fire/cvsmokeb.h"
#include "system/gamework.h"

namespace {

constexpr int kPuffs = 32;

_objwork* g_ring;
alignas(16) CFMatrix g_m[kPuffs];

// A ring of 32 dust puffs spread over the middle of the screen, and each
// puff's model-to-screen matrix.
CObjSmokeB* setup(bool one_pixel = false) {
  bench::effect_world(one_pixel);
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetSmokeF(at, 1.0f);  // a block of 32, filled here
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 6 && o.stat1 == CObjSmokeD::STAT1) g_ring = &o;
  auto* ring = static_cast<CObjSmokeB*>(g_ring->Work.get());
  for (int i = 0; i < kPuffs; ++i) {
    CParticleSmokeB* p = ring->Search(ring->m_begin);
    p->m_posi.Set(static_cast<float>(i % 8) * 25.0f - 90.0f, static_cast<float>(i / 8) * 25.0f - 40.0f, 0.0f, 1.0f);
    p->m_zoom = 12.0f;
    p->m_alpha = 60 * 256;
    for (CFVector& l : p->m_stq) l.Set(1.2f, 1.4f, 0.01f, 0.02f);
    cvFaceCameraMatrix(&g_m[i], p->m_zoom, p->m_posi);
  }
  return ring;
}

void BM_SmokePackets(benchmark::State& state) {
  CObjSmokeB* ring = setup();
  CBillBoardTwin<64, 64>* model = cvTwinModelToSPAD(CParticleSmokeB::ptclModelData);
  CGifPacket pk;
  pk.Init(ee_ptr<void>(CV_SPAD_BUF0));
  alignas(16) CIVector rgba;
  rgba.Set(48, 48, 48, 60);
  for (auto _ : state) {
    int i = 0;
    for (CParticleSmokeB* p = ring->Begin(); p; p = ring->Next(p), ++i) {
      benchmark::DoNotOptimize(model->MakePacket2(&pk, &g_m[i], &rgba, p->m_stq, ring->m_gs_alpha));
      pk.Cancel();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPuffs);
}

void BM_SmokeDraw(benchmark::State& state) {
  setup();
  for (auto _ : state) g_ring->DrEff(g_ring);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPuffs);
}

void BM_CornerProjections(benchmark::State& state) {
  setup();
  bench::corner_projections(state, g_m, kPuffs);
}

}  // namespace

BENCHMARK(BM_SmokePackets);
BENCHMARK(BM_SmokeDraw);
BENCHMARK(BM_CornerProjections);

int main(int argc, char** argv) {
  return bench::run_and_summarise(argc, argv, [](std::map<std::string, double>& r) {
    bench::print_beside("Smoke-puff packets beside the plain projections of their corners (goal >= 0.3x):", "puffs",
                        r["BM_SmokePackets"], r["BM_CornerProjections"]);
    bench::print_beside("The whole puff draw, sent and filled:", "puffs", r["BM_SmokeDraw"], r["BM_CornerProjections"]);
  });
}
