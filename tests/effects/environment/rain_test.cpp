/*
 * Checks the two-layer rain effect: its start settings, the wrap of drops inside a box fixed to
 * the view, the re-seed on a camera cut, the fade-out and the line drawing. The records listed in
 * CObjRainA::m_objw lead to the layers, and each layer to its live drops. Drops are stored as
 * world points, so the checks take them through GameGbl.wvm before comparing them with the box,
 * which is given in view space.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/environment/cvraina.h"
#include "effects/framework/cveffect.h"
#include "platform/graph/gstypes.h"
#include "tests/common/console_capture.h"
#include "tests/effects/environment/water_helpers.h"
#include "tests/effects/fire/fire_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

using water::live;

class Rain : public testutil::FireWorld {
 protected:
  static CObjRainA* layer(int i) {
    _objwork* o = CObjRainA::m_objw[i];
    return o ? static_cast<CObjRainA*>(o->Work.get()) : nullptr;
  }
  static std::vector<CParticleRainA*> drops(CObjRainA* r) { return live<CParticleRainA>(r); }
  // The view point of a world point.
  static CFVector view_of(const CFVector& w) {
    CFVector v;
    sceVu0ApplyMatrix(v, GameGbl.wvm, w);
    return v;
  }
  static bool in_box(const CFVector& v, const CParticleRainA::CCommand& c) {
    // The width is centred on the view axis, so a layer 300 wide reaches 150 to each side. The
    // 0.01 allows for rounding in the transform.
    const float h = c.m_area_xy * 0.5f + 0.01f;
    return std::fabs(v.x) <= h && std::fabs(v.y) <= h && v.z >= c.m_area_near - 0.01f && v.z <= c.m_area_far + 0.01f;
  }
  // The camera at z, its matrices and its cut check brought along.
  static void camera_at(float z) {
    look_along_z(z);
    corvy_sys::Update();
  }
};

TEST_F(Rain, StartsTwoFullLayersOnceWithTheirSettings) {
  testutil::begin_capture();
  fontDispID = 5;
  cvSetRainA();
  fontDispID = 0;
  const auto lines = testutil::lines_of(testutil::end_capture());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "corvy > rain:SPAD size .. 0x38a0"), 2);
  ASSERT_NE(layer(0), nullptr);
  ASSERT_NE(layer(1), nullptr);
  const struct {
    int alpha, life;
    float xy, middle, far;
  } want[2] = {{20, 160, 300.0f, 400.0f, 500.0f}, {15, 120, 160.0f, 100.0f, 150.0f}};
  for (int i = 0; i < 2; ++i) {
    CObjRainA* r = layer(i);
    const auto& c = r->m_command;
    EXPECT_EQ(CObjRainA::m_objw[i]->stat1, 45);
    EXPECT_EQ(r->m_life, want[i].life);
    EXPECT_EQ((std::vector<int>{c.m_color.r, c.m_color.g, c.m_color.b, c.m_color.a}),
              (std::vector<int>{255, 255, 255, want[i].alpha}));
    EXPECT_EQ((std::vector<float>{c.m_speed.x, c.m_speed.y, c.m_speed.z, c.m_speed.w}),
              (std::vector<float>{-12.0f, 10.0f, 3.0f, 0.0f}));
    EXPECT_EQ((std::vector<float>{c.m_area_xy, c.m_area_near, c.m_area_middle, c.m_area_far}),
              (std::vector<float>{want[i].xy, 0.0f, want[i].middle, want[i].far}));
    const auto d = drops(r);
    EXPECT_EQ(d.size(), 420u);
    for (CParticleRainA* p : d) ASSERT_TRUE(in_box(view_of(p->m_posi), c));
  }
  EXPECT_EQ(effect_records(45), 2);
  cvSetRainA();
  EXPECT_EQ(effect_records(45), 2) << "a running rain is not started twice";
}

TEST_F(Rain, ADropLeavingOneFaceComesBackAtTheOppositeOne) {
  cvSetRainA();
  CObjRainA* r = layer(0);
  CParticleRainA* p = drops(r)[0];
  // With the camera looking along z, view depth is world z less this value, so a case's depth plus
  // cam gives the world point.
  const float cam = GameGbl.cam.posi[2];
  struct Case {
    float x, y, z;     // view point before the step
    float wx, wy, wz;  // after it
  } cases[] = {
      {-145.0f, 0.0f, 200.0f, 143.0f, 10.0f, 203.0f},      // out of the left face
      {0.0f, 145.0f, 200.0f, -12.0f, -145.0f, 203.0f},     // out of the bottom face
      {0.0f, 0.0f, 498.0f, -12.0f, 10.0f, 1.0f},           // out of the far face
      {-144.0f, 145.0f, 100.0f, 144.0f, -145.0f, 103.0f},  // two faces at once
  };
  for (const Case& c : cases) {
    // The first case steps by the speed (-12, 10, 3): x goes from -145 to -157, past the left face
    // at -150, and the box width of 300 brings it back at 143. The overshoot is kept, so the drop
    // lands 7 inside the right face.
    p->m_posi.Set(c.x, c.y, c.z + cam, 1.0f);
    p->Func(&r->m_command);
    const CFVector v = view_of(p->m_posi);
    EXPECT_NEAR(v.x, c.wx, 1e-3f) << c.x;
    EXPECT_NEAR(v.y, c.wy, 1e-3f) << c.y;
    EXPECT_NEAR(v.z, c.wz, 1e-3f) << c.z;
    EXPECT_NEAR(p->m_depth, c.wz, 1e-3f);
  }
}

TEST_F(Rain, ACameraCutOfMoreThanFiftyReseedsEveryDrop) {
  camera_at(-400.0f);
  cvSetRainA();
  const float steps[] = {50.0f, 50.01f};
  for (const float step : steps) {
    std::vector<CFVector> before;
    for (int i = 0; i < 2; ++i)
      for (CParticleRainA* p : drops(layer(i))) before.push_back(p->m_posi);
    // Only the camera moves here and no drop is stepped, so an exact compare of z is enough to
    // tell a re-seed. The first step goes from -400 to -350.
    camera_at(GameGbl.cam.posi[2] + step);
    size_t moved = 0, k = 0, inside = 0;
    for (int i = 0; i < 2; ++i) {
      for (CParticleRainA* p : drops(layer(i))) {
        moved += p->m_posi.z != before[k++].z;
        inside += in_box(view_of(p->m_posi), layer(i)->m_command);
      }
    }
    if (step == 50.0f) {
      EXPECT_EQ(moved, 0u) << "a step of exactly 50 is no cut";
    } else {
      EXPECT_EQ(moved, 840u);
      EXPECT_EQ(inside, 840u) << "every drop in the new view's box";
    }
  }
}

TEST_F(Rain, StoppingEveryFrameFadesOnceAndFreesBothLayers) {
  cvSetRainA();
  // The records are kept here because the first cvDeleteRainA clears m_objw while both layers
  // still have to fade.
  _objwork* wide = CObjRainA::m_objw[0];
  _objwork* narrow = CObjRainA::m_objw[1];
  frame();  // phase 0
  int gone[2] = {0, 0};
  std::vector<int> alphas;
  for (int f = 1; f <= 200; ++f) {
    // A stop that restarted the fade on each call would keep the layers alive. Here the wide one
    // still counts its life of 160 down and is freed on step 161, the narrow one with 120 on step
    // 121.
    cvDeleteRainA();
    EXPECT_EQ(CObjRainA::m_objw[0], nullptr);
    cvObjFunc(wide);
    cvObjFunc(narrow);
    if (wide->stat0 != 0) alphas.push_back(static_cast<CObjRainA*>(wide->Work.get())->m_command.m_color.a);
    if (!gone[0] && wide->stat0 == 0) gone[0] = f;
    if (!gone[1] && narrow->stat0 == 0) gone[1] = f;
    if (gone[0] && gone[1]) break;
  }
  EXPECT_EQ(gone[0], 161);
  EXPECT_EQ(gone[1], 121);
  ASSERT_EQ(alphas.size(), 160u);
  EXPECT_EQ(alphas.front(), 19);
  EXPECT_EQ(alphas.back(), 0);
}

TEST_F(Rain, ANewRainIsTakenWhileTheOldOneFades) {
  cvSetRainA();
  cvDeleteRainA();
  cvInitCameraEffect();  // nothing listed: nothing to re-seed
  cvSetRainA();
  EXPECT_EQ(effect_records(45), 4);
  EXPECT_NE(CObjRainA::m_objw[0], nullptr);

  // A record that no longer holds the rain is not taken for it.
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  // m_objw still points at two records although the pool has been reset, so a stop has to look at
  // what a record holds before marking it.
  cvDeleteRainA();
  EXPECT_EQ(effect_records(), 0) << "nothing is marked in records freed under the list";
  cvSetRainA();
  EXPECT_EQ(effect_records(45), 2);
}

TEST_F(Rain, TheHeadFadesBeyondTheMiddleDepth) {
  cvSetRainA();
  CObjRainA* r = layer(0);
  CParticleRainA* p = drops(r)[0];
  CGifPacket pk;
  pk.Init(ee_ptr<void>(0x70001000u));
  CLines lines;
  struct Case {
    float depth;
    int alpha, fade;
  } cases[] = {{0.0f, 20, 20}, {400.0f, 20, 20}, {452.0f, 9, 20}, {500.0f, 0, 20}, {452.0f, 4, 10}};
  // Beyond the middle depth of 400 the head alpha falls in a line to 0 at 500: 20 * (500 - 452) /
  // 100 is 9.6, cut to 9, and with a layer alpha of 10 it is 4.8, cut to 4.
  for (const Case& c : cases) {
    r->m_command.m_color.a = c.fade;
    p->m_posi.Set(0.0f, 0.0f, 0.0f, 1.0f);
    p->m_depth = c.depth;
    lines.Open(&pk);
    ASSERT_EQ(p->MakePacket(&r->m_command, &lines, &pk), 1);
    const CLines::REGS* v = ee_ptr<CLines::REGS>(ee_addr(pk.Buffer()));
    EXPECT_EQ(v[0].rgba.a, 0) << "the tail";
    EXPECT_EQ(v[1].rgba.a, c.alpha) << c.depth;
  }
}

TEST_F(Rain, ABlockWithEveryLineCulledSendsNoLines) {
  load_sample_textures();
  cvSetRainA();
  auto line_prims = [] {
    testutil::GsTrace gs;
    for (_objwork* o : CObjRainA::m_objw) o->DrEff(o);
    int n = 0;
    for (u64 v : gs.values_of(SCE_GS_PRIM)) n += (v & 0x7ff) == 0x249;
    return n;
  };
  // Two layers of 420 drops in blocks of 70 make 2 * 6 packets.
  EXPECT_EQ(line_prims(), 12) << "one line packet a block of 70";
  // Everything far off to one side: no end of any line in the window.
  GameGbl.wsm[3][0] += 1.0e6f;
  // Only the matrix changed and the drops are still there, so the 0 comes from culling, not from
  // an empty rain.
  EXPECT_EQ(line_prims(), 0);
}

}  // namespace
