// The hit-map check on any bytes, and the ray queries on every map it lets
// through: no read outside the map. Input: the map, then the ray's two
// points (six floats).
#include <sanitizer/asan_interface.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/ee/memory.h"
#include "render/hitgrid.h"
#include "world/raycrs.h"

namespace {

constexpr uint32_t kAt = 0x01000000;  // in main memory, quadword aligned as the area set-up places it
constexpr uint32_t kMaxMap = 1 << 20;
constexpr uint32_t kGuard = 4096;  // poisoned on both sides of the map
// Cell lookups a query may cost before the fuzzer skips it: a few hundred
// milliseconds under ASan even on a loaded machine, far from the 10 s timeout.
constexpr double kMaxWork = 1e6;

// The grid's work for a query whose cells are those of the box of a and b:
// cells visited times the columns each lookup may scan. The fuzzer skips
// queries too slow to explore (the game's rays span a few cells).
double work(const float* a, const float* b) {
  const HITMAPINFO& g = HitMapInfo;
  if (g.gdw <= 0 || g.gdh <= 0) return 0;
  const double org[3] = {g.stx, g.sty, g.stz}, size[3] = {double(g.gdw), double(g.gdh), double(g.gdw)};
  const double count[3] = {double(g.gdx), double(g.gdy), double(g.gdz)};
  double cells = 1;
  for (int i = 0; i < 3; ++i) {
    // The box as the gathering takes it (a value without a number on one
    // side leaves the other side's bound to the grid's end).
    const float fl = a[i] < b[i] ? a[i] : b[i], fh = a[i] < b[i] ? b[i] : a[i];
    const double lo = fl - org[i], hi = fh - org[i];
    const double first = std::fmax(0.0, std::floor(lo / size[i]));
    const double last = std::fmin(count[i] - 1, std::floor(hi / size[i]));
    cells *= std::fmax(1.0, last - first + 1);
  }
  const u32 columns = g.prim_top.get()[TS_HPMK_XZCNT / 4];
  return cells * (columns + 1.0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ee::map_address_space();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 24 || size - 24 > kMaxMap) return 0;
  const auto map_size = static_cast<uint32_t>(size - 24);
  float ray[6];
  std::memcpy(ray, data + map_size, sizeof ray);
  u8* map = ee_ptr<u8>(kAt);
  std::memcpy(map, data, map_size);
  ASAN_POISON_MEMORY_REGION(map - kGuard, kGuard);
  ASAN_POISON_MEMORY_REGION(map + map_size, kGuard);

  if (ChkHitMap(reinterpret_cast<u32*>(map), map_size)) {
    InitHitPoly(reinterpret_cast<u32*>(map));
    float a[4] = {ray[0], ray[1], ray[2], 1}, b[4] = {ray[3], ray[4], ray[5], 1};
    if (work(a, b) < kMaxWork) {
      u32 col = 0;
      float nor[4];
      RayCrsJudgzNL(a, b);
      RayCrsJudgzNLcol(a, b, &col, nor);
    }
    // The direction queries gather along 32 units of the normalised direction.
    FVECTOR d = {b[0] - a[0], b[1] - a[1], b[2] - a[2], 0}, n;
    sceVu0Normalize(n, d);
    float end[4] = {a[0] + 32 * n[0], a[1] + 32 * n[1], a[2] + 32 * n[2], 1};
    if (work(a, end) < kMaxWork) {
      float nor[4];
      RayCrsJudgzN(a, d);
      sbRayCrsJudgzN(nor, a, d, 8);
    }
    TS_HPDEB deb;
    ts_hpmk_deb(reinterpret_cast<u32*>(map), &deb, a[0], a[1], a[2]);
  }

  ASAN_UNPOISON_MEMORY_REGION(map - kGuard, kGuard);
  ASAN_UNPOISON_MEMORY_REGION(map + map_size, kGuard);
  return 0;
}
