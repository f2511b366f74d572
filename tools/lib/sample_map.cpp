/*
 * Generates the sample stages' map data: models, indexed textures with palettes, background layers
 * and view records, packed by area. Geometry arrives as sample::Quad lists, which tiles() shades
 * and cuts into MapQuads; map_of() groups these into blocks, with a parallel list of texture
 * indices choosing each quad's TEX0. Map textures hold shades that index a palette, so areas share
 * the images and differ in the palettes uploaded beside them. Images and their TEX0 values read
 * the same block tables, which ties an upload to its use. sample_map_pack() runs the builders for
 * each area and keeps packs, textures and views in step.
 */
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_vpa.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/vpa.h"
#include "tools/lib/message_font.h"
#include "tools/lib/sample_boss2.h"
#include "tools/lib/sample_boss3.h"
#include "tools/lib/sample_mechanisms.h"
#include "tools/lib/sample_mirror.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_world.h"

namespace tools {

namespace {

constexpr int kTexSize = 128;  // texels a side
constexpr int kTexCount = 3;
// GS blocks are 256 bytes, so a 128 x 128 8-bit image takes 16384 / 256 = 64 (0x40) of them and a
// 256-entry 32-bit palette takes 4. The spacing packs them with no gap, and the assertion below
// ties the end to the header's range.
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
  // The wrap needs `cell` to divide 128. With cell 16 there are n = 8 lattice columns; texel 127
  // lies in column 7 at fx = 15/16 and blends towards column 8, which at() folds to column 0, the
  // one the next tile starts with.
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

// Courses are 16 texels high and bricks 32 long, with odd courses shifted by 16: in row 1, x = 16
// gives bx = (16 + 16) % 32 = 0, a joint. Eight courses and four bricks fit in 128 texels, so the
// pattern joins across tiles.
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

// The palette sets of stage 13's dark hall and of the boss arena (in place
// of a stage 1 area).
constexpr int kDarkPalettes = -1;
// These values travel in the `area` parameter of palette() and ramp(); being negative, they cannot
// meet a real area number, which counts from 0.
constexpr int kArenaPalettes = -2;

// The palette: 256 steps from dark to light.
std::array<Rgb, 2> ramp(int area, int tex) {
  // Only the ground looks at `area`: walls and boxes get the same colours everywhere, and an area
  // other than 0 or the two special values takes the second ground ramp.
  switch (tex) {
    case sample::kTexGround:
      if (area == kDarkPalettes) return {Rgb{50, 50, 54}, Rgb{200, 200, 206}};   // grey stone
      if (area == kArenaPalettes) return {Rgb{84, 62, 44}, Rgb{226, 196, 150}};  // sandstone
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
    // Index 8 goes to position 16 and 16 to 8, while 0 and 24 stay, since their two bits are
    // equal. Without the exchange the GS would look up wrong shades for half the indices.
    const int p = (e & ~0x18) | ((e & 0x08) << 1) | ((e & 0x10) >> 1);
    // Integer steps that meet both ends exactly: in area 0's ground, red runs from 20 at e = 0
    // through 20 + 100 * 128 / 255 = 70 at e = 128 to 120 at e = 255.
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
  // The normal comes from corners 0, 1 and 3, so it takes the quad as flat, and its sign follows
  // their order: a floor wound the other way would count as facing down and get the darkest shade.
  const Vec3 a = {q.p[1][0] - q.p[0][0], q.p[1][1] - q.p[0][1], q.p[1][2] - q.p[0][2]};
  const Vec3 b = {q.p[3][0] - q.p[0][0], q.p[3][1] - q.p[0][1], q.p[3][2] - q.p[0][2]};
  Vec3 n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const Vec3 light = {0.27, -0.89, -0.36};  // towards the light (y down)
  const double d = len > 0 ? (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / len : 0;
  // The result runs from 70, for faces turned away, to 128, at which a modulated texture keeps its
  // own colours. A level floor has normal (0, -1, 0), so d is about 0.89 and the shade is 121.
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
  // The count rounds up and the tiles shrink to fit, leaving no short one at the end: 500 units at
  // tile 200 make 3 tiles, so nu = 6 quads of 83.3 units. The 1e-9 keeps a length that rounding
  // pushed just above a multiple from gaining a tile.
  const int nu = std::max(1, static_cast<int>(std::ceil(lu / tile - 1e-9))) * kSplit;
  const int nv = std::max(1, static_cast<int>(std::ceil(lv / tile - 1e-9))) * kSplit;
  const auto at = [&](double u, double v) { return lerp(lerp(q.p[0], q.p[1], u), lerp(q.p[3], q.p[2], u), v); };
  const uint32_t rgba = shade_of(q);
  // Texture steps per quad, in tiles. In the 500-unit case ds = 500 / 6 / 200 = 0.417, so each
  // tile shows s from 0 to 0.83 and the texels keep their size in the world.
  const double ds = lu / nu / tile, dt = lv / nv / tile;
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const double u0 = static_cast<double>(i) / nu, u1 = static_cast<double>(i + 1) / nu;
      const double v0 = static_cast<double>(j) / nv, v1 = static_cast<double>(j + 1) / nv;
      // The remainder restarts the texture at every tile: with kSplit 2, i = 0, 1, 2, 3 gives s0 =
      // 0, ds, 0, ds. Coordinates therefore stay within 0..1 however long the quad is.
      const double s0 = (i % kSplit) * ds, t0 = (j % kSplit) * dt;
      MapQuad m;
      m.v = {vertex(at(u0, v0), s0, t0), vertex(at(u1, v0), s0 + ds, t0), vertex(at(u0, v1), s0, t0 + dt),
             vertex(at(u1, v1), s0 + ds, t0 + dt)};
      m.rgba = rgba;
      out.push_back(m);
    }
  }
}

// ---- Background layers.

constexpr int kBgTexSize = 64;
constexpr int kBgTexBlock[2] = {kBgTexFirstBlock, kBgTexFirstBlock + 0x20};
constexpr int kBgClutBlock[2] = {kBgTexFirstBlock + 0x40, kBgTexFirstBlock + 0x44};
static_assert(kBgClutBlock[1] + 4 == kBgTexEndBlock);

uint64_t bg_tex0(int layer) {
  sceGsTex0 r{};
  r.TBP0 = static_cast<u64>(kBgTexBlock[layer]);
  r.TBW = 1;
  r.PSM = SCE_GS_PSMT8;
  r.TW = 6;
  r.TH = 6;
  r.TCC = 1;
  r.TFX = 0;
  r.CBP = static_cast<u64>(kBgClutBlock[layer]);
  r.CPSM = SCE_GS_PSMCT32;
  // CLD 1 reloads the GS's palette buffer when this register is set. The layers and the map
  // textures have palettes of their own but the same CSA of zero, so they take turns in one
  // buffer.
  r.CLD = 1;
  return gspk::reg(r);
}

// Layer textures: the sky's at 0x3200, the hills' at 0x3220.
enum { kBgSkyTex, kBgHillTex };

// A point at `radius` in direction (azimuth, elevation), degrees; y down.
MapVertex dir_vertex(double az, double el, double radius, double s, double t) {
  const double a = az * M_PI / 180, e = el * M_PI / 180;
  return {static_cast<float>(radius * std::cos(e) * std::sin(a)), static_cast<float>(-radius * std::sin(e)),
          static_cast<float>(radius * std::cos(e) * std::cos(a)), static_cast<float>(s), static_cast<float>(t)};
}

// Quads gathered into blocks by azimuth sector.
Bytes layer_vpm(const std::vector<std::pair<double, MapQuad>>& quads, uint64_t tex0) {
  const int sectors = 360 / sample::kBgLayerSectorDeg;
  std::vector<MapBlock> blocks(static_cast<size_t>(sectors));
  for (const auto& [az, q] : quads) {
    // The caller passes the azimuth of a quad's first edge, so the quad goes whole into the sector
    // where it starts. The azimuth must not be negative; the remainder folds 360 back to sector 0.
    const int k = static_cast<int>(az / sample::kBgLayerSectorDeg) % sectors;
    blocks[static_cast<size_t>(k)].opaque.quads.push_back(q);
  }
  for (auto& b : blocks) b.opaque.tex0 = tex0;
  return build_vpm(blocks);
}

// The two waves make 3 and 7 whole turns round the circle, so the crest at 360 meets the crest at
// 0. Their amplitudes, 0.3 and 0.2 around 0.5, keep v in 0..1.
double hill_crest(double az) {
  const double u = az / 360.0;
  const double v = 0.5 + 0.3 * std::sin(u * 2 * M_PI * 3 + 0.7) + 0.2 * std::sin(u * 2 * M_PI * 7 + 2.1);
  return sample::kBgHillLow + (sample::kBgHillHigh - sample::kBgHillLow) * std::clamp(v, 0.0, 1.0);
}

Bytes hills_vpm() {
  std::vector<std::pair<double, MapQuad>> quads;
  const double step = 360.0 / sample::kBgHillSteps;
  for (int i = 0; i < sample::kBgHillSteps; ++i) {
    const double a0 = i * step, a1 = a0 + step;
    const auto at = [](double az, double y, double t) {
      const double a = az * M_PI / 180;
      // s grows by 1 every 30 degrees, 12 repeats in a circle; a number that is not whole would
      // show a seam where 360 meets 0.
      return MapVertex{static_cast<float>(sample::kBgHillRadius * std::sin(a)), static_cast<float>(y),
                       static_cast<float>(sample::kBgHillRadius * std::cos(a)), static_cast<float>(az / 30.0),
                       static_cast<float>(t)};
    };
    MapQuad q;
    q.v = {at(a0, hill_crest(a0), 0), at(a1, hill_crest(a1), 0), at(a0, sample::kBgHillBase, 1),
           at(a1, sample::kBgHillBase, 1)};
    q.rgba = 0x80808080u;
    quads.emplace_back(a0, q);
  }
  return layer_vpm(quads, bg_tex0(kBgHillTex));
}

Bytes sky_vpm() {
  std::vector<std::pair<double, MapQuad>> quads;
  const double step = 360.0 / sample::kBgSkySteps;
  for (int r = 0; r < sample::kBgSkyRows; ++r) {
    const double e0 = -sample::kBgSkyRowDeg + r * sample::kBgSkyRowDeg, e1 = e0 + sample::kBgSkyRowDeg;
    // Rows darken towards the top.
    const auto c = static_cast<uint32_t>(128 - 12 * r);
    for (int i = 0; i < sample::kBgSkySteps; ++i) {
      const double a0 = i * step, a1 = a0 + step;
      MapQuad q;
      q.v = {dir_vertex(a0, e1, sample::kBgSkyRadius, a0 / 45.0, (r + 1) / 2.0),
             dir_vertex(a1, e1, sample::kBgSkyRadius, a1 / 45.0, (r + 1) / 2.0),
             dir_vertex(a0, e0, sample::kBgSkyRadius, a0 / 45.0, r / 2.0),
             dir_vertex(a1, e0, sample::kBgSkyRadius, a1 / 45.0, r / 2.0)};
      // Blue is 16 above the other channels but capped at 128: row 1 has c = 116 and blue 128, row
      // 2 has 104 and 120. Row 10 still gives c = 8, but a row 11 would go negative and spoil the
      // packed colour.
      q.rgba = c | c << 8 | std::min(128u, c + 16) << 16 | 0x80u << 24;
      quads.emplace_back(a0, q);
    }
  }
  return layer_vpm(quads, bg_tex0(kBgSkyTex));
}

// noise() wraps after 128 texels, so doubling the coordinates makes the 64 texels here span one
// whole period and the texture joins itself at its edges.
GmsImage bg_texture(int layer) {
  GmsImage im;
  im.dbp = kBgTexBlock[layer];
  im.dbw = 1;
  im.psm = SCE_GS_PSMT8;
  im.w = im.h = kBgTexSize;
  for (int y = 0; y < kBgTexSize; ++y) {
    for (int x = 0; x < kBgTexSize; ++x) {
      // Hills: grassy noise; sky: soft cloud noise.
      const double v = layer == kBgHillTex
                           ? 0.35 + 0.5 * noise(x * 2, y * 2, 16, 21) + 0.15 * noise(x * 2, y * 2, 4, 22)
                           : 0.6 * noise(x * 2, y * 2, 32, 23) + 0.4 * noise(x * 2, y * 2, 8, 24);
      im.pixels.push_back(static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5));
    }
  }
  return im;
}

GmsImage bg_palette(int layer) {
  GmsImage im;
  im.dbp = kBgClutBlock[layer];
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 16;
  im.pixels.resize(256 * 4);
  const std::array<Rgb, 2> r = layer == kBgHillTex ? std::array<Rgb, 2>{Rgb{40, 70, 60}, Rgb{110, 150, 110}}
                                                   : std::array<Rgb, 2>{Rgb{90, 130, 210}, Rgb{235, 240, 250}};
  for (int e = 0; e < 256; ++e) {
    const int p = (e & ~0x18) | ((e & 0x08) << 1) | ((e & 0x10) >> 1);
    for (int c = 0; c < 3; ++c) im.pixels[4 * p + c] = static_cast<uint8_t>(r[0][c] + (r[1][c] - r[0][c]) * e / 255);
    im.pixels[4 * p + 3] = 0x80;
  }
  return im;
}

}  // namespace

// The position in the list is the layer number, which sample_bg_animations() follows: its entry 0
// turns the sky and its empty entry 1 belongs to the hills.
std::vector<Bytes> sample_bg_layers(int area) {
  if (area != 0) return {};
  // The sky first: a later layer draws over an earlier one.
  return {sky_vpm(), hills_vpm()};
}

std::vector<Bytes> sample_bg_animations(int area) {
  if (area != 0) return {};
  // The sky turns forever: a speed, then a long wait repeated.
  return {build_bg_animation({VPA_ROTSY, static_cast<uint32_t>(sample::kBgSkyTurnSpeed), VPA_TIME, 1000, VPA_JMP,
                              static_cast<uint32_t>(-2)}),
          {}};
}

std::vector<GmsImage> sample_bg_textures(int area) {
  if (area != 0) return {};
  return {bg_texture(0), bg_texture(1), bg_palette(0), bg_palette(1)};
}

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

namespace {

std::vector<MapQuad> map_quads(const sample::Area& area, std::vector<int>* texture_of) {
  std::vector<MapQuad> out;
  for (const sample::Quad& q : sample::drawn_quads(area)) {
    tiles(q, kTileUnits[q.texture], out);
    // resize() fills only the new places, giving the tiles just added their source quad's texture.
    // If the first quad makes 8 tiles, places 0 to 7 get its index and the next quad's begin at 8.
    // The caller must pass an empty vector, as older contents would keep their places.
    if (texture_of) texture_of->resize(out.size(), q.texture);
  }
  return out;
}

Bytes map_of(const sample::Area& area) {
  std::vector<int> tex;
  const auto quads = map_quads(area, &tex);
  return build_vpm(map_blocks_from_quads(quads, sample_map_tex0(), tex, kBlockCell));
}

}  // namespace

uint64_t sample_mtex_tex0() {
  sceGsTex0 r{};
  r.TBP0 = kMovieTexBlock;
  r.TBW = 1;
  r.PSM = SCE_GS_PSMCT32;
  r.TW = 6;  // 64
  r.TH = 6;
  r.TCC = 1;
  r.TFX = 0;
  return gspk::reg(r);
}

Bytes sample_mtex_map(int area) {
  if (area != 0) return {};
  std::vector<MapQuad> quads;
  tiles(sample::a0_water_channel(), sample::kA0ChannelTile, quads);
  // The movie shows as it is decoded.
  for (MapQuad& q : quads) q.rgba = 0x80808080u;
  return build_vpm(map_blocks_from_quads(quads, {sample_mtex_tex0()}, std::vector<int>(quads.size(), 0), kBlockCell));
}

std::vector<MapQuad> sample_map_quads(int area, std::vector<int>* texture_of) {
  return map_quads(sample::stage1_area(area), texture_of);
}

Bytes sample_map(int area) { return map_of(sample::stage1_area(area)); }

Bytes sample_area_map(const sample::Area& area) { return map_of(area); }

Bytes sample_stage2_map(int area) { return map_of(sample::stage2_area(area)); }

Bytes sample_dark_map() { return map_of(sample::dark_area()); }

std::vector<GmsImage> sample_dark_map_textures() {
  std::vector<GmsImage> out;
  for (int t = 0; t < kTexCount; ++t) out.push_back(texture(t));
  for (int t = 0; t < kTexCount; ++t) out.push_back(palette(kDarkPalettes, t));
  return out;
}

Bytes sample_arena_map() { return map_of(sample::boss_arena()); }

std::vector<GmsImage> sample_arena_map_textures() {
  std::vector<GmsImage> out;
  for (int t = 0; t < kTexCount; ++t) out.push_back(texture(t));
  for (int t = 0; t < kTexCount; ++t) out.push_back(palette(kArenaPalettes, t));
  return out;
}

MAPVWORK sample_arena_map_view() {
  MAPVWORK v{};
  const Rgb fog = {120, 96, 120};
  for (int c = 0; c < 3; ++c) v.fog_col[c] = fog[c];
  v.fog_near = 1500;
  v.fog_far = 6000;
  const Rgb top = {40, 36, 90};
  const int channel[3] = {MAPV_RED, MAPV_GREEN, MAPV_BLUE};
  for (int c = 0; c < 3; ++c) {
    v.bgt[channel[c]] = static_cast<u8>(top[c]);
    v.bgu[channel[c]] = static_cast<u8>(fog[c]);
  }
  v.bgt[MAPV_ALPHA] = v.bgu[MAPV_ALPHA] = 0x80;
  return v;
}

// The zeroed record already means black fog and a black gradient, so only the distances and the
// alphas are set.
MAPVWORK sample_dark_map_view() {
  MAPVWORK v{};
  v.fog_near = sample::kD0FogNear;
  v.fog_far = sample::kD0FogFar;
  v.bgt[MAPV_ALPHA] = v.bgu[MAPV_ALPHA] = 0x80;
  return v;
}

// Area 0's fog ends at 7000 units, the others' at 5000. The fog's colour is also the second
// gradient colour, so that what fades out matches the backdrop.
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

Bytes sample_map_pack(int stage, int areas, const std::map<int, Bytes>& object_models) {
  std::vector<Bytes> packs, textures;
  std::vector<MAPVWORK> views;
  for (int a = 0; a < areas; ++a) {
    std::vector<Bytes> entries(TSPK_NUM);
    // Stage and area form one number, with the stage in the bits from 8 up: stage 4, area 0 is
    // 0x400.
    entries[TSPK_PUPPET] = sample_puppet_pack(stage << 8 | a);
    entries[TSPK_MINIP] = sample_mini_table(stage << 8 | a);
    if (const auto m = object_models.find(a); m != object_models.end()) entries[TSPK_VPO] = m->second;
    if (stage == kSampleStage) {
      entries[TSPK_VPA] = sample_vpa_set(a);
      entries[TSPK_VPO] = sample_vpo_pack(a);
    }
    Bytes bg_gms;
    if (stage == kSampleStage) {
      const auto layers = sample_bg_layers(a);
      const auto anims = sample_bg_animations(a);
      // Layer i lands i entries after TSPK_BGVPM0 and its animation i after TSPK_BGANM0, so the
      // two lists match by position. The header gives the layers six entries; a seventh would run
      // into the animations'.
      for (size_t i = 0; i < layers.size(); ++i) entries[TSPK_BGVPM0 + i] = layers[i];
      for (size_t i = 0; i < anims.size(); ++i) entries[TSPK_BGANM0 + i] = anims[i];
      if (!layers.empty()) bg_gms = build_gms(sample_bg_textures(a));
      entries[TSPK_MTEX] = sample_mtex_map(a);
      entries[TSPK_MRF] = sample_flat_mirrors(a);
      entries[TSPK_MRC] = sample_curved_mirrors(a);
    }
    packs.push_back(build_area_pack(entries));
    textures.push_back(build_texture_pack(bg_gms, {}, {}));
    const bool day = stage == kSampleStage || stage == kSampleSecondStage || stage == kSampleStage2 ||
                     stage == kMechStage4 || stage == kMechStage7 || stage == kMechStage9;
    const bool arena = stage == kSampleBossStage || stage == kSampleBoss2Stage || stage == kSampleBoss3Stage ||
                       stage == kSampleBoss6Stage;
    // One view is pushed for each area, like its pack and its textures, so the three lists share
    // their indices. A stage in none of the groups gets a zeroed record.
    views.push_back(day                         ? sample_map_view(a)
                    : stage == kSampleDarkStage ? sample_dark_map_view()
                    : arena                     ? sample_arena_map_view()
                                                : MAPVWORK{});
  }

  // Stage 1's animation sets and object models bring their textures.
  for (int a = 0; stage == kSampleStage && a < areas; ++a) {
    const Bytes bg = sample_bg_layers(a).empty() ? Bytes{} : build_gms(sample_bg_textures(a));
    // Takes the place of the pack pushed in the loop above, which held only the background
    // textures.
    textures[static_cast<size_t>(a)] = build_texture_pack(bg, sample_vpa_gms(a), sample_vpo_gms(a));
  }
  // Stage 1's message window frame.
  const Bytes waku = stage == kSampleStage ? message_frame_gms() : Bytes{};
  return build_map_pack(packs, waku, textures, views);
}

std::vector<std::array<float, 3>> sample_map_block_centres(int area) {
  std::vector<int> tex;
  // The same quads, TEX0 list and cell size as in map_of(). They have to stay alike, or the
  // positions in this list would no longer be the block numbers of the area's model.
  const auto quads = sample_map_quads(area, &tex);
  std::vector<std::array<float, 3>> out;
  for (const MapBlock& b : map_blocks_from_quads(quads, sample_map_tex0(), tex, kBlockCell))
    out.push_back(map_block_centre(b));
  return out;
}

}  // namespace tools
