/*
 * Checks the drawing environments, the debug shapes, the flicker filter and a VU1 test program by
 * the GS register writes they cause. The fixture starts DMA and sets a plain world-to-screen
 * matrix, so expected coordinates can be worked out by hand. A GsTrace is made just before the
 * call under test, and its writes are compared in order; set-up that only fills GameGbl.db is read
 * from there instead.
 */
#include "render/gsenv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/packet.h"
#include "render/vu/testtri.h"
#include "system/gamework.h"
#include "tests/platform/gs_trace.h"

namespace {

using testutil::GsTrace;
using testutil::GsWrite;
using W = std::vector<GsWrite>;

// Q = 1.0f in the upper half of RGBAQ.
constexpr uint64_t kQ1 = uint64_t{0x3f800000} << 32;

template <class T>
uint64_t raw(const T& r) {
  // Copies the register's bit fields out as one 64-bit value, so a single comparison covers all of
  // them.
  uint64_t v;
  std::memcpy(&v, &r, 8);
  return v;
}

class GsEnv : public testing::Test {
 protected:
  void SetUp() override {
    rvInitDma();
    // World x, y land on screen pixels (offset 1728, 1936); z is the depth.
    std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
    GameGbl.wsm[0][0] = GameGbl.wsm[1][1] = GameGbl.wsm[2][2] = GameGbl.wsm[3][3] = 1.0f;
    // Row 3 is the translation. It counts only for points with w = 1, and since w stays 1 there is
    // no perspective.
    GameGbl.wsm[3][0] = 1728.0f;
    GameGbl.wsm[3][1] = 1936.0f;
  }
};

TEST_F(GsEnv, InitEnvSetsUpTheGamesDoubleBuffer) {
  GsTrace t;
  rvGsInitEnv();
  const sceGsDBuffDc& db = GameGbl.db;
  // Half 0 draws page 70 while page 0 is shown, half 1 the other way round.
  EXPECT_EQ(raw(db.draw01.frame1), 0x000a0046u);
  EXPECT_EQ(raw(db.draw12.frame2), 0x000a0000u);
  // Depth starts at page 0x8c = 140, after two frames of 70 pages: 640 by 224 in 32 bits is 10 by
  // 7 pages.
  EXPECT_EQ(raw(db.draw02.zbuf2), 0x3a00008cu);
  EXPECT_EQ(db.draw01.test1.ZTST, 3u);
  EXPECT_EQ(db.clear0.rgbaq.A, 128u);
  EXPECT_EQ(db.clear1.rgbaq.A, 128u);
  // Only this one register is written at once; the rest waits in GameGbl.db.
  EXPECT_EQ(t.writes, (W{{SCE_GS_FBA_1, 1}}));
}

TEST_F(GsEnv, InitFrmUses24BitDepthAndOpaqueBlackClears) {
  rvGsInitFrm();
  const sceGsDBuffDc& db = GameGbl.db;
  EXPECT_EQ(raw(db.draw01.zbuf1), 0x3100008cu);
  for (const sceGsClear* c : {&db.clear0, &db.clear1}) {
    EXPECT_EQ(raw(c->rgbaq), 0x80000000u | kQ1);
    // The corners are in 12.4 fixed point: 0x6c00 is 1728 and 0x9400 is 2368, 640 apart; 0x7900 is
    // 1936 and 0x8700 is 2160, 224 apart.
    EXPECT_EQ(raw(c->xyz2a), 0x6c00u | 0x7900u << 16);
    EXPECT_EQ(raw(c->xyz2b), 0x9400u | 0x8700u << 16);
    EXPECT_EQ(c->testb.ZTST, 3u);
  }
}

TEST_F(GsEnv, Context2FollowsTheFrameOrTheEffectBuffer) {
  rvGsInitEnv();
  // XYOFFSET holds Y from bit 32, unlike XYZ2, which holds it from bit 16.
  const uint64_t off = 0x6c00u | 0x7900ull << 32;
  const W buffer0 = {{SCE_GS_FRAME_2, 0x000a0046}, {SCE_GS_XYOFFSET_2, off}, {SCE_GS_ZBUF_2, 0x3a00008c}};
  const W buffer1 = {{SCE_GS_FRAME_2, 0x000a0000}, {SCE_GS_XYOFFSET_2, off}, {SCE_GS_ZBUF_2, 0x3a00008c}};
  const W effect = {{SCE_GS_FRAME_2, 0x000a00b4}, {SCE_GS_XYOFFSET_2, off}, {SCE_GS_ZBUF_2, 0x3a00008c}};
  struct Case {
    const char* name;
    void (*fn)();
    u32 fr;
    W want;
  };
  const Case cases[] = {
      {"effect buffer", rvGsSetEffectFZ2, 0, effect},
      {"buffer 0", rvGsSetNormalFZ2_0, 0, buffer0},
      {"buffer 1", rvGsSetNormalFZ2_1, 0, buffer1},
      {"odd frame draws buffer 0", rvGsSetNormalFZ2, 1, buffer0},
      {"even frame draws buffer 1", rvGsSetNormalFZ2, 2, buffer1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only rvGsSetNormalFZ2 is tried with different frame counts; its parity picks the buffer.
    GameGbl.fr = c.fr;
    GsTrace t;
    c.fn();
    EXPECT_EQ(t.writes, c.want);
  }
}

TEST_F(GsEnv, SetDrawEnvCoversTheFullHeightPicture) {
  GsTrace t;
  rvGsSetDrawEnv();
  ASSERT_EQ(t.writes.size(), 9u);
  EXPECT_EQ(t.writes[0], (GsWrite{SCE_GS_FRAME_1, 0x000a0000}));
  EXPECT_EQ(t.writes[5], (GsWrite{SCE_GS_ZBUF_2, 0x3a0000b4}));
  EXPECT_EQ(t.writes[7], (GsWrite{SCE_GS_XYZ3, 0x6c00u | 0x7900u << 16}));
  // 0x9500 is 2384, so the sprite is 448 lines high, twice a field. XYZ3 only queues the first
  // corner; XYZ2 draws.
  EXPECT_EQ(t.writes[8], (GsWrite{SCE_GS_XYZ2, 0x9400u | 0x9500u << 16}));
}

TEST_F(GsEnv, DebugTriangleProjectsItsPointsAndDrawsThem) {
  FVECTOR p[3] = {{0, 0, 0, 1}, {-32, -64, 0, 1}, {32, -64, 0, 1}};
  FVECTOR pos = {100, 200, 50, 1};
  FVECTOR rot = {0, 0, 0, 0};
  int rgba[4] = {128, 32, 255, 127};
  GsTrace t;
  _rvDrawTTriangle(p[0], p[1], p[2], pos, rot, rgba);
  // The alpha passed in, 127, is overwritten in the caller's array.
  EXPECT_EQ(rgba[3], 0xa0);
  EXPECT_FLOAT_EQ(p[1][0], 1728 + 68);
  EXPECT_FLOAT_EQ(p[1][1], 1936 + 136);
  EXPECT_FLOAT_EQ(p[1][2], 50);
  const uint64_t colour = 128 | 32 << 8 | 255 << 16 | 0xa0ull << 24 | kQ1;
  // F comes from the projected w (1.0 in 12.4).
  auto xyzf = [](uint64_t x, uint64_t y) { return x * 16 | (y * 16) << 16 | 50ull << 32 | 1ull << 56; };
  EXPECT_EQ(t.writes, (W{{SCE_GS_PRIM, 0x0b},
                         {SCE_GS_RGBAQ, colour},
                         {SCE_GS_XYZF2, xyzf(1828, 2136)},
                         {SCE_GS_RGBAQ, colour},
                         {SCE_GS_XYZF2, xyzf(1796, 2072)},
                         {SCE_GS_RGBAQ, colour},
                         {SCE_GS_XYZF2, xyzf(1860, 2072)}}));

  // One point outside the drawing space: nothing drawn, the points still projected.
  FVECTOR q[3] = {{0, 0, 0, 1}, {5000, 0, 0, 1}, {32, -64, 0, 1}};
  GsTrace none;
  // The second point lands at x = 1728 + 5100 = 6828, beyond the 4096 that 12.4 coordinates can
  // hold.
  _rvDrawTTriangle(q[0], q[1], q[2], pos, rot, rgba);
  EXPECT_TRUE(none.writes.empty());
  EXPECT_FLOAT_EQ(q[1][0], 1728 + 5100);
}

TEST_F(GsEnv, DebugLineDrawsBetweenProjectedPoints) {
  FVECTOR a = {10, 20, 5, 0}, b = {30, 40, 5, 0};
  GsTrace t;
  _rvDraw3DLine(a, b, 0x80ffffff, static_cast<int>(0x80ff00ffu));
  // The points came in with w = 0, which would have dropped the translation, so the function sets
  // w itself.
  EXPECT_EQ(a[3], 1.0f);
  EXPECT_EQ(b[3], 1.0f);
  EXPECT_EQ(t.writes, (W{{SCE_GS_PRIM, 0x09},
                         {SCE_GS_RGBAQ, 0x80ffffff | kQ1},
                         {SCE_GS_XYZ2, 1738 * 16 | (1956 * 16) << 16 | 0xffffull << 32},
                         {SCE_GS_RGBAQ, 0x80ff00ff | kQ1},
                         {SCE_GS_XYZ2, 1758 * 16 | (1976 * 16) << 16 | 0xffffull << 32}}));
}

TEST_F(GsEnv, FlickerFilterMapsThePictureOntoTheViewByField) {
  rvGsInitFF();
  for (const int field : {0, 1}) {
    SCOPED_TRACE(field);
    GsTrace t;
    rvGsDrawFF(field);
    // Both are textured strips; bit 0x40 turns blending on for the second, which is laid over the
    // first.
    EXPECT_EQ(t.values_of(SCE_GS_PRIM), (std::vector<uint64_t>{0x1c, 0x5c}));
    std::vector<float> first_t;  // T of each strip's first vertex
    std::vector<uint64_t> alpha;
    for (size_t i = 0; i < t.writes.size(); ++i) {
      if (t.writes[i].reg == SCE_GS_PRIM) {
        float tt;
        // The two writes after PRIM are ST, with T in its upper half, and RGBAQ, with alpha in
        // bits 24 to 31.
        const uint32_t tbits = static_cast<uint32_t>(t.writes[i + 1].value >> 32);
        std::memcpy(&tt, &tbits, 4);
        first_t.push_back(tt);
        alpha.push_back(t.writes[i + 2].value >> 24 & 0xff);
      }
    }
    const float line = 1.0f / 512;
    // The strips sample one line apart: field 0 starts at 0 and -1/512, field 1 at 1/512 and 0.
    EXPECT_EQ(first_t, (std::vector<float>{field * line, (field - 1) * line}));
    EXPECT_EQ(alpha, (std::vector<uint64_t>{0x80, 0x40}));
    EXPECT_EQ(t.values_of(SCE_GS_FRAME_1), (std::vector<uint64_t>{0x000a00d2}));  // the view buffer
  }
}

TEST(TestKernel, Vu1ProgramUnpackedAndCalledByVif1DrawsItsTriangle) {
  rvInitDma();
  alignas(16) static u_long128 chain[64];
  // The chain is built into a fixed buffer, so its size is checked before anything is written.
  ASSERT_LE(vu1TestTriChainQwords(), 64u);
  const VU1TESTVTX v[3] = {
      {255, 0, 0, 128, 1800, 1950, 100}, {0, 255, 0, 128, 2000, 1950, 100}, {0, 0, 255, 128, 1900, 2100.5f, 100}};
  vu1TestTriChain(chain, v);
  GsTrace t;
  rvDmaSendVif1(chain);
  auto rgba = [](uint64_t r, uint64_t g, uint64_t b) { return r | g << 8 | b << 16 | 128ull << 24 | kQ1; };
  auto xyz = [](uint64_t x, uint64_t y) { return x | y << 16 | 100ull << 32; };
  EXPECT_EQ(t.writes, (W{{SCE_GS_PRIM, 0x0b},
                         {SCE_GS_RGBAQ, rgba(255, 0, 0)},
                         {SCE_GS_XYZ2, xyz(1800 * 16, 1950 * 16)},
                         {SCE_GS_RGBAQ, rgba(0, 255, 0)},
                         {SCE_GS_XYZ2, xyz(2000 * 16, 1950 * 16)},
                         {SCE_GS_RGBAQ, rgba(0, 0, 255)},
                         {SCE_GS_XYZ2, xyz(1900 * 16, 2100 * 16 + 8)}}));

  // A vertex that is not a number is not drawn.
  VU1TESTVTX bad[3] = {v[0], v[1], v[2]};
  // One bad vertex drops the whole triangle, its PRIM write included.
  bad[2].x = std::nanf("");
  vu1TestTriChain(chain, bad);
  GsTrace none;
  rvDmaSendVif1(chain);
  EXPECT_TRUE(none.writes.empty());
}

}  // namespace
