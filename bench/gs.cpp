// GS fill rates beside plain memory operations on the same frame bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gs/gs.h"
#include "render/gspacket.h"

namespace {

constexpr int kW = 640, kH = 448;
constexpr size_t kFrameBytes = size_t{kW} * kH * 4;

using gspk::rgbaq;
using gspk::xyz;

// Mpixels a second of a plain memory operation over a frame's bytes,
// measured once in this run.
double reference_mpixels(bool copy) {
  static double rates[2] = {0, 0};
  double& r = rates[copy];
  if (r > 0) return r;
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
  auto once = [&](int i) {
    if (copy)
      std::memcpy(a.data(), b.data(), kFrameBytes);
    else
      std::memset(a.data(), i, kFrameBytes);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  };
  for (int i = 0; i < 20; ++i) once(i);
  const auto t0 = std::chrono::steady_clock::now();
  const int n = 400;
  for (int i = 0; i < n; ++i) once(i);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r = n * double(kW) * kH / s / 1e6;
  return r;
}

// A 640 x 448 32-bit frame at page 0, depth (16-bit) at page 0x100.
void frame_setup(gs::Gs& g) {
  g.write_reg(gs::kFrame_1, 0 | 10ull << 16 | 0ull << 24);
  g.write_reg(gs::kZbuf_1, 0x100 | 0xaull << 24 | 1ull << 32);
  g.write_reg(gs::kXyoffset_1, 0);
  g.write_reg(gs::kScissor_1, uint64_t{kW - 1} << 16 | uint64_t{kH - 1} << 48);
  g.write_reg(gs::kTest_1, 1ull << 16 | 1ull << 17);  // depth test always
  g.write_reg(gs::kPrmodecont, 1);
  g.write_reg(gs::kColclamp, 1);
}

// Reports Mpixels a second beside the reference's, and their ratio. seconds
// is the time the loop took (measured here: a rate counter cannot give a
// plain ratio).
void report(benchmark::State& state, uint64_t pixels, double seconds, bool vs_copy) {
  const double ref = reference_mpixels(vs_copy);
  const double mpix = double(pixels) / 1e6 / seconds;
  state.counters["Mpix/s"] = mpix;
  state.counters[vs_copy ? "memcpy_Mpix/s" : "memset_Mpix/s"] = ref;
  state.counters[vs_copy ? "x_memcpy" : "x_memset"] = mpix / ref;
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> a(kFrameBytes);
  int i = 0;
  for (auto _ : state) {
    std::memset(a.data(), ++i, kFrameBytes);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(double(state.iterations()) * kW * kH / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Memset);

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(kFrameBytes), b(kFrameBytes, 3);
  for (auto _ : state) {
    std::memcpy(a.data(), b.data(), kFrameBytes);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(double(state.iterations()) * kW * kH / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Memcpy);

// The frame clear: one flat sprite over the whole frame.
void BM_FlatSpriteFill(benchmark::State& state) {
  gs::Gs g;
  frame_setup(g);
  uint32_t c = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g.write_reg(gs::kPrim, 6);
    g.write_reg(gs::kRgbaq, rgbaq(c & 0xff, 40, 80, 0x80));
    g.write_reg(gs::kXyz2, xyz(0, 0));
    g.write_reg(gs::kXyz2, xyz(kW * 16, kH * 16));
    ++c;
  }
  report(state, uint64_t(state.iterations()) * kW * kH, since(t0), false);
}
BENCHMARK(BM_FlatSpriteFill);

// The same at an odd place and size, so that no block is whole.
void BM_FlatSpriteFillUnaligned(benchmark::State& state) {
  gs::Gs g;
  frame_setup(g);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g.write_reg(gs::kPrim, 6);
    g.write_reg(gs::kRgbaq, rgbaq(9, 40, 80, 0x80));
    g.write_reg(gs::kXyz2, xyz(3 * 16, 5 * 16));
    g.write_reg(gs::kXyz2, xyz((3 + 6) * 16, (5 + 400) * 16));
  }
  report(state, uint64_t(state.iterations()) * 6 * 400, since(t0), false);
}
BENCHMARK(BM_FlatSpriteFillUnaligned);

// A 256 x 256 32-bit texture, bilinear, modulated, blended (Cs - Cd) As + Cd
// over the whole frame.
void BM_TexturedBlendedBilinearSprite(benchmark::State& state) {
  gs::Gs g;
  frame_setup(g);
  std::vector<uint32_t> tex(256 * 256);
  std::mt19937 rng(1);
  for (auto& t : tex) t = rng();
  g.write_reg(gs::kBitbltbuf, uint64_t{0x2000} << 32 | uint64_t{4} << 48);
  g.write_reg(gs::kTrxpos, 0);
  g.write_reg(gs::kTrxreg, 256 | uint64_t{256} << 32);
  g.write_reg(gs::kTrxdir, 0);
  g.write_hwreg(tex.data(), tex.size() * 4);
  // TBP 0x2000, TBW 4, CT32, 256 x 256, RGBA, modulate.
  g.write_reg(gs::kTex0_1, 0x2000 | 4ull << 14 | 8ull << 26 | 8ull << 30 | 1ull << 34);
  g.write_reg(gs::kTex1_1, 0x60);
  g.write_reg(gs::kClamp_1, 0);
  g.write_reg(gs::kAlpha_1, 0x44);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g.write_reg(gs::kPrim, 6 | 1 << 4 | 1 << 6 | 1 << 8);  // sprite, texture, blend, UV
    g.write_reg(gs::kRgbaq, rgbaq(0x80, 0x80, 0x80, 0x80));
    g.write_reg(gs::kUv, 8 | uint64_t{8} << 16);
    g.write_reg(gs::kXyz2, xyz(0, 0));
    g.write_reg(gs::kUv, (300 * 16 + 8) | uint64_t{200 * 16 + 8} << 16);
    g.write_reg(gs::kXyz2, xyz(kW * 16, kH * 16));
  }
  report(state, uint64_t(state.iterations()) * kW * kH, since(t0), true);
}
BENCHMARK(BM_TexturedBlendedBilinearSprite);

// Gouraud triangles of mixed sizes with a 16-bit depth test, as a model pass.
void BM_GouraudTriangleMix(benchmark::State& state) {
  gs::Gs g;
  frame_setup(g);
  g.write_reg(gs::kZbuf_1, 0x100 | 0xaull << 24);
  g.write_reg(gs::kTest_1, 1ull << 16 | 2ull << 17);  // GEQUAL
  struct V {
    uint32_t x, y, z, c;
  };
  std::vector<V> vs;
  std::mt19937 rng(2);
  for (int i = 0; i < 3000; ++i) {
    const int size = (i % 10 == 0) ? 120 : (i % 3 == 0) ? 40 : 12;
    auto rnd = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const uint32_t cx = rnd(kW - size), cy = rnd(kH - size);
    for (int k = 0; k < 3; ++k)
      vs.push_back({(cx + rnd(size)) * 16 + rnd(16), (cy + rnd(size)) * 16 + rnd(16), rnd(0x10000),
                    static_cast<uint32_t>(rng())});
  }
  const uint64_t before = g.rasterizer().pixels();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g.write_reg(gs::kPrim, 3 | 1 << 3);
    for (const V& v : vs) {
      g.write_reg(gs::kRgbaq, rgbaq(v.c & 0xff, (v.c >> 8) & 0xff, (v.c >> 16) & 0xff, 0x80));
      g.write_reg(gs::kXyz2, xyz(v.x, v.y, v.z));
    }
  }
  report(state, g.rasterizer().pixels() - before, since(t0), false);
  state.counters["tris/s"] = benchmark::Counter(double(state.iterations()) * 3000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GouraudTriangleMix);

}  // namespace

BENCHMARK_MAIN();
