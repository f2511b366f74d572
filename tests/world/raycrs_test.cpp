/*
 * Builds small hit maps out of triangles, places them in main memory and compares ray distances,
 * surface outputs and gathered cells with values worked out by hand. Geometry goes through quad
 * into build_hit_map; install copies the bytes and hands their address to InitHitPoly, which fills
 * the global HitMapInfo behind the queries. That state outlasts a test, so a map has to be
 * installed before its queries run. The map check at the end works on raw bytes instead, with
 * layout_of finding the words to spoil.
 */
#include "world/raycrs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/hitgrid.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tools/lib/hitmap_writer.h"

namespace {

using tools::HitTriangle;
using Tris = std::vector<HitTriangle>;
using Bytes = std::vector<uint8_t>;

// The distance a query gives without a hit. It comes back as exactly this value, so a miss is
// compared without a tolerance.
constexpr float kNone = 65535.0f;

// A quad as two triangles, its front side by its corners' winding.
void quad(Tris& out, tools::HitPoint a, tools::HitPoint b, tools::HitPoint c, tools::HitPoint d, uint32_t attr) {
  // Both triangles keep the corners' order and share the diagonal a-c, so one winding holds for
  // the whole quad.
  out.push_back({{a, b, c}, attr});
  out.push_back({{a, c, d}, attr});
}
// A floor over x0..x1, z0..z1 at height y, hit from above (y down) or, with
// from_below, only from below.
void floor_at(Tris& out, double x0, double x1, double z0, double z1, double y, uint32_t attr = 1,
              bool from_below = false) {
  if (from_below) {
    // Exchanging z0 and z1 walks the same four corners the other way round, which flips the hit
    // side without moving the surface.
    quad(out, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}, attr);
  } else {
    quad(out, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, attr);
  }
}
// A wall across x at x from y0 (top) to y1, hit by rays along +x.
void wall_at(Tris& out, double x, double z0, double z1, double y0, double y1, uint32_t attr = 2) {
  quad(out, {x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, attr);
}

// Installs a hit map in main memory as the area set-up does.
u32* install(const Bytes& map) {
  // Each install overwrites the map before it, so cell pointers from an earlier map go stale. The
  // bytes must be in place before InitHitPoly reads the header.
  std::memcpy(ee_ptr<void>(MAIN_BUFF_START), map.data(), map.size());
  testutil::begin_capture();
  InitHitPoly(ee_ptr<u32>(MAIN_BUFF_START));
  testutil::end_capture();
  return ee_ptr<u32>(MAIN_BUFF_START);
}
u32* install(const Tris& t, tools::HitGridSize size = {}) { return install(tools::build_hit_map(t, size)); }

// The second list is an end point here but a direction in n32. Both helpers take at most four
// values a list, the size of their local arrays.
float nl(std::initializer_list<float> a, std::initializer_list<float> b) {
  float v0[4], v1[4];
  std::copy(a.begin(), a.end(), v0);
  std::copy(b.begin(), b.end(), v1);
  return RayCrsJudgzNL(v0, v1);
}
float n32(std::initializer_list<float> a, std::initializer_list<float> dir) {
  float v[4], d[4];
  std::copy(a.begin(), a.end(), v);
  std::copy(dir.begin(), dir.end(), d);
  return RayCrsJudgzN(v, d);
}

TEST(RayCrs, InitHitPolyCopiesTheHeaderAndPrintsIt) {
  Tris t;
  floor_at(t, -150, 650, 10, 390, 30);
  // With cells 200 wide, x starts at the multiple below -150, which is -200, and reaching 650
  // takes five cells. z from 10 to 390 fits two cells, and y 30 lies in the single layer from 0 to
  // 100.
  const Bytes map = tools::build_hit_map(t, {200, 100});
  std::memcpy(ee_ptr<void>(MAIN_BUFF_START), map.data(), map.size());
  testutil::begin_capture();
  InitHitPoly(ee_ptr<u32>(MAIN_BUFF_START));
  EXPECT_EQ(testutil::end_capture(),
            "start x:-200.000000  y:0.000000  z:0.000000\n"
            "grid  x:5  y:1  z:2\n"
            "grid  w:200  h:100  \n");
  // prim_top is the address of the map itself, not of a copy, so the map must stay in place while
  // it is in use.
  EXPECT_EQ(HitMapInfo.prim_top.get(), ee_ptr<u32>(MAIN_BUFF_START));
  EXPECT_EQ(HitMapInfo.stx, -200.0f);
  EXPECT_EQ(HitMapInfo.gdx, 5);
  EXPECT_EQ(HitMapInfo.gdz, 2);
  EXPECT_EQ(HitMapInfo.gdw, 200);
  EXPECT_EQ(HitMapInfo.gdh, 100);
}

TEST(RayCrs, AStripIsHitOnlyAlongItsComputedNormal) {
  const struct {
    const char* what;
    bool from_below;
    float y0, y1;
    float want;
  } cases[] = {
      {"down onto a floor", false, -50, 100, 50},
      {"up through a floor", false, 100, -50, kNone},
      {"down onto the opposite winding", true, -50, 100, kNone},
      {"up onto the opposite winding", true, 100, -50, 100},
  };
  for (const auto& c : cases) {
    Tris t;
    floor_at(t, 0, 400, 0, 400, 0, 1, c.from_below);
    install(t);
    EXPECT_EQ(nl({130, c.y0, 170}, {130, c.y1, 170}), c.want) << c.what;
    // The direction is the segment's difference, for example 100 - -50 = 150, far from unit
    // length, yet both queries must agree on 50.
    EXPECT_EQ(n32({130, c.y0, 170}, {0, c.y1 - c.y0, 0}), c.want) << c.what;
  }
}

TEST(RayCrs, SegmentQueriesEndAtTheSegmentAndDirectionQueriesDoNot) {
  Tris t;
  wall_at(t, 112, -100, 100, -100, 100);
  install(t);
  EXPECT_EQ(nl({100, 10, 20}, {110, 10, 20}), kNone) << "a wall 12 away, a segment of 10";
  EXPECT_EQ(n32({100, 10, 20}, {1, 0, 0}), 12.0f);
  EXPECT_EQ(n32({100, 10, 20}, {5, 0, 0}), 12.0f) << "the direction is normalised";
  EXPECT_EQ(nl({100, 10, 20}, {112, 10, 20}), 12.0f) << "a hit at the segment's end";
  EXPECT_EQ(nl({100, 10, 20}, {130, 10, 20}), 12.0f);
  // Takes no ray and gives the miss value even with a map installed.
  EXPECT_EQ(RayCrsJudgz(), kNone);
}

TEST(RayCrs, RaysFromBelowTheOriginGatherFromIndexZero) {
  Tris t;
  floor_at(t, 0, 400, 0, 400, 0);
  u32* grid = install(t);
  // The start lies before the grid's first layer, yet the floor's cell must be found, and the
  // distance still counts from the true start: 0 - -300 = 300.
  float a[4] = {50, -300, 50, 0}, b[4] = {50, 20, 50, 0};
  ASSERT_EQ(GetHitBlocks(a, b), 1);
  EXPECT_EQ(HitBlocksList[0], ts_hpmk(grid, 100, 100, 100));
  EXPECT_FLOAT_EQ(RayCrsJudgzNL(a, b), 300.0f);
  // Below the origin on x as well.
  EXPECT_NEAR(nl({-50, -10, 50}, {150, 10, 50}), std::sqrt(200.0 * 200 + 20 * 20) / 2, 1e-3);
}

TEST(RayCrs, EdgesAndTheStartPointCount) {
  Tris t;
  floor_at(t, 0, 400, 0, 400, 0);
  install(t);
  const struct {
    const char* what;
    float x, y, z;
    float want;
  } cases[] = {
      {"on the quad's diagonal", 150, -40, 150, 40}, {"on a cell boundary", 200, -40, 77, 40},
      {"on the outer edge", 0, -40, 300, 40},        {"on a corner", 0, -40, 0, 40},
      {"starting on the floor", 123, 0, 321, 0},     {"past the edge", 400.5f, -40, 300, kNone},
  };
  // The rays run straight down, so a hit's distance is 0 - c.y; a start on the floor itself is a
  // hit at 0, not a miss.
  for (const auto& c : cases) EXPECT_EQ(nl({c.x, c.y, c.z}, {c.x, 60, c.z}), c.want) << c.what;
}

TEST(RayCrs, AnEntryWithoutPolygonsIsNeverHit) {
  Tris t;
  floor_at(t, 0, 150, 0, 150, 0);
  u32* grid = install(t);
  u32* e = ts_hpmk(grid, 50, 50, 50);
  ASSERT_NE(e, nullptr);
  float v[4] = {50, -10, 50, 0}, d[4] = {0, 1, 0, 0};
  EXPECT_FLOAT_EQ(ChkHitPol(v, d, e), 10.0f);
  // ts_hpmk gave a pointer into the installed map, so clearing this word affects the full query
  // below as well as the direct ChkHitPol call.
  e[0] = 0;
  EXPECT_EQ(ChkHitPol(v, d, e), kNone);
  EXPECT_EQ(nl({50, -10, 50}, {50, 10, 50}), kNone);
}

TEST(RayCrs, ColourQueryReportsTheLastBlockThatHitAndTheNearestNormal) {
  Tris t;
  floor_at(t, 0, 200, 0, 200, 0, 5);
  floor_at(t, 0, 200, 0, 200, 300, 6);
  install(t);
  // The ray crosses both floors, at 50 and 350 from its start. Distance and normal belong to the
  // nearer one, while the colour ends as that of the later block.
  float a[4] = {100, -50, 100, 0}, b[4] = {100, 400, 100, 0};
  u32 col = 0;
  float nor[4] = {9, 9, 9, 9};
  EXPECT_FLOAT_EQ(RayCrsJudgzNLcol(a, b, &col, nor), 50.0f);
  EXPECT_EQ(col, 6u) << "the lower floor's cell is gathered after the upper one";
  EXPECT_FLOAT_EQ(nor[0], 0.0f);
  EXPECT_FLOAT_EQ(nor[1], 1.0f) << "the computed normal, along the ray";
  EXPECT_FLOAT_EQ(nor[2], 0.0f);

  // Beyond the segment: no distance, but both outputs written.
  float c[4] = {100, -12, 100, 0}, e[4] = {100, -2, 100, 0};
  // Both outputs are reset so that values left by the first query cannot pass for new ones. The
  // floor is 12 away and the segment only 10 long.
  col = 0;
  nor[1] = 9;
  EXPECT_EQ(RayCrsJudgzNLcol(c, e, &col, nor), kNone);
  EXPECT_EQ(col, 5u);
  EXPECT_FLOAT_EQ(nor[1], 1.0f);

  // Nothing hit: neither written.
  float f[4] = {100, 20, 100, 0}, g[4] = {100, 30, 100, 0};
  col = 77;
  nor[1] = 9;
  EXPECT_EQ(RayCrsJudgzNLcol(f, g, &col, nor), kNone);
  EXPECT_EQ(col, 77u);
  EXPECT_EQ(nor[1], 9.0f);
}

TEST(RayCrs, NormalQueryGathersAlongItsLengthAndGivesTheWorldNormal) {
  Tris t;
  // A slope rising 100 over 200 along +x, hit from above.
  quad(t, {0, 0, 0}, {200, -100, 0}, {200, -100, 200}, {0, 0, 200}, 3);
  install(t);
  // Halfway along the slope its height is y -50, so a ray from -100 travels 50. The length of 30
  // limits which cells are gathered, not how far a hit may lie.
  float v[4] = {100, -100, 100, 0}, d[4] = {0, 1, 0, 0}, nor[4] = {9, 9, 9, 9};
  EXPECT_NEAR(sbRayCrsJudgzN(nor, v, d, 30), 50.0f, 1e-4) << "not limited to its length";
  // In x and y the slope runs along (2, -1). The vector (1, 2) is at right angles to it and has
  // length sqrt(5), which gives these components.
  EXPECT_NEAR(nor[0], 1 / std::sqrt(5.0f), 1e-6);
  EXPECT_NEAR(nor[1], 2 / std::sqrt(5.0f), 1e-6);
  EXPECT_NEAR(nor[2], 0.0f, 1e-6);
  nor[0] = 9;
  // From y -900 a length of 30 ends at -870, well short of the slope's cells, so nothing is found
  // although the direction points at the slope.
  float far[4] = {100, -900, 100, 0};
  EXPECT_EQ(sbRayCrsJudgzN(nor, far, d, 30), kNone);
  EXPECT_EQ(nor[0], 9.0f) << "untouched without a hit";
}

TEST(RayCrs, GatheringIsBoundedByTheListAndRefusesCellsOfNoSize) {
  Tris t;
  floor_at(t, 0, 8000, 0, 100, 0);
  install(t);
  float a[4] = {-10, 0, 50, 0}, b[4] = {7990, 0, 50, 0};
  testutil::begin_capture();
  EXPECT_EQ(GetHitBlocks(a, b), HIT_BLOCKS_MAX);
  EXPECT_EQ(testutil::end_capture(), "GetHitBlocks: more than 32 hit blocks, the first 32 kept\n");

  // A header of zeros describes cells of zero width and height, for which the gather must return
  // no blocks. HitMapInfo then refers to this local array, so later queries need a fresh install.
  u32 empty[8] = {};
  testutil::begin_capture();
  InitHitPoly(empty);
  testutil::end_capture();
  EXPECT_EQ(GetHitBlocks(a, b), 0);
  EXPECT_EQ(nl({1, 2, 3}, {4, 5, 6}), kNone);
}

TEST(RayCrs, CellTestPerAxis) {
  // With rd 0 the result is whether org lies within bmin..bmax, both ends included: 0 and 10 pass,
  // -1 and 11 fail.
  const struct {
    float rd, org, bmin, bmax;
    int want;
  } cases[] = {
      {0, 5, 0, 10, 1},    {0, 0, 0, 10, 1},  {0, 10, 0, 10, 1},   {0, -1, 0, 10, 0},
      {0, 11, 0, 10, 0},   {3, 50, 0, 10, 1}, {-3, -50, 0, 10, 1},  // a moving axis never rejects
      {1, 5, -20, -10, 0},                                          // a cell wholly below 0 on a moving axis
  };
  for (const auto& c : cases) EXPECT_EQ(GdCheck(c.rd, c.org, c.bmin, c.bmax), c.want) << c.rd << " " << c.org;
}

TEST(RayCrs, NorMatTurnsTheDirectionOntoZ) {
  const float s = 1 / std::sqrt(3.0f);
  const float dirs[][3] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {s, -s, s}, {-0.6f, 0, 0.8f}};
  for (const auto& d : dirs) {
    FMATRIX m;
    float vf[4] = {d[0], d[1], d[2], 0};
    NorMat(m, vf);
    FVECTOR in = {d[0], d[1], d[2], 0}, out;
    sceVu0ApplyMatrix(out, m, in);
    EXPECT_NEAR(out[0], 0, 1e-6) << d[0] << " " << d[1] << " " << d[2];
    EXPECT_NEAR(out[1], 0, 1e-6);
    EXPECT_NEAR(out[2], 1, 1e-6);
    // A rotation: the columns are unit and at right angles, det +1.
    FVECTOR c;
    // For unit columns at right angles, this product equals the third column only in a rotation; a
    // mirrored matrix would give its negative.
    sceVu0OuterProduct(c, m[0], m[1]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], m[2][i], 1e-6);
    EXPECT_NEAR(sceVu0InnerProduct(m[0], m[0]), 1, 1e-6);
    EXPECT_NEAR(sceVu0InnerProduct(m[0], m[1]), 0, 1e-6);
  }
  // The legs are 2 and 3 long, so the result is 2 * 3 = 6, twice the area, and exchanging two
  // corners turns its sign.
  float a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {2, 3, 0};
  EXPECT_EQ(CalcNClip(a, b, c), 6.0f);
  EXPECT_EQ(CalcNClip(a, c, b), -6.0f);
}

// Offsets inside a written map, for spoiling it: the first column, its list
// and first cell, and the polygon data that lies last, with its first
// strip's attribute reference and the word that ends its strips.
struct Layout {
  u32 column, list, cell, poly, terminator, attr_ref;
};
Layout layout_of(const Bytes& m) {
  // Reads the word at a byte offset without a bounds check, so layout_of must be given an intact
  // map.
  auto w = [&](size_t at) {
    u32 v;
    std::memcpy(&v, m.data() + at, 4);
    return v;
  };
  Layout l{};
  l.column = TS_HPMK_COLUMNS;
  l.list = w(l.column + 4) & ~3u;
  // A list is a run count, one word per run, then its cells. With one run the first cell is at
  // list + 8.
  l.cell = l.list + 4 + 4 * w(l.list);
  for (u32 c = 0; c < w(TS_HPMK_XZCNT); ++c) {
    const u32 list = w(TS_HPMK_COLUMNS + 8 * c + 4) & ~3u;
    u32 cells = 0;
    // The upper half of a run's word is its number of cells, so 0x00020001 would add 2.
    for (u32 r = 0; r < w(list); ++r) cells += w(list + 4 + 4 * r) >> 16;
    // Cells take 8 bytes, with the polygon offset in the second word. The maximum over all columns
    // finds the data that lies last.
    for (u32 k = 0; k < cells; ++k) l.poly = std::max(l.poly, w(list + 4 + 4 * w(list) + 8 * k + 4));
  }
  u32 rec = l.poly + HIT_POLY_STRIPS;
  l.attr_ref = rec + hit_strip_bytes(hit_strip_count(w(rec))) - HIT_STRIP_TRAILER + HIT_TRAILER_ATTR;
  while (hit_is_strip(w(rec))) rec += hit_strip_bytes(hit_strip_count(w(rec)));
  l.terminator = rec;
  return l;
}

TEST(RayCrs, MapCheckRefusesEveryMapThatLeavesItsBytes) {
  Tris t;
  floor_at(t, 0, 300, 0, 300, 0, 1);
  wall_at(t, 150, 0, 300, -100, 0, 2);
  const Bytes good = tools::build_hit_map(t);
  const Layout l = layout_of(good);
  auto check = [](Bytes m, u32 size) {
    // The whole map is copied whatever the size argument says, so a refusal of a shorter size
    // comes from that argument and not from absent bytes.
    std::memcpy(ee_ptr<void>(MAIN_BUFF_START), m.data(), m.size());
    return ChkHitMap(ee_ptr<u32>(MAIN_BUFF_START), size);
  };
  auto put = [](Bytes& m, u32 at, u32 v) { std::memcpy(m.data() + at, &v, 4); };
  const u32 size = static_cast<u32>(good.size());
  EXPECT_EQ(check(good, size), 1);
  EXPECT_EQ(check(Bytes(32, 0), 32), 1) << "the empty grid";
  int shorter_passed = 0;
  for (u32 n = 0; n < size; ++n) shorter_passed += check(good, n);
  EXPECT_EQ(shorter_passed, 0) << "every shorter size cuts something off";

  const struct {
    const char* what;
    std::function<void(Bytes&)> spoil;
    int want;
  } cases[] = {
      {"columns past the end", [&](Bytes& m) { put(m, TS_HPMK_XZCNT, 0x10000000); }, 0},
      {"a list past the end", [&](Bytes& m) { put(m, l.column + 4, size); }, 0},
      {"runs past the end", [&](Bytes& m) { put(m, l.list, 0x40000000); }, 0},
      {"cells past the end", [&](Bytes& m) { put(m, l.list + 4, 1u | 0xffffu << 16); }, 0},
      {"polygon data off a word", [&](Bytes& m) { put(m, l.cell + 4, l.poly + 2); }, 0},
      {"polygon data past the end", [&](Bytes& m) { put(m, l.cell + 4, size - 8); }, 0},
      {"a strip longer than the map", [&](Bytes& m) { put(m, l.poly + HIT_POLY_STRIPS, hit_strip_code(255)); }, 0},
      {"an attribute past the end", [&](Bytes& m) { put(m, l.attr_ref, size); }, 0},
      {"an attribute off a word", [&](Bytes& m) { put(m, l.attr_ref, 6); }, 0},
      {"a walk that never ends",
       [&](Bytes& m) {
         // Empty strips, each with a good attribute, up to the map's end.
         for (u32 at = l.terminator; at < size; at += 4)
           put(m, at, (at - l.terminator) % 24 == 0 ? hit_strip_code(0) : 0);
       },
       0},
      {"a cell without polygons is not walked",
       [&](Bytes& m) {
         // With a count of 0 the offset may be nonsense: 0xfffffff1 is neither on a word nor
         // inside the map, and the map still passes.
         put(m, l.cell, 0);
         put(m, l.cell + 4, 0xfffffff1);
       },
       1},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, so one spoiled word cannot cause the next case's
    // refusal.
    Bytes m = good;
    c.spoil(m);
    EXPECT_EQ(check(m, size), c.want) << c.what;
  }
  EXPECT_EQ(ChkHitMap(ee_ptr<u32>(MAIN_BUFF_START + 2), size), 0) << "a map off a word";
}

}  // namespace
