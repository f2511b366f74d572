#include "tools/lib/sample_map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graph/gstypes.h"
#include "system/gspacket.h"
#include "tools/lib/message_font.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_world.h"

namespace tools {

namespace {

constexpr int kTexSize = 128;  // texels a side
constexpr int kTexCount = 3;
constexpr int kTexBlock[kTexCount] = {0x3000, 0x3040, 0x3080};
constexpr int kClutBlock[kTexCount] = {0x30C0, 0x30C4, 0x30C8};
static_assert(kClutBlock[kTexCount - 1] + 4 == kMapTexEndBlock);

// World units one texture covers, by texture.
constexpr double kTileUnits[kTexCount] = {200, 160, 200};

// Blocks gather the quads of squares of this many units.
constexpr float kBlockCell = 400;
constexpr int kSplit = 2;

using Rgb = std::array<int, 3>;

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Value noise in 0..1 over cells of `cell` texels, wrapping at the texture's
// size so that tiles join.
double noise(int x, int y, int cell, uint32_t seed) {
  const int n = kTexSize / cell;
  const int cx = x / cell, cy = y / cell;
  const double fx = (x % cell) / static_cast<double>(cell), fy = (y % cell) / static_cast<double>(cell);
  const auto at = [&](int i, int j) { return (hash((i % n + n) % n, (j % n + n) % n, seed) & 0xffff) / 65535.0; };
  const double a = at(cx, cy), b = at(cx + 1, cy), c = at(cx, cy + 1), d = at(cx + 1, cy + 1);
  const double top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return top + (bottom - top) * fy;
}

// A shade 0..1 per texel of each texture.
double ground_shade(int x, int y) {
  double v = 0.55 * noise(x, y, 16, 1) + 0.3 * noise(x, y, 4, 2) + 0.15 * noise(x, y, 2, 3);
  // Paving joints every 64 texels.
  if (x % 64 < 2 || y % 64 < 2) v *= 0.45;
  return v;
}

double wall_shade(int x, int y) {
  const int row = y / 16;
  const int bx = (x + (row & 1) * 16) % 32;
  if (y % 16 < 2 || bx < 2) return 0.9;  // mortar
  return 0.15 + 0.45 * noise(x, y, 4, 7 + static_cast<uint32_t>(row)) + 0.1 * (hash(x / 32, row, 9) & 3) / 3.0;
}

double box_shade(int x, int y) {
  const int e = std::min({x, y, kTexSize - 1 - x, kTexSize - 1 - y});
  if (e < 10) return 0.25 + 0.1 * noise(x, y, 4, 11);                     // frame
  if (std::abs(x - y) < 6 || std::abs(x + y - kTexSize) < 6) return 0.3;  // brace
  const double grain = 0.5 + 0.5 * std::sin(y * 0.35 + 3 * noise(x, y, 16, 12));
  return 0.45 + 0.35 * grain * (0.7 + 0.3 * noise(x, y, 8, 13));
}

// The palette: 256 steps from dark to light.
std::array<Rgb, 2> ramp(int area, int tex) {
  switch (tex) {
    case sample::kTexGround:
      return area == 0 ? std::array<Rgb, 2>{Rgb{20, 50, 16}, Rgb{120, 190, 80}}
                       : std::array<Rgb, 2>{Rgb{70, 56, 30}, Rgb{220, 196, 140}};
    case sample::kTexWall:
      return {Rgb{60, 24, 16}, Rgb{200, 190, 170}};
    default:
      return {Rgb{48, 30, 12}, Rgb{210, 160, 90}};
  }
}

GmsImage texture(int tex) {
  GmsImage im;
  im.dbp = kTexBlock[tex];
  im.dbw = kTexSize / 64;
  im.psm = SCE_GS_PSMT8;
  im.w = im.h = kTexSize;
  for (int y = 0; y < kTexSize; ++y) {
    for (int x = 0; x < kTexSize; ++x) {
      const double v = tex == sample::kTexGround ? ground_shade(x, y)
                       : tex == sample::kTexWall ? wall_shade(x, y)
                                                 : box_shade(x, y);
      im.pixels.push_back(static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5));
    }
  }
  return im;
}

// A 256-entry 32-bit palette as the GS stores it (CSM1: entries with bits 3
// and 4 of their index exchanged).
GmsImage palette(int area, int tex) {
  GmsImage im;
  im.dbp = kClutBlock[tex];
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 16;
  im.pixels.resize(256 * 4);
  const auto r = ramp(area, tex);
  for (int e = 0; e < 256; ++e) {
    const int p = (e & ~0x18) | ((e & 0x08) << 1) | ((e & 0x10) >> 1);
    for (int c = 0; c < 3; ++c) im.pixels[4 * p + c] = static_cast<uint8_t>(r[0][c] + (r[1][c] - r[0][c]) * e / 255);
    im.pixels[4 * p + 3] = 0x80;
  }
  return im;
}

using sample::Vec3;

Vec3 lerp(const Vec3& a, const Vec3& b, double t) {
  return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}
double length(const Vec3& a, const Vec3& b) {
  return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

// A face lit from above and in front: brighter the more it faces the light.
uint32_t shade_of(const sample::Quad& q) {
  const Vec3 a = {q.p[1][0] - q.p[0][0], q.p[1][1] - q.p[0][1], q.p[1][2] - q.p[0][2]};
  const Vec3 b = {q.p[3][0] - q.p[0][0], q.p[3][1] - q.p[0][1], q.p[3][2] - q.p[0][2]};
  Vec3 n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const Vec3 light = {0.27, -0.89, -0.36};  // towards the light (y down)
  const double d = len > 0 ? (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / len : 0;
  const auto c = static_cast<uint32_t>(70 + 58 * std::clamp(d, 0.0, 1.0));
  return c | c << 8 | c << 16 | 0x80u << 24;
}

MapVertex vertex(const Vec3& p, double s, double t) {
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), static_cast<float>(s),
          static_cast<float>(t)};
}

// A quad cut into tiles no larger than `tile` along its two edges, each
// tile into kSplit x kSplit quads (texture coordinates are affine, so small
// quads bend the texture less); a tile's texture coordinates run from 0 and
// reach 1 at a whole tile.
void tiles(const sample::Quad& q, double tile, std::vector<MapQuad>& out) {
  const double lu = length(q.p[0], q.p[1]), lv = length(q.p[0], q.p[3]);
  const int nu = std::max(1, static_cast<int>(std::ceil(lu / tile - 1e-9))) * kSplit;
  const int nv = std::max(1, static_cast<int>(std::ceil(lv / tile - 1e-9))) * kSplit;
  const auto at = [&](double u, double v) { return lerp(lerp(q.p[0], q.p[1], u), lerp(q.p[3], q.p[2], u), v); };
  const uint32_t rgba = shade_of(q);
  const double ds = lu / nu / tile, dt = lv / nv / tile;
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const double u0 = static_cast<double>(i) / nu, u1 = static_cast<double>(i + 1) / nu;
      const double v0 = static_cast<double>(j) / nv, v1 = static_cast<double>(j + 1) / nv;
      const double s0 = (i % kSplit) * ds, t0 = (j % kSplit) * dt;
      MapQuad m;
      m.v = {vertex(at(u0, v0), s0, t0), vertex(at(u1, v0), s0 + ds, t0), vertex(at(u0, v1), s0, t0 + dt),
             vertex(at(u1, v1), s0 + ds, t0 + dt)};
      m.rgba = rgba;
      out.push_back(m);
    }
  }
}

}  // namespace

std::vector<GmsImage> sample_map_textures(int area) {
  std::vector<GmsImage> out;
  for (int t = 0; t < kTexCount; ++t) out.push_back(texture(t));
  for (int t = 0; t < kTexCount; ++t) out.push_back(palette(area, t));
  return out;
}

std::vector<uint64_t> sample_map_tex0() {
  std::vector<uint64_t> out;
  for (int t = 0; t < kTexCount; ++t) {
    sceGsTex0 r{};
    r.TBP0 = static_cast<u64>(kTexBlock[t]);
    r.TBW = kTexSize / 64;
    r.PSM = SCE_GS_PSMT8;
    r.TW = 7;  // 128
    r.TH = 7;
    r.TCC = 1;
    r.TFX = 0;  // modulate: the quads' shade darkens their texture
    r.CBP = static_cast<u64>(kClutBlock[t]);
    r.CPSM = SCE_GS_PSMCT32;
    r.CLD = 1;
    out.push_back(gspk::reg(r));
  }
  return out;
}

std::vector<MapQuad> sample_map_quads(int area, std::vector<int>* texture_of) {
  std::vector<MapQuad> out;
  for (const sample::Quad& q : sample::drawn_quads(sample::stage1_area(area))) {
    tiles(q, kTileUnits[q.texture], out);
    if (texture_of) texture_of->resize(out.size(), q.texture);
  }
  return out;
}

Bytes sample_map(int area) {
  std::vector<int> tex;
  const auto quads = sample_map_quads(area, &tex);
  return build_vpm(map_blocks_from_quads(quads, sample_map_tex0(), tex, kBlockCell));
}

MAPVWORK sample_map_view(int area) {
  MAPVWORK v{};
  const Rgb fog = area == 0 ? Rgb{150, 170, 200} : Rgb{190, 170, 140};
  for (int c = 0; c < 3; ++c) v.fog_col[c] = fog[c];
  v.fog_near = area == 0 ? 1200 : 1000;
  v.fog_far = area == 0 ? 7000 : 5000;
  const Rgb top = area == 0 ? Rgb{70, 110, 190} : Rgb{150, 120, 90};
  v.bgt[MAPV_RED] = static_cast<u8>(top[0]);
  v.bgt[MAPV_GREEN] = static_cast<u8>(top[1]);
  v.bgt[MAPV_BLUE] = static_cast<u8>(top[2]);
  v.bgt[MAPV_ALPHA] = 0x80;
  v.bgu[MAPV_RED] = static_cast<u8>(fog[0]);
  v.bgu[MAPV_GREEN] = static_cast<u8>(fog[1]);
  v.bgu[MAPV_BLUE] = static_cast<u8>(fog[2]);
  v.bgu[MAPV_ALPHA] = 0x80;
  return v;
}

Bytes sample_map_pack(int stage, int areas) {
  std::vector<Bytes> packs, textures;
  std::vector<MAPVWORK> views;
  for (int a = 0; a < areas; ++a) {
    std::vector<Bytes> entries(TSPK_NUM);
    entries[TSPK_PUPPET] = sample_puppet_pack(stage << 8 | a);
    entries[TSPK_MINIP] = sample_mini_table(stage << 8 | a);
    packs.push_back(build_area_pack(entries));
    textures.push_back(build_texture_pack({}, {}, {}));
    views.push_back(stage == kSampleStage || stage == kSampleSecondStage ? sample_map_view(a) : MAPVWORK{});
  }
  // Stage 1's message window frame.
  const Bytes waku = stage == kSampleStage ? message_frame_gms() : Bytes{};
  return build_map_pack(packs, waku, textures, views);
}

}  // namespace tools
