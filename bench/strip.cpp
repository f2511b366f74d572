// The strip models' batched builder (one tag a group, repeated vertices
// copied) beside the per-strip builder on the same groups, in the same run:
// 2000 vertices in ten groups of 200, each copied to the scratchpad model
// area and built into a packet there, as the fixed models draw them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/rate_reporter.h"
#include "effects/framework/cvstrip.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "tools/lib/strip_writer.h"

namespace {

constexpr int kGroups = 10;
constexpr int kVertices = 2000;

struct Scene {
  std::vector<uint8_t> group;  // a grid of 10 strips of 20 vertices
  CFMatrix lsm, lvm;
};

Scene& scene() {
  static Scene s = [] {
    Scene n;
    n.group = tools::build_strip_group(tools::strip_grid(9, 10, 12));
    alignas(16) FMATRIX wvm, vsm;
    alignas(16) FVECTOR p = {50, 60, -400, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
    sceVu0CameraMatrix(wvm, p, zd, yd);
    sceVu0ViewScreenMatrix(vsm, 582.0f, 1.0f, 0.5f, 2048.0f, 2048.0f, 1.0f, 65535.0f, 1.0f, 65535.0f);
    sceVu0MulMatrix(n.lsm, vsm, wvm);
    sceVu0UnitMatrix(n.lvm);
    return n;
  }();
  return s;
}

template <class Build>
void run(benchmark::State& state, Build build) {
  Scene& s = scene();
  auto* model = ee_ptr<CBasicModel>(ee::kScratchBase + CBasicModel::SPAD_MODEL);
  for (auto _ : state) {
    for (int g = 0; g < kGroups; ++g) {
      std::memcpy(static_cast<void*>(model), s.group.data(), s.group.size());
      CGifPacket pk;
      pk.Init(ee_ptr<void>(ee::kScratchBase + 0x280));
      build(model, &pk, s);
      benchmark::DoNotOptimize(pk.m_end);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}

void BM_StripBatched(benchmark::State& state) {
  run(state, [](CBasicModel* m, CGifPacket* pk, Scene& s) { m->MakePacket(pk, &s.lsm, &s.lvm, nullptr); });
}

void BM_StripPerStrip(benchmark::State& state) {
  run(state, [](CBasicModel* m, CGifPacket* pk, Scene& s) { m->MakePacket(pk, &s.lsm); });
}

}  // namespace

BENCHMARK(BM_StripBatched);
BENCHMARK(BM_StripPerStrip);

int main(int argc, char** argv) {
  ee::map_address_space();
  if (tools::strip_grid(9, 10, 12).strips.size() * 20 * kGroups != kVertices) return 1;
  benchmark::Initialize(&argc, argv);
  bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double batched = reporter.rates["BM_StripBatched"], per_strip = reporter.rates["BM_StripPerStrip"];
  if (batched > 0 && per_strip > 0) {
    std::printf("\nBatched strip builder beside the per-strip builder (goal >= 1.2x):\n");
    std::printf("  %.1f M vertices/s, per strip %.1f M vertices/s = %.2fx\n", batched / 1e6, per_strip / 1e6,
                batched / per_strip);
  }
  benchmark::Shutdown();
  return 0;
}
