// Segment queries through the hit-block grid beside a loop over every
// triangle of the same map, on the same rays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "platform/ee/memory.h"
#include "system/memory.h"
#include "tools/lib/hitmap_writer.h"
#include "world/raycrs.h"

namespace {

using tools::HitPoint;
using tools::HitTriangle;

constexpr int kQuads = 90;        // terrain quads along x and along z
constexpr double kQuadSize = 70;  // units
constexpr int kRays = 1024;
constexpr float kRayLen = 32;

double height(double x, double z) { return 40 * std::sin(x / 310) * std::cos(z / 420) + 15 * std::sin((x + z) / 97); }

// A rolling terrain hit from above, and walls across it hit along +x and -x.
std::vector<HitTriangle> terrain() {
  std::vector<HitTriangle> t;
  // Splits a quad along a-c. Both halves keep the corner order, so they are hit from the same
  // side.
  auto quad = [&](HitPoint a, HitPoint b, HitPoint c, HitPoint d, uint32_t attr) {
    t.push_back({{a, b, c}, attr});
    t.push_back({{a, c, d}, attr});
  };
  // 90 x 90 quads give 16200 triangles over 6300 x 6300 units. Neighbouring quads take their
  // shared corners from the same height() values, so there are no gaps.
  for (int i = 0; i < kQuads; ++i) {
    for (int k = 0; k < kQuads; ++k) {
      const double x0 = i * kQuadSize, x1 = x0 + kQuadSize, z0 = k * kQuadSize, z1 = z0 + kQuadSize;
      quad({x0, height(x0, z0), z0}, {x1, height(x1, z0), z0}, {x1, height(x1, z1), z1}, {x0, height(x0, z1), z1}, 1);
    }
  }
  // Eleven walls stand 525 units apart in x. Each is 900 units long in 15 pieces and starts 300
  // further along z than the last. With two faces of two triangles a piece they add 660 triangles.
  for (int w = 1; w < 12; ++w) {
    const double x = w * kQuads * kQuadSize / 12, z0 = 300.0 * w, z1 = z0 + 900;
    for (double z = z0; z < z1; z += 60) {
      quad({x, -160, z}, {x, -160, z + 60}, {x, 60, z + 60}, {x, 60, z}, 2);                      // from -x
      // The second face lies 20 units further on with its z order swapped, which reverses the
      // winding, so it takes rays travelling along -x.
      quad({x + 20, -160, z + 60}, {x + 20, -160, z}, {x + 20, 60, z}, {x + 20, 60, z + 60}, 2);  // from +x
    }
  }
  return t;
}

// One triangle as the loop tests it: a corner, two edges and the normal
// along which rays hit it.
struct Tri {
  float a[3], e1[3], e2[3], n[3];
};

// from[r] and to[r] are the two ends of ray r, so the vectors must grow together.
struct Scene {
  std::vector<Tri> tris;
  std::vector<std::array<float, 4>> from, to;
  int map_bytes = 0;
};

const Scene& scene() {
  // Built once, on first use, and shared by both benchmarks and main, so the grid and the loop
  // answer the same rays over the same triangles. The address space must be mapped before the
  // first call.
  static const Scene s = [] {
    Scene sc;
    const auto tris = terrain();
    const auto map = tools::build_hit_map(tris);
    sc.map_bytes = static_cast<int>(map.size());
    std::memcpy(ee_ptr<void>(MAIN_BUFF_START), map.data(), map.size());
    // RayCrsJudgzNL is given no map, only the two ends of a segment, so the map has to be in place
    // and initialised here before any query.
    InitHitPoly(ee_ptr<u32>(MAIN_BUFF_START));
    for (const HitTriangle& h : tris) {
      Tri t;
      // The hit side: rays travel along -(p1 - p0) x (p2 - p0).
      for (int k = 0; k < 3; ++k) {
        t.a[k] = static_cast<float>(h.p[0][k]);
        t.e1[k] = static_cast<float>(h.p[1][k] - h.p[0][k]);
        t.e2[k] = static_cast<float>(h.p[2][k] - h.p[0][k]);
      }
      // Left unnormalised, as brute_force looks only at the sign of its product with the ray.
      t.n[0] = -(t.e1[1] * t.e2[2] - t.e1[2] * t.e2[1]);
      t.n[1] = -(t.e1[2] * t.e2[0] - t.e1[0] * t.e2[2]);
      t.n[2] = -(t.e1[0] * t.e2[1] - t.e1[1] * t.e2[0]);
      sc.tris.push_back(t);
    }
    // Foot probes down onto the terrain, and level rays, half of them
    // towards a wall.
    std::mt19937 rng(7);
    // The 200-unit margin is wider than the 32-unit rays are long, so no segment leaves the
    // terrain.
    std::uniform_real_distribution<double> u(200, kQuads * kQuadSize - 200);
    for (int r = 0; r < kRays; ++r) {
      const double x = u(rng), z = u(rng);
      const float y = static_cast<float>(height(x, z));
      // Odd rays are the foot probes. Since y grows downward, they start 11.25 above the height
      // and end 20.75 below it. Even rays run level, 30 above it.
      if (r & 1) {
        sc.from.push_back({static_cast<float>(x), y - 11.25f, static_cast<float>(z), 1});
        sc.to.push_back({static_cast<float>(x), y - 11.25f + kRayLen, static_cast<float>(z), 1});
      } else {
        // The angle runs from 0 to 6.27 radians in steps of 0.01; dir mirrors only the x part.
        const double dir = (r & 2) ? 1 : -1, ang = (rng() % 628) / 100.0;
        const float dx = static_cast<float>(kRayLen * std::cos(ang) * dir),
                    dz = static_cast<float>(kRayLen * std::sin(ang));
        sc.from.push_back({static_cast<float>(x), y - 30, static_cast<float>(z), 1});
        sc.to.push_back({static_cast<float>(x) + dx, y - 30, static_cast<float>(z) + dz, 1});
      }
    }
    return sc;
  }();
  return s;
}

// Nearest hit within the segment over every triangle, one-sided as the
// grid's test: only rays travelling along a triangle's hit normal.
float brute_force(const Scene& s, const float* from, const float* to) {
  // The direction is made unit length so that the distances found below are in world units and
  // compare directly with len. The two ends must differ, or this divides by zero.
  float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (float& c : d) c /= len;
  float near = 65535.0f;
  for (const Tri& t : s.tris) {
    if (d[0] * t.n[0] + d[1] * t.n[1] + d[2] * t.n[2] <= 0) continue;
    const float p[3] = {d[1] * t.e2[2] - d[2] * t.e2[1], d[2] * t.e2[0] - d[0] * t.e2[2],
                        d[0] * t.e2[1] - d[1] * t.e2[0]};
    // This determinant equals the product of d and n, so in exact arithmetic it is already
    // positive here. The zero test guards the division where rounding makes the two differ.
    const float det = t.e1[0] * p[0] + t.e1[1] * p[1] + t.e1[2] * p[2];
    if (det == 0) continue;
    const float inv = 1 / det;
    const float o[3] = {from[0] - t.a[0], from[1] - t.a[1], from[2] - t.a[2]};
    // uu and vv are the hit point's shares along e1 and e2. The point is inside when neither is
    // negative and their sum is at most 1; points on an edge count as hits.
    const float uu = (o[0] * p[0] + o[1] * p[1] + o[2] * p[2]) * inv;
    if (uu < 0 || uu > 1) continue;
    const float q[3] = {o[1] * t.e1[2] - o[2] * t.e1[1], o[2] * t.e1[0] - o[0] * t.e1[2],
                        o[0] * t.e1[1] - o[1] * t.e1[0]};
    const float vv = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
    if (vv < 0 || uu + vv > 1) continue;
    const float tt = (t.e2[0] * q[0] + t.e2[1] * q[1] + t.e2[2] * q[2]) * inv;
    // A negative distance means the triangle's plane lies behind the start of the ray.
    if (tt >= 0 && tt < near) near = tt;
  }
  // The search treats the ray as endless, so the length is checked last: a nearest hit at 40 on a
  // 32-unit segment returns 65535, the same value as no hit.
  return near <= len ? near : 65535.0f;
}

void BM_RayCrsJudgzNL(benchmark::State& state) {
  const Scene& s = scene();
  int hits = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter shows the hits of one pass over the 1024 rays and can be
    // set beside the other benchmark's count.
    hits = 0;
    for (int r = 0; r < kRays; ++r) {
      // The query gets local copies, which leaves the shared rays as they were for the next pass.
      float a[4], b[4];
      std::memcpy(a, s.from[r].data(), sizeof a);
      std::memcpy(b, s.to[r].data(), sizeof b);
      const float t = RayCrsJudgzNL(a, b);
      hits += t < 65535.0f;
      benchmark::DoNotOptimize(t);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRays);
  state.counters["hits"] = hits;
  state.counters["map_KB"] = s.map_bytes / 1024.0;
}
BENCHMARK(BM_RayCrsJudgzNL)->Unit(benchmark::kMillisecond);

void BM_EveryTriangleLoop(benchmark::State& state) {
  const Scene& s = scene();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int r = 0; r < kRays; ++r) {
      const float t = brute_force(s, s.from[r].data(), s.to[r].data());
      hits += t < 65535.0f;
      benchmark::DoNotOptimize(t);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRays);
  state.counters["hits"] = hits;
  state.counters["triangles"] = static_cast<double>(s.tris.size());
}
BENCHMARK(BM_EveryTriangleLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double grid = reporter.rates["BM_RayCrsJudgzNL"], loop = reporter.rates["BM_EveryTriangleLoop"];
  // A benchmark left out by a command-line filter has no entry, and operator[] then yields 0. The
  // comparison is printed only when both ran.
  if (grid > 0 && loop > 0) {
    std::printf("\nRayCrsJudgzNL over %d-unit segments beside a loop over all %zu triangles (goal >= 10x):\n",
                static_cast<int>(kRayLen), scene().tris.size());
    std::printf("  grid %.0f rays/s, loop %.0f rays/s = %.1fx\n", grid, loop, grid / loop);
  }
  benchmark::Shutdown();
  return 0;
}
