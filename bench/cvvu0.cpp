// The effects' point projection (integer cvRotTransPers) beside a plain 4 x 4
// multiply and divide of the same points, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "effects/framework/cvvu0.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

namespace {

constexpr int kPoints = 4096;

alignas(16) float g_points[kPoints][4];
alignas(16) int g_fixed[kPoints][4];
alignas(16) float g_plain[kPoints][4];
alignas(16) FMATRIX g_wsm;

// A camera 400 units back looking along +z, and points scattered in front.
void setup() {
  alignas(16) FMATRIX wvm, vsm;
  alignas(16) FVECTOR p = {0, 0, -400, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
  sceVu0CameraMatrix(wvm, p, zd, yd);
  sceVu0ViewScreenMatrix(vsm, 582.0f, 1.0f, 0.5f, 2048.0f, 2048.0f, 1.0f, 65535.0f, 1.0f, 65535.0f);
  sceVu0MulMatrix(g_wsm, vsm, wvm);
  unsigned s = 12345;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    return static_cast<float>((s >> 8) & 0xffff) / 65536.0f;
  };
  for (auto& v : g_points) {
    v[0] = next() * 600.0f - 300.0f;
    v[1] = next() * 300.0f - 150.0f;
    v[2] = next() * 800.0f;
    v[3] = 1.0f;
  }
}

// The arrays may change between passes, so every pass does the work.
void escape() {
  void* p[4] = {g_points, g_fixed, g_plain, g_wsm};
  for (void* q : p) benchmark::DoNotOptimize(q);
  benchmark::ClobberMemory();
}

void BM_CvRotTransPersInt(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    escape();
    for (int i = 0; i < kPoints; ++i) cvRotTransPers(g_fixed[i], g_wsm, g_points[i]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPoints);
}

// The same product row by row, then x, y and z divided by w.
void BM_PlainMultiplyDivide(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    escape();
    for (int i = 0; i < kPoints; ++i) {
      const float* v = g_points[i];
      float p[4];
      for (int k = 0; k < 4; ++k)
        p[k] = g_wsm[0][k] * v[0] + g_wsm[1][k] * v[1] + g_wsm[2][k] * v[2] + g_wsm[3][k] * v[3];
      g_plain[i][0] = p[0] / p[3];
      g_plain[i][1] = p[1] / p[3];
      g_plain[i][2] = p[2] / p[3];
      g_plain[i][3] = p[3];
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPoints);
}

}  // namespace

BENCHMARK(BM_CvRotTransPersInt);
BENCHMARK(BM_PlainMultiplyDivide);

int main(int argc, char** argv) {
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cv = reporter.rates["BM_CvRotTransPersInt"], plain = reporter.rates["BM_PlainMultiplyDivide"];
  if (cv > 0 && plain > 0) {
    std::printf("\nInteger cvRotTransPers beside a plain multiply and divide (goal >= 0.9x):\n");
    std::printf("  %.1f M points/s, plain %.1f M points/s = %.2fx\n", cv / 1e6, plain / 1e6, cv / plain);
  }
  benchmark::Shutdown();
  return 0;
}
