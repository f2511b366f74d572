// The wave mesh: its start, switches and counters, the visible part of the
// grid, the packet it builds, and what its VU1 program sends to the GS.
#include "effects/water/nobbwave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/vu/vu1m_wave.h"
#include "tests/effects/water/wave_fixture.h"

namespace {

using testutil::begin_capture;
using testutil::end_capture;

// Reads the mesh from two sides: the packet as words in memory, and the GS register writes left
// after VIF1 and the wave program have run it. Most drawing tests use direct() to place a few
// cells exactly; run_frame() is used where clipping and the frame's own counters matter.
class WaveMesh : public testutil::WaveWorld {
 protected:
  // The XYZF2 writes of a trace, and the vertices' alphas.
  static std::vector<u64> vertices(const std::vector<Write>& t) {
    std::vector<u64> out;
    for (const Write& w : t)
      if (w.reg == SCE_GS_XYZF2) out.push_back(w.value);
    return out;
  }
  // A vertex takes the colour last written before it, so RGBAQ is remembered until the next XYZF2.
  // Alpha is bits 24 to 31.
  static std::vector<u32> alphas(const std::vector<Write>& t) {
    std::vector<u32> out;
    u64 rgbaq = 0;
    for (const Write& w : t) {
      if (w.reg == SCE_GS_RGBAQ) rgbaq = w.value;
      if (w.reg == SCE_GS_XYZF2) out.push_back(static_cast<u32>(rgbaq >> 24) & 0xff);
    }
    return out;
  }

  // One plane's upload with a local_screen of our own: screen x = 2048 +
  // local x, screen y = 2048 + local z, depth 1000, W 1; the cell grid and
  // counters as given.
  static std::vector<Write> direct(nobbWaveStruct* w, const nobbWaveParam& p, float bx, float bz, u32 xm, u32 zm) {
    // Local y has a zero row, so wave height does not move a vertex on the screen and positions
    // can be checked exactly.
    FMATRIX ls = {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {2048, 2048, 1000, 1}};
    // The base is in units of the mesh size, in which one cell is 0.1: 4.26 with a mesh size of
    // 100 is local x 426, screen x 2474. Mind the names of the counts: z_mesh counts cells along
    // local x and x_mesh along local z.
    w->cbase[0] = bx;
    w->cbase[2] = bz;
    w->x_mesh = xm;
    w->z_mesh = zm;
    const nobbWaveScreenEnv& env = w->screenenv[0];
    alignas(16) static u_long128 chain[512];
    // The order matters: matrices, plane data and table must be in VU1 memory before the last call
    // adds the program and its start.
    u_long128* q = nobbWaveSetMatrix(chain, ls, env.local_light, env.light_color);
    q = nobbWaveSetVu1Data(q, &p);
    q = nobbWaveSetWaveTable(q, w->table);
    q = nobbWaveSetMicroProg(q);
    return trace([&] { send(chain, q); });
  }
};

TEST_F(WaveMesh, SwitchesAnswerForThePlanesThereAre) {
  EXPECT_EQ(nobbGetWaveDrawFlag(0), -1) << "no wave runs";
  EXPECT_EQ(nobbWaveDrawEnable(0), -1);
  nobbWaveParam off = fixture_plane();
  off.draw_enable = 0;
  start({fixture_plane(), off});
  struct Case {
    u32 plane;
    int flag;
  } cases[] = {{0, 1}, {1, 0}, {2, -1}, {0xffffffffu, -1}};
  for (const Case& c : cases) EXPECT_EQ(nobbGetWaveDrawFlag(c.plane), c.flag) << c.plane;
  // The switches return 1 when the plane exists, not the new flag, so disabling also answers 1.
  EXPECT_EQ(nobbWaveDrawDisable(0), 1);
  EXPECT_EQ(nobbGetWaveDrawFlag(0), 0);
  EXPECT_EQ(nobbWaveDrawEnable(1), 1);
  EXPECT_EQ(nobbGetWaveDrawFlag(1), 1);
  EXPECT_EQ(nobbWaveDrawEnable(2), -1);
}

TEST_F(WaveMesh, StartReadsThePlanesInPlaceAndSetsTheTextureFunctions) {
  wqDataPtr data{};
  // The pictures come in with texture function 3 and without texture alpha. The start sets the
  // alpha bit on all three and gives modulate to 0 and 2, decal to 1.
  data.tex0[0] = data.tex0[1] = data.tex0[2] = gspk::tex0(0x2000, 2, 0, 6, 6, 0, 3);
  nobbWaveStruct* w = start({fixture_plane(), fixture_plane()}, &data);
  EXPECT_EQ(w->param_num, 2u);
  // The second plane's pointer lies one nobbWaveParam into the loaded block, so that block must
  // stay in place as long as the wave runs.
  EXPECT_EQ(ee_addr(w->param[1].get()), data.wave_data_buf.raw() + sizeof(nobbWaveParam));
  EXPECT_EQ(ee_addr(w) % 16, 0u);
  const u64 modulate = gspk::tex0(0x2000, 2, 0, 6, 6, 1, 0), decal = gspk::tex0(0x2000, 2, 0, 6, 6, 1, 1);
  EXPECT_EQ(w->tex0[0], modulate);
  EXPECT_EQ(w->tex0[1], decal);
  EXPECT_EQ(w->tex0[2], modulate);
  // The caller's own tex0 values are rewritten too, not just the copies in the struct.
  EXPECT_EQ(data.tex0[1], decal);
}

TEST_F(WaveMesh, MoreThanTwentyPlanesAreCutToTwentyWithALine) {
  std::vector<nobbWaveParam> planes(23, fixture_plane());
  wqDataPtr data{};
  data.wave_data_buf = place(tools::build_wave_data(planes));
  begin_capture();
  nobbWaveStruct* w = nobbWaveInit(&data);
  const std::string out = end_capture();
  EXPECT_EQ(w->param_num, 20u);
  EXPECT_EQ(out, "nobbWaveInit: 23 wave planes, only 20 drawn\n");
}

TEST_F(WaveMesh, TableLiesOnTheCircleWithExactDifferences) {
  nobbWaveStruct* w = start({fixture_plane()});
  constexpr double c = 0.024542969;
  // x and y each run a fixed phase (0 to 0.01) ahead of the exact angle.
  const double dx = std::asin(w->table[0][0] / 1.5), dy = std::asin(-w->table[64][1] / 1.5) - (c * 64 - M_PI / 2);
  for (const double d : {dx, dy}) {
    EXPECT_GE(d, -1e-6);
    EXPECT_LE(d, 0.01 + 1e-6);
  }
  for (int i = 0; i < 256; ++i) {
    const float* e = w->table[i];
    EXPECT_NEAR(e[0], 1.5 * std::sin(c * i + dx), 2e-5) << i;
    EXPECT_NEAR(e[1], 1.5 * std::cos(c * i + dy), 2e-5) << i;
    // The last two values are the steps to the next entry. They follow the angle without the
    // phase, and entry 255 steps on to angle c * 256 and not back to entry 0.
    EXPECT_NEAR(e[2], 1.5 * std::sin(c * (i + 1)) - 1.5 * std::sin(c * i), 1e-5) << i;
    EXPECT_NEAR(e[3], 1.5 * std::cos(c * (i + 1)) - 1.5 * std::cos(c * i), 1e-5) << i;
  }
}

TEST_F(WaveMesh, CountersFollowTheClockAndRefusePlanesThatAreNot) {
  nobbWaveParam p = fixture_plane();
  p.random = 2.0f;
  nobbWaveStruct* w = start({fixture_plane(), p});
  wqWaveGlobal.count = 90;
  nobbSetCounterParam(w, 1);
  EXPECT_EQ(w->current, 1u);
  // A count of 90 gives 4.5 + 1000 = 1004.5 across and 3 + 1000 = 1003 along z. The width radius
  // swings with the clock, here to about 13.98, while radiusz stays at 4.
  EXPECT_FLOAT_EQ(w->countx, 90.0f / 20.0f + 1000.0f);
  EXPECT_FLOAT_EQ(w->countz, 90.0f / 30.0f + 1000.0f);
  EXPECT_FLOAT_EQ(w->radiusx, 8.0f * std::sin(1.5f) + 6.0f);
  EXPECT_FLOAT_EQ(w->radiusz, 4.0f);
  // The plane count itself is no plane.
  wqWaveGlobal.count = 10;
  // Index 2 is refused whole. Had it been taken, a count of 10 would have moved countx to 1000.5.
  nobbSetCounterParam(w, 2);
  EXPECT_EQ(w->current, 1u);
  EXPECT_FLOAT_EQ(w->countx, 90.0f / 20.0f + 1000.0f);
}

TEST_F(WaveMesh, ClipKeepsTheSeenPartOfThePlaneWithAMargin) {
  nobbWaveStruct* w = start({fixture_plane()});
  run_frame();
  // Seen from the origin the plane's near edge (local z -600, world 900)
  // is cut at the plane; the far edge is the plane's own (+600).
  const float cz = 20.0f;
  // Cells are 20 wide and the margin is 5 cells on each side: -600 / 20 - 5 = -35 cells gives a
  // base of -3.5, and the count is 60 + 10 = 70.
  EXPECT_FLOAT_EQ(w->cbase[2], (std::trunc(-600.0f / cz) - 5) * 0.1f);
  EXPECT_EQ(w->x_mesh, static_cast<u32>(1200.0f / cz) + 10);
  // Across, the near box (+-1000 at depth 800) is wider than the plane.
  EXPECT_FLOAT_EQ(w->cbase[0], (std::trunc(-1000.0f / cz) - 5) * 0.1f);
  // This counts the cells across: 2000 / 20 + 10 = 110, starting from -50 - 5 = -55 cells.
  EXPECT_EQ(w->z_mesh, static_cast<u32>(2000.0f / cz) + 10);
}

// Two cells are sent and four vertices come back, so one cell was dropped whole and not cut at the
// window's edge.
TEST_F(WaveMesh, ACellIsCulledByItsCentreAlone) {
  nobbWaveParam p = fixture_plane();
  p.radiusx = p.radiusz = 0;
  p.meshsizex = p.meshsizez = 100;  // cells of 10
  p.headtex = 0;
  nobbWaveStruct* w = start({p});
  nobbSetCounterParam(w, 0);
  // Cells from x 2474: the first (centre 2479) lies inside the window, the
  // second (2484 to 2494, centre 2489) not, though its left corners do.
  const auto t = direct(w, p, 4.26f, 0.0f, 1, 2);
  const auto v = vertices(t);
  ASSERT_EQ(v.size(), 4u);
  // GS coordinates are in sixteenths of a pixel, x in the low 16 bits and y in the next 16.
  EXPECT_EQ(v[0] & 0xffff, 2474u * 16);
  EXPECT_EQ(v[2] & 0xffff, 2484u * 16);
  // Corner order: (gx, gz), (gx, gz + 1), (gx + 1, gz), (gx + 1, gz + 1).
  EXPECT_EQ(v[1] >> 16 & 0xffff, 2058u * 16);
  EXPECT_EQ(v[3] >> 16 & 0xffff, 2058u * 16);
}

// A cell of 10 has its centre 5 past its base: -4.45 * 100 + 5 = -440 gives x 1608, which is on
// the bound and so dropped, while 1609 is drawn. Downward, 176 + 5 gives 2229, drawn, and 2230 is
// dropped.
TEST_F(WaveMesh, CullingWindowAndDepthBounds) {
  nobbWaveParam p = fixture_plane();
  p.radiusx = p.radiusz = 0;
  p.meshsizex = p.meshsizez = 100;
  p.headtex = 0;
  nobbWaveStruct* w = start({p});
  nobbSetCounterParam(w, 0);
  struct Case {
    float bx, bz;
    size_t drawn;
  } cases[] = {
      {-4.45f, 0.0f, 0},  // centre at x 1608: on the bound
      {-4.44f, 0.0f, 4},  // just inside
      {0.0f, -1.67f, 0},  // centre y 1886
      {0.0f, 1.77f, 0},   // centre y 2230
      {0.0f, 1.76f, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vertices(direct(w, p, c.bx, c.bz, 1, 1)).size(), c.drawn) << c.bx << " " << c.bz;
}

TEST_F(WaveMesh, CrestAlphaGoesFromTroughToCrest) {
  nobbWaveParam p = fixture_plane();
  p.radiusx = p.radiusz = 5;
  // With no phase change between corners, the cell lies flat at one height and its vertices share
  // one alpha.
  p.intervalx = p.intervalz = 0;  // one phase over the cell
  p.headtex = 1;
  p.height = 3;
  nobbWaveStruct* w = start({p});
  constexpr float kTwoPi = 6.2831853f;
  struct Case {
    float phase;
    u32 alpha;
  } cases[] = {{kTwoPi * 160, 255}, {kTwoPi * 160 + kTwoPi / 2, 8}};
  for (const Case& c : cases) {
    nobbSetCounterParam(w, 0);
    // Written after nobbSetCounterParam, which would otherwise replace the phase with one from the
    // clock.
    w->countx = w->countz = c.phase;
    const auto a = alphas(direct(w, p, 0, 0, 1, 1));
    ASSERT_EQ(a.size(), 8u) << "base and crest passes";
    for (const u32 v : a) EXPECT_EQ(v, c.alpha) << c.phase;
  }
}

TEST_F(WaveMesh, CrestPassOnlyWithHeadtex) {
  nobbWaveParam p = fixture_plane();
  for (const u8 head : {0, 1}) {
    p.headtex = head;
    nobbWaveStruct* w = start({p});
    nobbSetCounterParam(w, 0);
    const auto t = direct(w, p, 0, 0, 1, 3);
    // Three cells of four corners make 12 vertices, and the crest pass draws them again. It sets
    // its texture once for each cell, hence three writes of tex0[0].
    EXPECT_EQ(vertices(t).size(), head ? 24u : 12u);
    size_t tex0 = 0;
    for (const Write& x : t) tex0 += x.reg == SCE_GS_TEX0_1 && x.value == w->tex0[0];
    EXPECT_EQ(tex0, head ? 3u : 0u);
  }
}

TEST_F(WaveMesh, DisabledPlanesCostNothingAndLeaveTheCounters) {
  nobbWaveParam p = fixture_plane();
  p.draw_enable = 0;
  nobbWaveStruct* w = start({p, p});
  // Values a frame would not produce by itself, so any write to the counters shows.
  w->current = 7;
  w->countx = 3;
  alignas(16) static u_long128 buf[16];
  // Getting the same pointer back means not one quadword was added.
  EXPECT_EQ(nobbExecWave(buf), buf);
  EXPECT_EQ(w->current, 7u);
  EXPECT_EQ(w->countx, 3.0f);
}

TEST_F(WaveMesh, PausedFramesDrawWithTheMotionStanding) {
  nobbWaveParam p = fixture_plane();
  p.basetexspeedx = 0.3f;
  nobbWaveStruct* w = start({p});
  wqWaveGlobal.count = 40;
  size_t drawn = 0;
  trace([&] { run_frame(); });
  const float scroll = w->tex_scroll_x[0];
  // One frame at speed 0.3 leaves 1 - 0.3 = 0.7: the speed is taken off, with the result kept
  // above zero.
  EXPECT_FLOAT_EQ(scroll, 0.7f);
  wqWaveGlobal.pause = 1;
  for (int i = 0; i < 2; ++i) {
    const float countx = w->countx;
    drawn = vertices(trace([&] { run_frame(); })).size();
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(w->countx, countx);
    EXPECT_EQ(w->tex_scroll_x[0], scroll);
  }
}

TEST_F(WaveMesh, PacketLoadsTheProgramAndItsDataInOrder) {
  start({fixture_plane()});
  alignas(16) static u_long128 buf[256];
  u_long128* end = nobbExecWave(buf);
  // The size nobbExecWaveQwc gives has room for the movie overlay, whose 24 quadwords are absent
  // here.
  EXPECT_EQ(end - buf, nobbExecWaveQwc() - 24) << "no overlay asked";
  const u32* q = reinterpret_cast<const u32*>(buf);
  // Texture environment, then FLUSH, STMOD 0, STMASK 0, STCYCL 4/4 and
  // the matrices.
  EXPECT_EQ(q[3], gspk::vif_direct(7));
  // One tag and 7 quadwords of environment come first. Four words make a quadword, and a tag's
  // last two words carry VIF codes, hence the index 3.
  const u32* m = q + 8 * 4;
  EXPECT_EQ(m[3], gspk::VIF_FLUSH);
  EXPECT_EQ(m[4], gspk::vif_stmod(0));
  EXPECT_EQ(m[6], gspk::VIF_STMASK);
  EXPECT_EQ(m[8 + 2], gspk::vif_stcycl(4, 4));
  EXPECT_EQ(m[8 + 3], gspk::vif_unpack(gspk::UNPACK_V4_32, 12, 0));
  const u32* d = m + 15 * 4;
  // The plane data goes to 0x0C, directly behind the 12 quadwords of matrices at 0, so a longer
  // matrix block would run into it.
  EXPECT_EQ(d[3], gspk::vif_unpack(gspk::UNPACK_V4_32, 25, 0x0C));
  const u32 heads[4] = {0x200, 0x213, 0x2C0, 0x2D3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d[(26 + 8 * i) * 4 + 3], gspk::vif_unpack(gspk::UNPACK_V4_32, 7, heads[i]));
  const u32* t = d + (26 + 32) * 4;
  // The 256 table entries go up in two halves: 0x50 + 128 = 0xD0, so they join without a gap. The
  // two codes are one quadword apart because the tags point to the table and do not contain it.
  EXPECT_EQ(t[3], gspk::vif_unpack(gspk::UNPACK_V4_32, 128, 0x50));
  EXPECT_EQ(t[4 + 3], gspk::vif_unpack(gspk::UNPACK_V4_32, 128, 0xD0));
  const u32* run = t + 3 * 4;
  // The program starts only behind the uploads, and the FLUSH after it holds what follows until it
  // has ended.
  EXPECT_EQ(run[2], gspk::vif_mscalf(0));
  EXPECT_EQ(run[3], gspk::VIF_FLUSH);
}

TEST_F(WaveMesh, MovieClampPicksAHalfOrAQuarter) {
  wembMovieStruct slot{};
  slot.movie.tw = 6;
  slot.movie.th = 5;
  wqWaveGlobal.wembstruct[NOBB_MOVIE_SLOT] = &slot;
  // Half of the movie's 2^6 = 64 by 2^5 = 32 texels. Region repeat takes a mask and an offset, so
  // area 2 is (u & 31) | 32, the right half. Areas 3 to 6 are top left, bottom left, top right and
  // bottom right; other numbers give no clamp.
  const u64 w = 32, h = 16;
  struct Case {
    u8 area;
    u64 clamp;
  } cases[] = {
      {0, 0},
      {1, gspk::clamp(3, 0, w - 1, 0)},
      {2, gspk::clamp(3, 0, w - 1, w)},
      {3, gspk::clamp(3, 3, w - 1, 0, h - 1, 0)},
      {4, gspk::clamp(3, 3, w - 1, 0, h - 1, h)},
      {5, gspk::clamp(3, 3, w - 1, w, h - 1, 0)},
      {6, gspk::clamp(3, 3, w - 1, w, h - 1, h)},
      {7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(nobbGetMovieClamp(c.area), c.clamp) << int(c.area);
}

TEST_F(WaveMesh, OverlayScrollWrapsWithinTheMovieBelowZero) {
  wembMovieStruct slot{};
  slot.movie.tw = 6;
  slot.movie.th = 6;
  slot.movie.texbp = 0x3480;
  slot.movie.texbw = 1;
  wqWaveGlobal.wembstruct[NOBB_MOVIE_SLOT] = &slot;
  nobbWaveParam p = fixture_plane();
  p.multitex = 1;
  p.multitexspeedx = 10;
  p.multitexspeedz = -30;
  nobbWaveStruct* w = start({p});
  alignas(16) static u_long128 buf[64];
  u_long128* end = nobbMovieAddTex(buf);
  EXPECT_EQ(end - buf, 24);
  // Offsets are in sixteenths of a texel, so the 64 texel movie wraps at 1024. A speed of 10 is
  // subtracted, and 0 - 10 wraps to 1014; a speed of -30 moves up to 30.
  EXPECT_EQ(w->tex_ajust_x, 64 * 16 - 10);
  EXPECT_EQ(w->tex_ajust_z, 30);
  // With the call above this makes 111 steps: x ends at 1024 - 86 = 938 and z at 3330 - 3 * 1024 =
  // 258.
  for (int i = 0; i < 110; ++i) nobbMovieAddTex(buf);
  EXPECT_EQ(w->tex_ajust_x, 64 * 16 - 1110 % 1024);
  EXPECT_EQ(w->tex_ajust_z, 3330 % 1024);
  // The sprite goes into the movie's pages and the display's come back.
  const u64* a = reinterpret_cast<const u64*>(buf + 2);
  // FRAME counts in pages of 32 blocks, while texbp counts blocks, hence the division.
  EXPECT_EQ(a[0], gspk::frame(0x3480 / 32, 1, 0, 0xF0000000u));
  EXPECT_EQ(a[1], u64{SCE_GS_FRAME_1});
}

TEST_F(WaveMesh, MoviePlaneWithoutItsMovieIsDrawnUntextured) {
  nobbWaveParam p = fixture_plane();
  p.basetex = NOBB_BASETEX_MOVIE;
  p.multitex = 1;
  // The crest pass brings a texture of its own, so it is off here; one textured primitive is
  // enough to fail the check.
  p.headtex = 0;
  start({p});
  const auto t = trace([&] { run_frame(); });
  bool textured = false;
  size_t prims = 0;
  for (const Write& x : t) {
    if (x.reg == SCE_GS_PRIM) {
      ++prims;
      textured |= (x.value & gspk::PRIM_TME) != 0;
    }
  }
  EXPECT_GT(prims, 0u);
  EXPECT_FALSE(textured);
}

TEST_F(WaveMesh, HeightQueryUsesItsOwnFormulaOnTheCurrentPlane) {
  FVECTOR origin = {0, 0, 0, 1};
  EXPECT_EQ(nobbGetWaveHeight(origin), 0.0f) << "no wave";
  nobbWaveParam p = fixture_plane();
  p.intervalx = 0.01f;
  nobbWaveStruct* w = start({p});
  wqWaveGlobal.count = 60;
  // The frame makes the plane current and sets the counters that the query reads.
  run_frame();
  FVECTOR at = {100, 0, 1500, 1};
  // The phase is taken from the plane's own centre: world z 1500 is local 0, so only the counter
  // is left in az, while x 100 adds 1 to ax.
  const float ax = 100 * 0.01f + w->countx, az = 0 * 0.03f + w->countz;
  EXPECT_NEAR(nobbGetWaveHeight(at), 200 + std::cos(ax) * w->radiusx + std::cos(az) * w->radiusx, 1e-3);
}

}  // namespace
