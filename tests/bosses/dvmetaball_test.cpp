#include "bosses/dvmetaball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "bosses/dvboss01.h"
#include "bosses/dvgbl.h"
#include "platform/graph/gstypes.h"
#include "system/hostfile.h"
#include "system/memory.h"
#include "tests/bosses/boss_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/sample_boss1.h"

namespace {

constexpr int kGuardBytes = 256;
constexpr u8 kGuard = 0xA5;

// A cell's corners, numbered as the polygonising numbers them.
constexpr float kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                 {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};

// The boss's record with its grid and two strip buffers, each followed by
// guard bytes, in the boss group's drawing world.
class MetaSurface : public bosstest::BossWorld {
 protected:
  void SetUp() override {
    BossWorld::SetUp();
    objw = dvGetObjworkMem(DV_BOSS01_BLOCK);
    ASSERT_NE(objw, nullptr);
    w = dvBoss01Work(objw);
    w->mb = ee_ptr<dvMetaBlockData>(guarded(DV_META_MB_BYTES));
    w->ms0 = ee_ptr<dvMetaStrip>(guarded(DV_META_MS_BYTES));
    w->ms1 = ee_ptr<dvMetaStrip>(guarded(DV_META_MS_BYTES));
    w->meta_num = 10;
    w->meta_disp = 0.75f;
    w->meta_div_x = w->meta_div_y = w->meta_div_z = 40.0f;
  }

  u32 guarded(int bytes) {
    const u32 at = getBuff(1, bytes + kGuardBytes, nullptr, nullptr);
    std::memset(ee_ptr<u8>(at + static_cast<u32>(bytes)), kGuard, kGuardBytes);
    guards_.push_back(at + static_cast<u32>(bytes));
    return at;
  }
  bool guards_intact() const {
    for (const u32 g : guards_) {
      const u8* p = ee_ptr<u8>(g);
      for (int i = 0; i < kGuardBytes; ++i) {
        if (p[i] != kGuard) return false;
      }
    }
    return true;
  }

  // The balls at rest: the default pose, as the spawn sizes them.
  void rest_pose() {
    for (int i = 0; i < 10; ++i) {
      dvMetaData& m = w->meta[i];
      for (int c = 0; c < 3; ++c) m.dpos[c] = dv_g_def_pose[i][c];
      m.dpos[3] = 1.0f;
      m.rr = i == 0 ? 120.0f : 140.0f;
    }
  }
  // One whole rebuild: the four quarters.
  void rebuild() {
    for (int f = 0; f < 4; ++f) dvDrawMetaSubSub(objw);
  }
  dvMetaStrip* shown() const { return w->disp_ms ? w->ms1 : w->ms0; }

  // A hand-made grid of i x j x k points spaced 1 apart: status(i, j, k)
  // true puts the point above the threshold 0.5 (density 1), else below
  // (density 0); the normal is the point's position.
  template <typename F>
  void hand_grid(int ni, int nj, int nk, F above) {
    w->meta_disp = 0.5f;
    w->meta_i_max = ni;
    w->meta_j_max = nj;
    w->meta_k_max = nk;
    dvMetaBlockData* p = w->mb;
    for (int i = 0; i < ni; ++i) {
      for (int j = 0; j < nj; ++j) {
        for (int k = 0; k < nk; ++k, ++p) {
          const float v[4] = {static_cast<float>(i), static_cast<float>(j), static_cast<float>(k), 1.0f};
          std::memcpy(p->pos, v, sizeof v);
          std::memcpy(p->normal, v, sizeof v);
          const bool up = above(i, j, k);
          p->density = up ? 1.0f : 0.0f;
          p->mac_status = up ? 0 : 2;
        }
      }
    }
  }
  // The polygonising half of a cycle, over the grid as it stands.
  void polygonise() {
    w->meta_draw_now = 2;
    dvDrawMetaSubSub(objw);
    dvDrawMetaSubSub(objw);
  }

  OBJWORK* objw = nullptr;
  dvBoss01Data* w = nullptr;
  std::vector<u32> guards_;
};

// ---- Cells.

bool has(const std::vector<int>& v, int n) {
  for (const int x : v) {
    if (x == n) return true;
  }
  return false;
}

TEST_F(MetaSurface, ACellGivesAStripOfItsCrossingsInStripOrder) {
  using P = std::vector<std::vector<float>>;
  const struct {
    std::vector<int> above;  // corners above the threshold
    P points;                // the strip, empty for none
  } cases[] = {
      {{0}, {{0, .5f, 0}, {.5f, 0, 0}, {0, 0, .5f}}},
      {{0, 1}, {{0, .5f, 0}, {1, .5f, 0}, {0, 0, .5f}, {1, 0, .5f}}},
      // Five: the two points after the first share a coordinate with it;
      // here the third and fourth change places.
      {{0, 1, 3}, {{0, .5f, 0}, {1, .5f, 0}, {0, .5f, 1}, {1, 0, .5f}, {.5f, 0, 1}}},
      // Five: the last two change places, the third sharing a coordinate
      // with the fourth.
      {{0, 1, 4}, {{.5f, 1, 0}, {1, .5f, 0}, {0, 1, .5f}, {1, 0, .5f}, {0, 0, .5f}}},
      {{0, 6}, {{0, .5f, 0}, {.5f, 0, 0}, {1, 1, .5f}, {0, 0, .5f}, {.5f, 1, 1}, {1, .5f, 1}}},
      // Every edge crossed: more than a strip holds, left out.
      {{0, 2, 5, 7}, {}},
      {{}, {}},
      {{0, 1, 2, 3, 4, 5, 6, 7}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.above));
    w->disp_ms = 0;
    hand_grid(2, 2, 2, [&](int i, int j, int k) {
      for (int n = 0; n < 8; ++n) {
        if (kCorner[n][0] == i && kCorner[n][1] == j && kCorner[n][2] == k) return has(c.above, n);
      }
      return false;
    });
    polygonise();
    ASSERT_EQ(w->meta_n_strip_ok, c.points.empty() ? 0 : 1);
    if (c.points.empty()) continue;
    const dvMetaStrip& s = w->ms1[0];  // built into the buffer that was hidden
    ASSERT_EQ(s.num, static_cast<int>(c.points.size()));
    for (int v = 0; v < s.num; ++v) {
      for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_EQ(s.pos[v][a], c.points[v][a]) << v;
        EXPECT_FLOAT_EQ(s.norm[v][a], c.points[v][a]) << v << ": the normals interpolate alike";
      }
    }
  }
}

TEST(MetaCell, AnEdgeWithBothEndsOnTheThresholdGivesItsMidpoint) {
  dvMetaBlockData corner[8] = {};
  dvMetaBlockData* mb[8];
  for (int n = 0; n < 8; ++n) {
    for (int a = 0; a < 3; ++a) corner[n].pos[a] = kCorner[n][a];
    corner[n].density = 1.0f;  // above
    mb[n] = &corner[n];
  }
  for (const int n : {0, 4}) {
    corner[n].density = 0.75f;
    corner[n].mac_status = 1;
  }
  dvMetaPos mp[12];
  const int n = dvCalcMetaPoint3(0.75f, mp, mb, dvMetaEdgeOrder);
  // (0, 4) is the second edge; the others of 0 and 4 reach up from the
  // threshold and cross at their level corner.
  EXPECT_EQ(n, 5);
  EXPECT_EQ(mp[1].flg, 1);
  EXPECT_FLOAT_EQ(mp[1].pos[0], 0.0f);
  EXPECT_FLOAT_EQ(mp[1].pos[1], 0.5f);
  EXPECT_FLOAT_EQ(mp[1].pos[2], 0.0f);
  EXPECT_EQ(mp[0].flg, 1);
  EXPECT_FLOAT_EQ(mp[0].pos[0], 0.0f) << "(4, 5) crosses at corner 4";
  EXPECT_FLOAT_EQ(mp[0].pos[1], 1.0f);
}

TEST(MetaCell, FiveCrossingsMoveByContentInTheirSlots) {
  dvMetaPos p[5] = {};
  const float at[5][3] = {{0, .5f, 0}, {1, 0, .5f}, {.5f, 1, 1}, {0, 1, .5f}, {1, .5f, 1}};
  for (int n = 0; n < 5; ++n) {
    std::memcpy(p[n].pos, at[n], sizeof at[n]);
    p[n].norm[0] = static_cast<float>(n);
  }
  dvMetaPos* list[5] = {&p[0], &p[1], &p[2], &p[3], &p[4]};
  dvMetaReorderFive(list);
  // The two sharing a coordinate with the first, (0, 1, .5) and (1, .5, 1),
  // come second and third; the third shares x with the fourth, (1, 0, .5),
  // which then changes places with the last.
  const float want[5][3] = {{0, .5f, 0}, {0, 1, .5f}, {1, .5f, 1}, {.5f, 1, 1}, {1, 0, .5f}};
  const float norm[5] = {0, 3, 4, 2, 1};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(std::memcmp(p[n].pos, want[n], sizeof want[n]), 0) << n;
    EXPECT_EQ(p[n].norm[0], norm[n]) << n << ": the normal travels with its point";
  }
}

// ---- The field and the grid.

TEST(MetaField, OneBallsBumpAndItsDirection) {
  dvMetaData ball = {};
  ball.dpos[0] = 10;
  ball.rr = 100;
  // x from 10 (the centre) in steps of 50: 0, 50, 100 and 150 away.
  FVECTOR min = {10, 0, 0, 1}, ds = {50, 1, 1, 0}, end;
  int max[3] = {4, 1, 1};
  dvMetaBlockData out[4] = {};
  const dvMetaBlockData* cur = dvCalcDensity3(min, &ball, 1, out, 0.75f, ds, max, end);
  EXPECT_EQ(cur, out + 4);
  EXPECT_FLOAT_EQ(out[0].density, 1.0f);
  EXPECT_EQ(out[0].mac_status, 0);
  EXPECT_FLOAT_EQ(out[0].normal[0] + out[0].normal[1] + out[0].normal[2], 0.0f) << "no direction at the centre";
  EXPECT_FLOAT_EQ(out[1].density, 0.5625f);
  EXPECT_EQ(out[1].mac_status, 2);
  EXPECT_FLOAT_EQ(out[1].normal[0], 1.0f);
  EXPECT_FLOAT_EQ(out[2].density, 0.0f) << "the radius itself adds nothing";
  EXPECT_FLOAT_EQ(out[3].density, 0.0f);
  EXPECT_FLOAT_EQ(out[3].normal[0], 0.0f);
  EXPECT_FLOAT_EQ(out[3].pos[0], 160.0f);
  EXPECT_FLOAT_EQ(end[0], 210.0f);
  // At the threshold exactly.
  ball.rr = 1;
  ball.dpos[0] = 0;
  FVECTOR at = {0, 0, 0, 1};
  int one[3] = {1, 1, 1};
  dvCalcDensity3(at, &ball, 1, out, 1.0f, ds, one, end);
  EXPECT_EQ(out[0].mac_status, 1);
}

TEST(MetaField, PointsAreStoredKInnermost) {
  dvMetaData ball = {};
  ball.rr = 1;
  FVECTOR min = {1, 2, 3, 1}, ds = {10, 20, 30, 0}, end;
  int max[3] = {2, 2, 3};
  dvMetaBlockData out[12] = {};
  dvCalcDensity3(min, &ball, 1, out, 0.75f, ds, max, end);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      for (int k = 0; k < 3; ++k) {
        const dvMetaBlockData& p = out[(i * 2 + j) * 3 + k];
        EXPECT_FLOAT_EQ(p.pos[0], 1.0f + 10.0f * i);
        EXPECT_FLOAT_EQ(p.pos[1], 2.0f + 20.0f * j);
        EXPECT_FLOAT_EQ(p.pos[2], 3.0f + 30.0f * k);
      }
    }
  }
  EXPECT_FLOAT_EQ(end[0], 21.0f);
  EXPECT_FLOAT_EQ(end[1], 42.0f) << "as the loops leave it";
  EXPECT_FLOAT_EQ(end[2], 93.0f);
}

TEST_F(MetaSurface, TheGridReachesPastTheBallsOnEverySide) {
  const struct {
    const char* name;
    float spacing;
    float shift;  // added to every ball's x
  } cases[] = {{"rest", 40, 0}, {"hit", 50, 0}, {"shifted", 40, 17.5f}, {"negative", 50, -333.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rest_pose();
    for (int i = 0; i < 10; ++i) w->meta[i].dpos[0] += c.shift;
    w->meta_div_x = w->meta_div_y = w->meta_div_z = c.spacing;
    FVECTOR lo;
    dvMetaGridBounds(w, lo);
    const int count[3] = {w->meta_i_max, w->meta_j_max, w->meta_k_max};
    EXPECT_EQ(count[0] % 2, 0);
    for (int a = 0; a < 3; ++a) {
      float least = 1e9f, most = -1e9f;
      for (int i = 0; i < 10; ++i) {
        least = std::min(least, w->meta[i].dpos[a] - w->meta[i].rr);
        most = std::max(most, w->meta[i].dpos[a] + w->meta[i].rr);
      }
      EXPECT_GT(least - lo[a], c.spacing - 1) << a;
      EXPECT_GT(lo[a] + (count[a] - 1) * c.spacing, most) << a;
      EXPECT_EQ(lo[a], std::floor(lo[a])) << a << ": a whole-unit origin";
    }
  }
  // One ball of radius 140 at the origin: x from -200 to 160, 11 points,
  // raised to 12.
  w->meta_num = 1;
  std::memset(w->meta[0].dpos, 0, sizeof w->meta[0].dpos);
  w->meta[0].rr = 140;
  w->meta_div_x = w->meta_div_y = w->meta_div_z = 40;
  FVECTOR lo;
  dvMetaGridBounds(w, lo);
  EXPECT_FLOAT_EQ(lo[0], -200.0f);
  EXPECT_EQ(w->meta_i_max, 12);
  EXPECT_EQ(w->meta_j_max, 11);
}

TEST_F(MetaSurface, TheRestPoseIsAClosedSurface) {
  rest_pose();
  rebuild();
  ASSERT_GT(w->meta_n_strip_ok, 200);
  // The outermost layers lie below the threshold.
  const int ni = w->meta_i_max, nj = w->meta_j_max, nk = w->meta_k_max;
  for (int i = 0; i < ni; ++i) {
    for (int j = 0; j < nj; ++j) {
      for (int k = 0; k < nk; ++k) {
        const bool edge = i == 0 || j == 0 || k == 0 || i == ni - 1 || j == nj - 1 || k == nk - 1;
        if (!edge) continue;
        const dvMetaBlockData& p = w->mb[(i * nj + j) * nk + k];
        ASSERT_EQ(p.mac_status, 2) << i << " " << j << " " << k;
      }
    }
  }
  for (int s = 0; s < w->meta_n_strip_ok; ++s) {
    const dvMetaStrip& st = shown()[s];
    ASSERT_GE(st.num, 3);
    ASSERT_LE(st.num, 6);
  }
  // A coarser grid gives fewer strips.
  const int fine = w->meta_n_strip_ok;
  w->meta_div_x = w->meta_div_y = w->meta_div_z = 50;
  rebuild();
  EXPECT_LT(w->meta_n_strip_ok, fine * 0.8);
}

// ---- Capacity.

TEST_F(MetaSurface, BallsOverAHugeBoxStayInsideTheGrid) {
  for (int i = 0; i < 10; ++i) {
    dvMetaData& m = w->meta[i];
    m.dpos[0] = (i & 1) ? 6000.0f : -6000.0f;
    m.dpos[1] = (i & 2) ? 4000.0f : -4000.0f;
    m.dpos[2] = (i & 4) ? 5000.0f : -5000.0f;
    m.rr = 140;
  }
  w->meta_div_x = w->meta_div_y = w->meta_div_z = 4;  // a thousandfold too many points
  rebuild();
  const long points = static_cast<long>(w->meta_i_max) * w->meta_j_max * w->meta_k_max;
  EXPECT_LE(points, DV_META_GRID_POINTS);
  EXPECT_GE(w->meta_i_max, 2);
  EXPECT_GE(w->meta_j_max, 2);
  EXPECT_GE(w->meta_k_max, 2);
  EXPECT_EQ(w->meta_i_max % 2, 0);
  EXPECT_TRUE(guards_intact());
}

TEST_F(MetaSurface, ABufferTakesAtMostItsStrips) {
  // One point in eight above the threshold: every cell has one corner above
  // and gives a strip, 59,319 in all.
  hand_grid(40, 40, 40, [](int i, int j, int k) { return i % 2 == 0 && j % 2 == 0 && k % 2 == 0; });
  for (int cycle = 0; cycle < 2; ++cycle) {
    polygonise();
    EXPECT_EQ(w->meta_n_strip_ok, DV_META_STRIPS);
  }
  EXPECT_TRUE(guards_intact());
}

// ---- Drawing.

// Strips of six points, their normals along or across the light.
class MetaPackets : public MetaSurface {
 protected:
  void SetUp() override {
    MetaSurface::SetUp();
    std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
    GameGbl.wsm[0][0] = GameGbl.wsm[1][1] = GameGbl.wsm[2][2] = 1.0f;
    GameGbl.wsm[3][0] = GameGbl.wsm[3][1] = 2048.0f;
    GameGbl.wsm[3][2] = 40000.0f;
    GameGbl.wsm[3][3] = 1.0f;
    const float l = std::sqrt(1.5f * 1.5f * 2 + 0.25f);
    const float along[3] = {1.5f / l, -1.5f / l, 0.5f / l};
    const float across[3] = {0.70710678f, 0.70710678f, 0};
    for (int s = 0; s < kStrips; ++s) {
      dvMetaStrip& st = w->ms0[s];
      st.num = 6;
      for (int v = 0; v < 6; ++v) {
        const float p[4] = {static_cast<float>(v * 4), static_cast<float>(s), 0, 1};
        std::memcpy(st.pos[v], p, sizeof p);
        std::memcpy(st.norm[v], v == 0 ? along : across, sizeof along);
        st.norm[v][3] = 0;
      }
    }
    texinfo[kBoss1SurfaceRow()].tex0 = 0x3480 | u64{1} << 14 | u64{4} << 26 | u64{4} << 30 | u64{1} << 34;
  }
  static int kBoss1SurfaceRow() { return tools::kBoss1SurfaceRow; }
  static const dvQWdata* half(int h) { return ee_ptr<dvQWdata>(static_cast<u32>(DV_META_PACKET_ADDR[h])); }
  // The strips of the packet in half h, checking each tag on the way.
  static int strips_in(int h, u64 prim, int nreg, u64 regs) {
    const dvQWdata* q = half(h);
    const u32 qwc = q[0].ul32[0] & 0xffff;
    EXPECT_EQ(q[0].ul32[0] >> 28 & 7, 7u) << "an end tag";
    EXPECT_LE(qwc + 1, DV_META_PACKET_QWC);
    u32 at = 1;
    int n = 0;
    while (at < qwc + 1) {
      const u64 tag = q[at].ul64[0];
      const u32 nloop = static_cast<u32>(tag & 0x7fff);
      EXPECT_EQ(nloop, 6u);
      EXPECT_EQ(tag >> 46 & 1, 1u) << "PRE";
      EXPECT_EQ(tag >> 47 & 0x7ff, prim);
      EXPECT_EQ(tag >> 58 & 3, 0u) << "packed";
      EXPECT_EQ(static_cast<int>(tag >> 60), nreg);
      EXPECT_EQ(q[at].ul64[1], regs);
      at += 1 + nloop * static_cast<u32>(nreg);
      ++n;
      EXPECT_EQ(tag >> 15 & 1, at == qwc + 1 ? 1u : 0u) << "EOP on the packet's last tag only";
    }
    EXPECT_EQ(at, qwc + 1);
    return n;
  }
  static constexpr int kStrips = 31;
  FVECTOR org = {0, 0, 0, 1}, rot = {0, 0, 0, 0};
  FVECTOR grey = {0.2f, 0.2f, 0.2f, 1};
  FVECTOR light = {1.5f, -1.5f, 0.5f, 0};
};

TEST_F(MetaPackets, FlatStripsGoThirtyToAPacket) {
  testutil::GsTrace gs;
  dvDrawTriangleStripMeta(org, rot, w->ms0, kStrips, grey, light, dvM_DRAW_NORMAL, tools::kBoss1SurfaceRow);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM).size(), static_cast<size_t>(kStrips));
  EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), static_cast<size_t>(6 * kStrips));
  EXPECT_TRUE(gs.values_of(SCE_GS_TEX0_1).empty()) << "no texture environment";
  // The first packet, 30 strips, lies in the first half; the second, one
  // strip, in the other.
  EXPECT_EQ(strips_in(0, DV_META_PRIM_FLAT, 2, DV_META_REGS_FLAT), 30);
  EXPECT_EQ(half(0)[0].ul32[0] & 0xffff, 30u * 13u);
  EXPECT_EQ(strips_in(1, DV_META_PRIM_FLAT, 2, DV_META_REGS_FLAT), 1);
  // Lit along the light: 0.2 + 0.5 + 0.04 red and blue, green full;
  // across it the ambient 0.04 alone.
  const std::vector<u64> rgba = gs.values_of(SCE_GS_RGBAQ);
  ASSERT_GE(rgba.size(), 2u);
  EXPECT_EQ(rgba[0] & 0xffffffff, 188u | 255u << 8 | 188u << 16 | 0x80u << 24);
  EXPECT_EQ(rgba[1] & 0xffffffff, 10u | 10u << 8 | 10u << 16 | 0x80u << 24);
}

TEST_F(MetaPackets, TexturedStripsOnlyAsManyAsFitTheHalf) {
  for (const int mode : {dvM_DRAW_TEX, dvM_DRAW_CLEAR}) {
    SCOPED_TRACE(mode);
    testutil::GsTrace gs;
    dvDrawTriangleStripMeta(org, rot, w->ms0, kStrips, grey, light, mode, tools::kBoss1SurfaceRow);
    EXPECT_EQ(gs.values_of(SCE_GS_PRIM).size(), static_cast<size_t>(kStrips));
    EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), static_cast<size_t>(6 * kStrips));
    ASSERT_FALSE(gs.values_of(SCE_GS_TEX0_1).empty()) << "the surface's texture set first";
    const u64 prim = DV_META_PRIM_TEX | (mode == dvM_DRAW_CLEAR ? DV_META_PRIM_ALPHA : 0);
    // 26 strips of 19 quadwords fill 494 of the 511; 30 would need 570.
    EXPECT_EQ(strips_in(0, prim, 3, DV_META_REGS_TEX), 26);
    EXPECT_EQ(strips_in(1, prim, 3, DV_META_REGS_TEX), 5);
    // The texture by the normal: s / q and t / q from its x and y.
    const std::vector<u64> st = gs.values_of(SCE_GS_ST);
    ASSERT_GE(st.size(), 2u);
    const dvQWdata& v0 = half(1)[2];
    const float q = std::bit_cast<float>(v0.ul32[2]);
    ASSERT_GT(q, 0.0f);
    EXPECT_NEAR(std::bit_cast<float>(v0.ul32[0]) / q, (w->ms0[0].norm[0][0] + 1) * 0.5f, 1e-5f);
    EXPECT_NEAR(std::bit_cast<float>(v0.ul32[1]) / q, (w->ms0[0].norm[0][1] + 1) * 0.5f, 1e-5f);
  }
}

TEST_F(MetaPackets, OtherModesDrawNothing) {
  testutil::GsTrace gs;
  dvDrawTriangleStripMeta(org, rot, w->ms0, kStrips, grey, light, 3, tools::kBoss1SurfaceRow);
  dvDrawTriangleStripMeta(org, rot, w->ms0, kStrips, grey, light, -1, tools::kBoss1SurfaceRow);
  EXPECT_TRUE(gs.writes.empty());
}

// The rest pose seen from +z looking back toward -z (the side the flat
// mode's light falls on), the field's middle at the picture's centre, 0.4
// pixels a unit, nearer points of greater depth.
class MetaPicture : public MetaSurface {
 protected:
  static constexpr int kTbp = 0x3600;
  void SetUp() override {
    MetaSurface::SetUp();
    std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
    GameGbl.wsm[0][0] = -0.4f;
    GameGbl.wsm[1][1] = 0.4f;
    GameGbl.wsm[2][2] = 50.0f;
    GameGbl.wsm[3][0] = 2048.0f;
    GameGbl.wsm[3][1] = 2048.0f + 40.0f;
    GameGbl.wsm[3][2] = 40000.0f;
    GameGbl.wsm[3][3] = 1.0f;
    tools::GmsImage im;
    im.dbp = kTbp;
    im.dbw = 1;
    im.psm = SCE_GS_PSMCT32;
    im.w = im.h = 64;
    im.pixels = tools::boss1_surface_picture().pixels;
    load_images({im});
    const int row = tools::kBoss1SurfaceRow;
    texinfo[row].tex0 = kTbp | u64{1} << 14 | u64{6} << 26 | u64{6} << 30 | u64{1} << 34;
    texinfo[row].px = texinfo[row].py = 0;
    texdeb[row].pw = texdeb[row].ph = 64;
    rest_pose();
    rebuild();
  }
  void draw(int mode) {
    FVECTOR org = {0, 0, 0, 1}, rot = {0, 0, 0, 0};
    FVECTOR col = {0.35f, 0.3f, 0.45f, 1}, light = {0.5f, -1, 1, 0};
    dvDrawTriangleStripMeta(org, rot, shown(), w->meta_n_strip_ok, col, light, mode, tools::kBoss1SurfaceRow);
  }
};

TEST_F(MetaPicture, RestPoseFlat) {
  draw(dvM_DRAW_NORMAL);
  gstest::expect_golden(piece(200, 0, 240, 224), "bosses/meta_rest_flat");
}

TEST_F(MetaPicture, RestPoseTextured) {
  draw(dvM_DRAW_TEX);
  gstest::expect_golden(piece(200, 0, 240, 224), "bosses/meta_rest_tex");
}

}  // namespace
