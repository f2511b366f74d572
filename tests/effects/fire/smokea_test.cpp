/*
 * Checks a smoke column: how often puffs start, how they move and fade, how they are packed for
 * drawing, and how the source freezes out of sight. cvObjFunc spawns and moves puffs, while DrEff
 * draws them and stores in m_clip whether the source was seen. The next dispatch reads that flag,
 * so the order of draw and dispatch matters. The camera acts in two ways: its position sets the
 * spawn rate, and its matrices decide what is in view. Some tests therefore move just the
 * position, and others build the matrices too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/fire/cvsmokea.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

using cvsmokea::CParticle;
using cvsmokea::CParticleWork;
using cvsmokea::CWorkSmokeA;

class SmokeSource : public testutil::FireWorld {
 protected:
  static CParticleWork& work(_objwork* objw) { return static_cast<CWorkSmokeA*>(objw->Work.get())->m_pwork; }
  static int live(_objwork* objw) {
    int n = 0;
    for (CParticle* p = work(objw).Begin(); p; p = work(objw).Next(p)) ++n;
    return n;
  }
  // Emitter frames and draws.
  static void burn(_objwork* objw, int frames) {
    // Draws after each dispatch, as the flag left by one draw governs the next dispatch.
    for (int i = 0; i < frames; ++i) {
      cvObjFunc(objw);
      objw->DrEff(objw);
    }
  }
  // A camera at (x, y, z) looking along +z.
  static void look_from(float x, float y, float z) {
    // Sets the view matrix, the combined matrix derived from it and the camera position together.
    // wsm must be computed after wvm, or it would hold the old view.
    alignas(16) FVECTOR p = {x, y, z, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
    sceVu0CameraMatrix(GameGbl.wvm, p, zd, yd);
    sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
    camera_at(x, y, z);
  }
  // Changes the distance the spawn rate sees and leaves the view matrices alone, so a source can
  // be far away and still count as seen.
  static void camera_at(float x, float y, float z) {
    GameGbl.cam.posi[0] = x;
    GameGbl.cam.posi[1] = y;
    GameGbl.cam.posi[2] = z;
  }
  // n puffs in view, in a row across the middle of the screen.
  static _objwork* row_of(int n) {
    // Claims puffs by hand and never dispatches, so the fields set here stay exactly as given
    // until the draw. The claim is not checked for null, so n must stay within the pool of 30.
    // With n = 21 the row runs from x -100 to 100.
    _objwork* objw = cvSetSmokeA(at(0, 0, 0));
    CParticleWork& pw = work(objw);
    for (int i = 0; i < n; ++i) {
      CParticle* p = pw.Search(pw.m_begin);
      p->m_posi[0] = static_cast<float>(i) * 10.0f - 100.0f;
      p->m_posi[1] = p->m_posi[2] = 0.0f;
      p->m_posi[3] = 1.0f;
      p->m_zoom = 20.0f;
      p->m_rot = 0.0f;
      p->m_life = 300;
      p->m_count = 64;
    }
    return objw;
  }
};

TEST_F(SmokeSource, StartsSeenWithItsSettings) {
  // A fourth word of 0.5 tells a plain copy from a setter that writes 1 there.
  alignas(16) float p[4] = {10, 20, 30, 0.5f};
  _objwork* objw = cvSetSmokeA(p);
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(objw->stat1, 4);
  EXPECT_EQ(objw->bun0, 1);
  EXPECT_EQ(objw->posi[3], 0.5f) << "all four words as given";
  const CParticleWork& w = work(objw);
  EXPECT_EQ(w.capacity(), 30);
  EXPECT_EQ(w.m_clip, 1) << "as the placed fire";
  EXPECT_EQ(w.m_create, 16);
  EXPECT_EQ(w.m_life0, 320);
  EXPECT_EQ(w.m_color[3], 1);
}

TEST_F(SmokeSource, SpawnRateFallsWithTheCameraDistance) {
  struct Case {
    float x, y, z;
    int rate;
  };
  // The rate is 16 up to 1000 and falls in a line to 0 at 9000: at 5000 it is 16 * 4000 / 8000 =
  // 8. Distances along the axes add up, so 4500 in both x and z counts as 9000. Beyond that the
  // result goes negative, -22 at 20000, and callers must treat it as no spawn.
  const Case cases[] = {{0, 0, 0, 16},   {999.9f, 0, 0, 16}, {400, -300, 300, 16}, {5000, 0, 0, 8},
                        {8999, 0, 0, 1}, {4500, 0, 4500, 0}, {9000.5f, 0, 0, 0},   {0, 0, -20000, -22}};
  _objwork* objw = cvSetSmokeA(at(0, 0, 0));
  for (const Case& c : cases) {
    camera_at(c.x, c.y, c.z);
    EXPECT_EQ(work(objw).Rate(objw->posi), c.rate) << c.x << "," << c.y << "," << c.z;
  }
}

TEST_F(SmokeSource, NoPuffStartsFromNineThousandAwayButThoseAliveLiveOn) {
  _objwork* objw = cvSetSmokeA(at(0, 0, 0));
  // Raised from 16 so that a puff starts in each of the three frames instead of by chance.
  work(objw).m_create = 256;
  run(objw, 3);
  ASSERT_EQ(live(objw), 3);
  const float y = work(objw).Begin()->m_posi[1];
  camera_at(0, 0, -9000);
  run(objw, 50);
  EXPECT_EQ(live(objw), 3);
  EXPECT_LT(work(objw).Begin()->m_posi[1], y) << "rising on";
}

TEST_F(SmokeSource, APuffRisesDriftsAndFadesInAndOut) {
  _objwork* objw = cvSetSmokeA(at(0, 0, 0));
  work(objw).m_create = 256;
  run(objw, 1);
  CParticle* p = work(objw).Begin();
  ASSERT_NE(p, nullptr);
  EXPECT_GE(p->m_zoom, 108.0f);
  // The puff is updated once in the frame it is born, hence the extra 0.25 of growth here and the
  // 1 taken off both life bounds below.
  EXPECT_LE(p->m_zoom, 180.0f + 0.25f);
  EXPECT_GE(p->m_life, 320 - 1);
  EXPECT_LE(p->m_life, 447 - 1);
  EXPECT_EQ(p->m_count, 4);
  EXPECT_LT(p->m_speed[1], -1.19f) << "up";
  EXPECT_GT(p->m_speed[0], 0.29f) << "towards +x";
  p->m_count = 128;
  p->m_life = 10;
  // Eleven updates take a life of 10 to -1. At 0 the puff would still be alive.
  for (int i = 0; i < 11; ++i) p->Func();
  EXPECT_EQ(p->m_stat0, 0) << "gone once its life is below 0";
  EXPECT_GE(p->m_rot, -3.141592f);
  EXPECT_LE(p->m_rot, 3.141592f);
}

TEST_F(SmokeSource, ElevenPuffsGoOutInTwoPackets) {
  load_sample_textures();
  struct Case {
    int puffs, packets;
  };
  // A packet holds ten puffs of four vertices each, so 11 puffs need a second packet and 21 a
  // third. With no puffs no packet is counted, but the blend is still set and restored.
  for (const Case& c : {Case{0, 0}, Case{10, 1}, Case{11, 2}, Case{21, 3}}) {
    SetUp();
    load_sample_textures();
    _objwork* objw = row_of(c.puffs);
    testutil::GsTrace gs;
    EXPECT_EQ(cvsmokea::DrawPuffs(work(objw)), c.packets) << c.puffs;
    EXPECT_EQ(gs.values_of(SCE_GS_XYZF2).size(), 4u * c.puffs);
    EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2), (std::vector<u64>{0x42, 0x48})) << "subtractive, then restored";
  }
}

TEST_F(SmokeSource, APuffsAlphaIsItsFadeInOrHalfItsLife) {
  load_sample_textures();
  struct Case {
    int count, life, alpha;
  };
  // The smaller of the two wins: count 64 against 300 / 2 = 150 gives 64, and count 128 against 50
  // / 2 gives 25.
  for (const Case& c : {Case{0, 300, 0}, Case{64, 300, 64}, Case{128, 300, 128}, Case{128, 50, 25}}) {
    _objwork* objw = row_of(1);
    CParticle* p = work(objw).Begin();
    p->m_count = static_cast<s16>(c.count);
    p->m_life = static_cast<s16>(c.life);
    testutil::GsTrace gs;
    cvsmokea::DrawPuffs(work(objw));
    const auto rgba = gs.values_of(SCE_GS_RGBAQ);
    ASSERT_EQ(rgba.size(), 4u);
    EXPECT_EQ(rgba[0] >> 24 & 0xff, static_cast<u64>(c.alpha)) << c.count << ", " << c.life;
    EXPECT_EQ(rgba[0] & 0xffffff, 0x808080u);
    cvEraseObjwork(objw);
  }
}

TEST_F(SmokeSource, OutOfSightItFreezesAndTheSmallBoxSeesFromInside) {
  load_sample_textures();
  struct Case {
    const char* what;
    float x, y, z;
    int clip;
  };
  // From (200, -400, -60) no corner of the large box is in view, but one of
  // the small box is.
  const Case cases[] = {{"far", 0, 0, -1500, 1}, {"inside the large box", 200, -400, -60, 1}, {"behind", 0, 0, 600, 0}};
  for (const Case& c : cases) {
    SetUp();
    load_sample_textures();
    _objwork* objw = cvSetSmokeA(at(0, 0, 0));
    work(objw).m_create = 256;
    // Five frames in view give at least one puff, which the position check below needs.
    burn(objw, 5);
    look_from(c.x, c.y, c.z);
    if (c.clip) {
      // True for the far camera and false for the one inside. There the large box alone would
      // freeze the source, and the small box keeps it running.
      EXPECT_EQ(cvBoxSeen(objw->posi, cvsmokea::vMin, cvsmokea::vMax), c.z < -100) << c.what;
    }
    objw->DrEff(objw);
    EXPECT_EQ(work(objw).m_clip, c.clip) << c.what;
    const float y = work(objw).Begin()->m_posi[1];
    // The generator's state is compared as well as the position, since a spawn test that fails
    // would leave no other trace.
    const u16 r = rndnum;
    cvObjFunc(objw);
    EXPECT_EQ(work(objw).Begin()->m_posi[1] == y, c.clip == 0) << c.what;
    EXPECT_EQ(rndnum == r, c.clip == 0) << c.what << ": no spawn test while unseen";
  }
}

TEST_F(SmokeSource, TheRingPathSendsTheSamePackets) {
  load_sample_textures();
  // Twelve puffs fill one packet and start a second, so the comparison covers the step between
  // packets.
  _objwork* objw = row_of(12);
  expect_same_through_the_ring(objw);
}

TEST_F(SmokeSource, AColumnAtFrame120) {
  load_sample_textures();
  look_along_z(-900.0f);
  cvSetSmokeA(at(-60, 150, 0));
  // A fixed seed makes the spawns, and so the picture, the same on each run.
  rndnum = 5;
  for (int i = 0; i < 120; ++i) {
    // The sky painted over again: the smoke darkens what each frame drew.
    CGifPacket pk;
    pk.Init(ee_ptr<void>(0x70000000u));
    pk.Add(SCE_GS_ZBUF_2, 0x10a00008cull);
    pk.Add(SCE_GS_TEST_2, 0x30000);
    pk.Add(SCE_GS_PRIM, 0x206);  // a flat sprite, context 2
    pk.Add(SCE_GS_RGBAQ, 0x80788c96ull);
    // Corners in sixteenths of a pixel, x in the low half: 0x6c00 is 1728 and 0x9400 is 2368, 640
    // wide; 0x7900 is 1936 and 0x8700 is 2160, 224 high.
    pk.Add(SCE_GS_XYZ2, 0x79006c00ull);
    pk.Add(SCE_GS_XYZ2, 0x87009400ull);
    pk.Terminate(gspk::GIF_AD, 1, 0);
    cvSetEff2GsEnv(&pk);
    pk.SendFromSPAD();
    // Waits for the transfer to end, because the packet lies in the scratchpad and must not be
    // overwritten while it is being sent.
    sceDmaSync(DmaChGIF, 0, 0);
    frame();
  }
  gstest::expect_golden(centre_picture(), "effects/smokea_column");
}

}  // namespace
