/*
 * Checks ground shadows from the request to the pixels. The request calls turn an object's or a
 * caller's placement into a matrix in matrix_table and count it in draw_num. The draw step then
 * places a unit mesh with each stored matrix and sends it to the GS, and cvEff2Begin both draws
 * and empties the table. The tests read the table first, then the register writes caught by a
 * trace, and last the frame memory itself. Because the table keeps filling until it is cleared, a
 * test that reads entry(0) in a loop clears it on every pass.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvshadow.h"
#include "effects/framework/cvstrip.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "render/sfxobj.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"
#include "tools/lib/hitmap_writer.h"
#include "tools/lib/strip_writer.h"
#include "world/raycrs.h"

namespace {

using gs::Psm;

// Starts each test with no floors, a type 1 shadow of size 10 and range 4, and a camera above and
// in front of the origin. A test that needs ground or another shadow calls install() or shadow()
// again, which replaces what was set here.
class Shadows : public testutil::EffectPass {
 protected:
  void SetUp() override {
    EffectPass::SetUp();
    install({});
    cvAreaInit();
    // The object must be zeroed before shadow() runs, or the scale and shadow settings would be
    // wiped again.
    std::memset(static_cast<void*>(&obj), 0, sizeof obj);
    shadow(1, 10.0f, 0.0f, 4.0f);
    look_along_z(0.0f, -150.0f, -300.0f);
  }
  // Swaps in a static hit map before the base class tears down, so that the map in use is no
  // longer the one a test copied into a buffer. It is static because it has to outlive this
  // function.
  void TearDown() override {
    alignas(16) static u32 no_hit_map[8] = {};
    testutil::begin_capture();
    InitHitPoly(no_hit_map);
    testutil::end_capture();
    EffectPass::TearDown();
  }

  // The scale is set to 1 so that size and range reach the matrix unchanged: size 10 and range 4
  // appear as 10 and 4 on its diagonal.
  void shadow(int type, float size, float offset, float range) {
    obj.ScaleVector[0] = obj.ScaleVector[1] = obj.ScaleVector[2] = 1.0f;
    SetObjShadow(&obj, type, size, offset, range);
  }

  // A floor at height y over -200..200 in x and z (y down).
  static void install(const std::vector<float>& floors) {
    // Each floor is a square cut along the diagonal a-c into two triangles. An empty list gives a
    // map without triangles, which the tests use for no ground at all.
    std::vector<tools::HitTriangle> t;
    for (float y : floors) {
      const tools::HitPoint a{-200, y, -200}, b{200, y, -200}, c{200, y, 200}, d{-200, y, 200};
      t.push_back({{a, b, c}, 1});
      t.push_back({{a, c, d}, 1});
    }
    const auto map = tools::build_hit_map(t, {});
    // The built map is a local vector, so its bytes are copied to a buffer that is still there
    // after this function returns.
    void* at = ee_ptr<void>(getBuff(1, static_cast<int>(map.size()), nullptr, nullptr));
    std::memcpy(at, map.data(), map.size());
    // The capture keeps what InitHitPoly prints out of the test's output.
    testutil::begin_capture();
    InitHitPoly(static_cast<u32*>(at));
    testutil::end_capture();
  }

  // A camera at (x, y, z) looking at the origin with the game's
  // projection; last frame's matrix is the one shadows are drawn with.
  static void look_along_z(float x, float y, float z) {
    // The view direction is minus the position, since the camera looks at the origin. The vertical
    // starts as +y, which is down in this world.
    alignas(16) FVECTOR p = {x, y, z, 1}, zd = {-x, -y, -z, 0}, yd = {0, 1, 0, 0};
    sceVu0Normalize(zd, zd);
    alignas(16) FVECTOR side;
    // Two cross products square the vertical to the view. From (0, -150, -300) the direction is
    // (0, 0.447, 0.894), side is (0.894, 0, 0), and yd becomes (0, 0.8, -0.4), which is then
    // normalised. A camera straight above the origin would make side zero, so it can't be used
    // here.
    sceVu0OuterProduct(side, yd, zd);
    sceVu0OuterProduct(yd, zd, side);
    sceVu0Normalize(yd, yd);
    sceVu0CameraMatrix(GameGbl.wvm, p, zd, yd);
    sceVu0ViewScreenMatrix(GameGbl.vsm, 582.0f, 1.0f, 0.47f, 2048.0f, 2048.0f, 1.0f, 16777215.0f, 0.1f, 65535.0f);
    sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
    std::memcpy(GameGbl.d_wsm, GameGbl.wsm, sizeof(FMATRIX));
  }

  // Where a world point lands in the frame, in pixels.
  static void screen_of(const float* p, int* x, int* y) {
    alignas(16) float v[4] = {p[0], p[1], p[2], 1.0f}, out[4];
    // The projection centre is 2048 on both axes, so the top left pixel of the 640 x 224 frame is
    // at 2048 - 320 = 1728 and 2048 - 112 = 1936. The origin, which the camera looks at, lands on
    // pixel (320, 112).
    sceVu0ApplyMatrix(out, GameGbl.wsm, v);
    *x = static_cast<int>(out[0] / out[3]) - 1728;
    *y = static_cast<int>(out[1] / out[3]) - 1936;
  }

  static const CFMatrix& entry(int i) { return matrix_table[i]; }

  static void expect_near(const CFMatrix& a, const CFMatrix& b, float eps, const char* what) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << what << " [" << r << "][" << c << "]";
  }

  // A point of the unit mesh placed by a table entry.
  static void placed(const CFMatrix& m, float x, float y, float z, float* out) {
    // With w at 1 the matrix's translation is applied too.
    alignas(16) float v[4] = {x, y, z, 1.0f};
    sceVu0ApplyMatrix(out, const_cast<CFMatrix&>(m), v);
  }

  alignas(16) SFXOBJ obj;
};

// The outer ring lies at height 0 with radius 1, the inner ring at height 0.5 with half the
// radius.
TEST_F(Shadows, MeshRingsAndColours) {
  const auto& m = shadow_model;
  for (int k = 0; k < 16; ++k) {
    // The points start at -pi and step by pi / 8, so k = 4 is at -pi / 2, where x is -1 and z is
    // 0. The wide tolerance leaves room for coarse table values.
    const float a = -3.141592f + static_cast<float>(k) * 0.392699f;
    EXPECT_NEAR(m.m_point[0][k].x, std::sin(a), 0.03f) << k;
    EXPECT_NEAR(m.m_point[0][k].z, std::cos(a), 0.03f) << k;
    EXPECT_EQ(m.m_point[0][k].y, 0.0f);
    EXPECT_EQ(m.m_point[1][k].y, 0.5f);
    // An exact comparison works because halving a float loses nothing.
    EXPECT_EQ(m.m_point[1][k].x, 0.5f * m.m_point[0][k].x) << "the inner ring is half the outer";
    EXPECT_EQ(m.m_point[1][k].w, 1.0f);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m.m_color[k].r, 128);
    EXPECT_EQ(m.m_color[k].a, 64 * (k + 1));
  }
}

// Covers the table's limit, its reset at the start of the pass, and the requests that must leave
// it untouched.
TEST_F(Shadows, TheTableHoldsOneFramesRequests) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  for (int i = 0; i < 130; ++i) cvSetShadow(at, &obj);
  EXPECT_EQ(draw_num, 128) << "the 129th and later are dropped";
  cvEff2Begin();
  EXPECT_EQ(draw_num, 0);
  shadow(0, 10.0f, 0.0f, 4.0f);
  cvSetShadow(at, &obj);
  alignas(16) float up[4] = {0, 1, 0, 0};
  cvSetShadow2(at, up, &obj);
  EXPECT_EQ(draw_num, 0) << "type 0 casts none";
  cvSetShadow(at, nullptr);
  EXPECT_EQ(draw_num, 0);
  // The room check of the caller-made placements.
  draw_num = 128;
  // The count was set to full by hand, so a call without its own check would write past the last
  // entry. The arguments only need to be valid vectors and matrices.
  cvSetShadowMatrix(GameGbl.wsm, 0);
  cvSetShadowEx(at, up, up, up, 0);
  EXPECT_EQ(draw_num, 128);
}

// Type 1 is placed at y - offset - 1 whatever the ground, here 100 - 5 - 1 = 94. Type 2 is placed
// one unit above the nearest hit, so a floor at 92 gives 91, or at the ray's end when nothing is
// hit, 100 + 30 - 1 = 129. The case with two floors lists the farther one first, so the order in
// the map can't decide the result.
TEST_F(Shadows, PlaceFollowsTheTypeAndTheGround) {
  struct Case {
    const char* what;
    int type;
    float offset;
    std::vector<float> floors;
    float want_y;
  };
  // posi.y 100: the ray runs from y 80 down to y 100 - offset - 1.
  const std::vector<Case> cases = {
      {"type 1 ignores the ground", 1, 5.0f, {92}, 94.0f},   {"a hit 12 along the ray", 2, -30.0f, {92}, 91.0f},
      {"the nearest of two", 2, -30.0f, {115, 92}, 91.0f},   {"nothing within the ray", 2, -30.0f, {200}, 129.0f},
      {"a floor past the ray's end", 2, 5.0f, {100}, 94.0f},
  };
  for (const Case& c : cases) {
    install(c.floors);
    shadow(c.type, 10.0f, c.offset, 4.0f);
    // Without this the second case would land in entry 1 and the checks would read the first case
    // again.
    cvClearShadowMatrixTable();
    alignas(16) float at[4] = {30, 100, -40, 1};
    cvSetShadow(at, &obj);
    ASSERT_EQ(draw_num, 1) << c.what;
    EXPECT_FLOAT_EQ(entry(0).m[3][1], c.want_y) << c.what;
    EXPECT_FLOAT_EQ(entry(0).m[3][0], 30.0f) << c.what;
    EXPECT_FLOAT_EQ(entry(0).m[3][2], -40.0f) << c.what;
    EXPECT_FLOAT_EQ(entry(0).m[0][0], 10.0f) << c.what;
    EXPECT_FLOAT_EQ(entry(0).m[1][1], 4.0f) << c.what;
    EXPECT_FLOAT_EQ(entry(0).m[2][2], 10.0f) << c.what;
  }
}

TEST_F(Shadows, TurnedShadowsAndTheirEquivalences) {
  // With offset 2 the comparison also covers how the offset is applied in both calls.
  shadow(1, 6.0f, 2.0f, 4.0f);
  alignas(16) float at[4] = {10, 20, 30, 1};
  // The sideways axis has length 2 on purpose, to show that the length of an axis doesn't stretch
  // the shadow.
  alignas(16) float up[4] = {0, 1, 0, 0}, down[4] = {0, -1, 0, 0}, side[4] = {2, 0, 0, 0};
  cvSetShadow(at, &obj);
  cvSetShadow2(at, up, &obj);
  expect_near(entry(1), entry(0), 1e-4f, "axis +y equals the flat shadow");

  // The apex lies range from the rim along the axis, the inner ring half.
  for (const float* axis : {up, down, side}) {
    cvClearShadowMatrixTable();
    cvSetShadow2(at, const_cast<float*>(axis), &obj);
    alignas(16) float rim[4], inner[4], apex[4];
    // In the unit mesh the rim's centre is at y 0, the inner ring's at 0.5 and the apex at 1, so
    // these three points trace the shadow's axis.
    placed(entry(0), 0, 0, 0, rim);
    placed(entry(0), 0, 0.5f, 0, inner);
    placed(entry(0), 0, 1, 0, apex);
    const float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (int i = 0; i < 3; ++i) {
      // For the axis (2, 0, 0) the apex must be 4 * 2 / 2 = 4 away along x and the inner ring 2.
      EXPECT_NEAR(apex[i] - rim[i], 4.0f * axis[i] / len, 2e-3f) << i;
      EXPECT_NEAR(inner[i] - rim[i], 2.0f * axis[i] / len, 2e-3f) << i;
    }
    // The disc keeps its size across the axis.
    alignas(16) float edge[4];
    placed(entry(0), 1, 0, 0, edge);
    float r = 0.0f;
    for (int i = 0; i < 3; ++i) r += (edge[i] - rim[i]) * (edge[i] - rim[i]);
    EXPECT_NEAR(std::sqrt(r), 6.0f, 1e-3f);
  }

  // From one point to another: one unit lower, axis along the difference.
  cvClearShadowMatrixTable();
  alignas(16) float to[4] = {10, 21, 30, 1};
  // This call doesn't draw at once; it adds a table entry, read below as entry(0). The two points
  // differ by (0, 1, 0), which is the axis up, so the request made by hand from the lower point
  // must give the same matrix.
  cvDrawShadow(at, to, &obj, 1);
  alignas(16) float lower[4] = {10, 21, 30, 1};
  cvSetShadow2(lower, up, &obj);
  expect_near(entry(0), entry(1), 1e-4f, "cvDrawShadow");
}

TEST_F(Shadows, CallerMadePlacements) {
  alignas(16) float at[4] = {5, 6, 7, 1}, vx[4] = {1, 0, 0, 0}, vy[4] = {0, 0, 1, 0}, scale[4] = {2, 3, 4, 0};
  cvSetShadowEx(at, vx, vy, scale, 0);
  EXPECT_EQ(vx[0], 2.0f) << "the caller's vectors are scaled";
  EXPECT_EQ(vy[2], 3.0f);
  // p maps to (vx . p, vy . p, vz . p) + at, vz = vx x vy = (0, -1, 0).
  alignas(16) float p[4];
  // The vectors are used as dot products, not as the directions of the mesh's axes. For p = (1, 2,
  // 3) the scaled vx gives 2 * 1 = 2, vy gives 3 * 3 = 9 and vz, which is (0, -4, 0), gives -4 * 2
  // = -8.
  placed(entry(0), 1, 2, 3, p);
  EXPECT_FLOAT_EQ(p[0], 5 + 2);
  EXPECT_FLOAT_EQ(p[1], 6 + 9);
  EXPECT_FLOAT_EQ(p[2], 7 - 8);
  cvSetShadowMatrix(GameGbl.wsm, 3);
  // A ready matrix is stored byte for byte.
  EXPECT_EQ(std::memcmp(&entry(1), GameGbl.wsm, sizeof(CFMatrix)), 0);
}

TEST_F(Shadows, PacketOfOneShadow) {
  shadow(1, 20.0f, 0.0f, 4.0f);
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetShadow(at, &obj);
  testutil::GsTrace gs;
  cvDrawAllShadows();
  std::vector<u64> prims;
  for (u64 p : gs.values_of(SCE_GS_PRIM))
    if (p) prims.push_back(p);  // the A+D tags write PRIM 0
  // The low three bits are the primitive type: a sprite clears the work area, then a fan, a strip
  // and a fan draw the mesh, and a textured sprite puts the result on the frame.
  EXPECT_EQ(prims, (std::vector<u64>{0x206, 0x24d, 0x24c, 0x24d, 0x356}));
  const auto xyzf = gs.values_of(SCE_GS_XYZF2);
  // The clear has 2 vertices, the first fan 16, the strip 34 for two rings of 16 with the first
  // pair repeated, and the last fan 18. The final sprite writes XYZ2 instead, so it is counted
  // apart.
  ASSERT_EQ(xyzf.size(), 2u + 16 + 34 + 18);
  const auto xyz = gs.values_of(SCE_GS_XYZ2);
  ASSERT_EQ(xyz.size(), 2u);
  EXPECT_EQ(xyzf[0] & 0xffffffff, xyz[0] & 0xffffffff) << "both sprites start at one corner";
  // Coordinates have four fraction bits, so 16 is one pixel.
  EXPECT_EQ((xyzf[1] & 0xffff) - (xyz[1] & 0xffff), 16u) << "the clear reaches a pixel further right";
  EXPECT_EQ((xyzf[1] >> 16 & 0xffff) - (xyz[1] >> 16 & 0xffff), 16u) << "and below";
  // The rectangle bounds every projected point.
  for (size_t i = 2; i < xyzf.size(); ++i) {
    // The loop starts at 2 to pass over the clear's own corners.
    EXPECT_GE(xyzf[i] & 0xffff, xyz[0] & 0xffff);
    EXPECT_LE(xyzf[i] & 0xffff, xyz[1] & 0xffff);
  }
  const auto& env = GameGbl.db.draw02;
  const u32 ofx = static_cast<u32>(env.xyoffset2.OFX), ofy = static_cast<u32>(env.xyoffset2.OFY);
  const auto uv = gs.values_of(SCE_GS_UV);
  ASSERT_EQ(uv.size(), 2u);
  // The sprite reads the same pixel that it draws. Taking off the drawing offset turns the
  // position into a frame pixel, and 8, half a texel, aims at the texel's centre.
  EXPECT_EQ(uv[0] & 0xffff, (xyz[0] & 0xffff) - ofx + 8);
  EXPECT_EQ(uv[0] >> 16 & 0xffff, (xyz[0] >> 16 & 0xffff) - ofy + 8);
  EXPECT_EQ(gs.values_of(SCE_GS_TEX0_2).back(), 0x628029680u);
  // Only the low word, with the base, width and format, is compared; the write mask in the high
  // word is left out.
  EXPECT_EQ(gs.values_of(SCE_GS_FRAME_2).front() & 0xffffffff, gspk::reg(env.frame2) & 0xffffffff);
  const auto frames = gs.values_of(SCE_GS_FRAME_2);
  EXPECT_EQ(frames[1], 0xa00b4u) << "the mesh goes to the work buffer";
  EXPECT_EQ(frames.back(), gspk::reg(env.frame2)) << "the pass state is back";
  // The last value written to a register is what later draws of the pass inherit.
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u);
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2).back(), 0x48u);
}

TEST_F(Shadows, OffScreenOrOutOfRangeSendsNothing) {
  struct Case {
    const char* what;
    float x, z;
  };
  // The camera is about 335 from the origin, so x = -900 projects some 1562 pixels left of 2048,
  // to about 486: still inside the 16-bit window but off the screen. x = -20000 falls far below 0.
  for (const Case c : {Case{"wholly left of the screen", -900, 0}, Case{"past the 16-bit window", -20000, 0}}) {
    shadow(1, 20.0f, 0.0f, 4.0f);
    cvClearShadowMatrixTable();
    alignas(16) float at[4] = {c.x, 0, c.z, 1};
    cvSetShadow(at, &obj);
    testutil::GsTrace gs;
    cvDrawAllShadows();
    // Not even the state writes may go out when there is nothing to draw.
    EXPECT_TRUE(gs.writes.empty()) << c.what;
  }
}

TEST_F(Shadows, DarkensTheGroundUnderIt) {
  // Sky over the whole frame (Z 0), then a floor at y 0 with Z written.
  gs::LocalMemory& vram = platform::console().gs->memory();
  // FBP counts units of 2048 words and the memory access takes blocks of 64 words, hence the
  // factor 32.
  const u32 frame = GameGbl.db.draw02.frame2.FBP * 32;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 640; ++x) vram.write(Psm::CT32, frame, 10, x, y, gstest::rgba(40, 60, 120, 0));
  tools::StripGroup floor;
  floor.id = CBasicModel::ID_NO_TEXTURE;
  tools::StripPoints quad;
  for (const auto& c : {std::array<int, 2>{-150, -150}, {150, -150}, {150, 150}, {-150, 150}}) {
    tools::StripPoint p;
    p.x = c[0];
    p.z = c[1];
    p.r = 120;
    p.g = 110;
    p.b = 90;
    quad.push_back(p);
  }
  floor.strips = {quad};
  const auto bytes = tools::build_strip_group(floor);
  auto* g = ee_ptr<CBasicModel>(ee::kScratchBase + CBasicModel::SPAD_MODEL);
  std::memcpy(static_cast<void*>(g), bytes.data(), bytes.size());
  g->Init(0, 0x44, 0x70000);  // (Cs - Cd) As + Cd: opaque at alpha 128
  CGifPacket pk;
  pk.Init(ee_ptr<void>(ee::kScratchBase + 0x280));
  cvSetEff2GsEnv(&pk);
  g->MakeDrawEnv(&pk);
  g->MakePacket(&pk, reinterpret_cast<CFMatrix*>(GameGbl.wsm));
  pk.SendFromSPAD();
  // The transfer must be finished before the frame is read back.
  sceDmaSync(DmaChGIF, 0, 0);

  int cx, cy, fx, fy;
  // The second point is 100 from the centre, well outside a shadow of size 30, and serves as the
  // unshaded reference.
  const float centre[4] = {0, 0, 0, 1}, away[4] = {100, 0, 0, 1};
  screen_of(centre, &cx, &cy);
  screen_of(away, &fx, &fy);
  const u32 ground = vram.read(Psm::CT32, frame, 10, fx, fy) & 0xffffff;
  const u32 sky = vram.read(Psm::CT32, frame, 10, 320, 5) & 0xffffff;
  // Stops here if the floor wasn't drawn, since the comparisons below would then mean nothing.
  ASSERT_EQ(ground, 120u | 110u << 8 | 90u << 16);

  install({0.0f});
  // From y -40 the ray runs from -60 to -40 + 50 - 1 = 9, so it crosses the floor at 0. A larger
  // offset, such as 5, would end it above the floor.
  shadow(2, 30.0f, -50.0f, 200.0f);
  alignas(16) float hero[4] = {0, -40, 0, 1};  // in the air: the shadow stays on the floor
  cvSetShadow(hero, &obj);
  // Starting the pass is what draws the requested shadow.
  cvEff2Begin();
  const u32 under = vram.read(Psm::CT32, frame, 10, cx, cy);
  for (int i = 0; i < 3; ++i) EXPECT_LT(under >> (8 * i) & 0xff, ground >> (8 * i) & 0xff) << "channel " << i;
  EXPECT_EQ(vram.read(Psm::CT32, frame, 10, fx, fy) & 0xffffff, ground) << "the floor beside it";
  EXPECT_EQ(vram.read(Psm::CT32, frame, 10, 320, 5) & 0xffffff, sky) << "the sky";

  // The picture is cut out around the shadow's centre, with alpha forced to full so that only
  // colour is compared.
  display::Image img(128, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      img.at(x, y) = vram.read(Psm::CT32, frame, 10, cx - 64 + x, cy - 32 + y) | 0xff000000u;
  gstest::expect_golden(img, "effects/shadow_floor");
}

}  // namespace
