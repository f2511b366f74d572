/*
 * Checks the flashes, smoke and blasts that cvSetBoardEffectA, cvSetExp02 and cvSetExp01 start:
 * which records they claim, how long the particles last and what is sent to the GS. A starter may
 * claim several records, smoke and flash apart, so tests look a record up by its type and then
 * walk its particle list. The first cvObjFunc on a record only sets it up, and particles come from
 * the second on. Loops over cases call SetUp again to clear the previous round's records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/fire/cvexp01.h"
#include "effects/fire/cvsmokeb.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/fire/fire_fixture.h"
#include "world/objpir0.h"

namespace {

class Flashes : public testutil::FireWorld {
 protected:
  // Also used on CObjExp01 records, so the particle list and m_direction must sit at the same
  // place in both types.
  static CObjExp02* obj(_objwork* objw) { return static_cast<CObjExp02*>(objw->Work.get()); }
  static int live(_objwork* objw) {
    int n = 0;
    for (CParticleExp01* p = obj(objw)->Begin(); p; p = obj(objw)->Next(p)) ++n;
    return n;
  }
  // Null for two records as well as for none, so the null checks also catch a double start.
  static _objwork* only(int type) {
    const auto r = records(type);
    return r.size() == 1 ? r[0] : nullptr;
  }
  // The x and y extent, in pixels, of the n-th quad of four XYZF2 writes,
  // and its middle's offset from the screen centre.
  static void extent(const std::vector<u64>& xyz, int n, float* w, float* h, float* mx, float* my) {
    // The start values lie outside the 16-bit coordinates, so the first vertex replaces them all.
    // Positions have four fraction bits, hence the division by 16; the middle is half the sum,
    // hence 32, and 2048 is the screen centre.
    int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
    for (int k = 4 * n; k < 4 * n + 4; ++k) {
      const int x = static_cast<int>(xyz[k] & 0xffff), y = static_cast<int>(xyz[k] >> 16 & 0xffff);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
    *w = static_cast<float>(x1 - x0) / 16.0f;
    *h = static_cast<float>(y1 - y0) / 16.0f;
    *mx = static_cast<float>(x0 + x1) / 32.0f - 2048.0f;
    *my = static_cast<float>(y0 + y1) / 32.0f - 2048.0f;
  }
};

TEST_F(Flashes, BoardDustByMaterial) {
  struct Case {
    int material;
    int smoke_alpha, smoke_blue;
    bool flash;
    int flash_red;
  };
  const Case cases[] = {{0, 40, 255, true, 48}, {1, 40, 255, true, 24}, {2, 40, 128, true, 32}, {3, 24, 255, false, 0}};
  alignas(16) float normal[4] = {0, 0, 8, 1};
  for (const Case& c : cases) {
    SetUp();
    cvSetBoardEffectA(at(100, 50, 0), normal, c.material);
    _objwork* smoke = only(CObjSmokeC::STAT1);
    ASSERT_NE(smoke, nullptr) << c.material;
    const CObjSmokeB* s = static_cast<CObjSmokeB*>(smoke->Work.get());
    EXPECT_EQ(s->m_color.a, c.smoke_alpha) << c.material;
    EXPECT_EQ(s->m_color.b, c.smoke_blue) << c.material;
    // The normal is (0, 0, 8, 1): 8 / 2 = 4, while counting w would give about 4.03.
    EXPECT_EQ(s->m_zoom, 4.0f) << "half the normal's length, w not counted";
    EXPECT_EQ(records(CObjExp02::STAT1).size(), c.flash ? 1u : 0u) << c.material;
    EXPECT_EQ(effect_records(), c.flash ? 2 : 1) << c.material;
    if (!c.flash) continue;
    _objwork* flash = only(CObjExp02::STAT1);
    const CObjExp02* f = obj(flash);
    // y grows downwards, so 10 up from 50 is 40.
    EXPECT_EQ(flash->posi[1], 40.0f) << "10 up";
    EXPECT_EQ(f->m_color.r, c.flash_red);
    EXPECT_EQ(f->m_zoom, 40.0f);
    EXPECT_EQ(f->m_dzoom, 2.0f);
    EXPECT_EQ(f->m_dzoom2, -0.4f);
    EXPECT_EQ(f->m_direction.z, 8.0f);
    EXPECT_EQ(f->m_direction.w, 0.0f);
    EXPECT_EQ(f->capacity(), 1);
  }
  cvSetBoardEffectB(at(0, 0, 0), normal, 0);
  cvSetBoardEffectA(at(0, 0, 0), normal, 4);
  // The one record is the smoke left from material 3, the last case.
  EXPECT_EQ(effect_records(), 1) << "B and an unknown ground start nothing";
}

TEST_F(Flashes, AGunFlashIsOneParticleGoneWithin25Frames) {
  alignas(16) float dir[4] = {0, 0, 20, 0};
  cvSetExp02(at(0, 0, 0), dir);
  EXPECT_EQ(records(CObjSmokeC::STAT1).size(), 1u);
  EXPECT_EQ(records(CObjSmokeD::STAT1).size(), 1u) << "the smoke ring first";
  _objwork* objw = only(CObjExp02::STAT1);
  ASSERT_NE(objw, nullptr);
  // Only this call sets the record up, so the loop below counts main frames alone.
  cvObjFunc(objw);  // start
  int most = 0, frames = 0;
  while (objw->stat0 == 6 && frames < 40) {
    cvObjFunc(objw);
    most = std::max(most, live(objw));
    ++frames;
  }
  EXPECT_EQ(most, 1);
  EXPECT_EQ(frames, 25) << "released in the 25th main frame, counting the first";
}

TEST_F(Flashes, AParticleFadesIn25Updates) {
  CParticleExp01 p{};
  p.m_stat0 = 1;
  p.m_alpha = 0xff00;
  p.m_dalpha = 0x0a00;
  p.m_dzoom = 8.0f;
  p.m_dzoom2 = -0.3f;
  for (CFVector& l : p.m_stq) l.Set(1.99f, 1.0f, 0.03f, 0.05f);
  int n = 0;
  while (p.m_stat0 && n < 40) {
    p.Func();
    ++n;
  }
  // The upper byte falls by 10 an update, and 255 - 25 x 10 = 5 is less than one more step.
  EXPECT_EQ(n, 25);
  EXPECT_EQ(p.m_zoom2, 250.0f);
  // The layer moves 24 times, not 25, because the update that frees the particle does not scroll
  // it. Crossing 2 takes 1 off: 1.99 + 0.72 - 1 = 1.71.
  EXPECT_NEAR(p.m_stq[0].x, 1.99f + 24 * 0.03f - 1.0f, 1e-4f);
}

TEST_F(Flashes, AMissileBlastFillsItsPoolOfSixAndBurnsTheHero) {
  HERO_WORK hero_work{};
  _objwork* hero = SearchOBJWORK(ObjWorkBuff, OBJ_POOL_SIZE);
  hero->stat0 = 1;
  hero->Work = &hero_work;
  hero->posi[3] = 1.0f;
  // The blast looks for the hero through this global, and a touch shows as a nonzero hitram.
  GameGbl.pirwen = hero;
  alignas(16) float area[4] = {20, 20, 20, 0};
  cvSetExp01(at(0, 0, 0), area, 4.0f, 6);
  EXPECT_EQ(records(CObjSmokeB::STAT1).size(), 1u) << "the smoke stream first";
  _objwork* objw = only(CObjExp01::STAT1);
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(obj(objw)->m_direction.y, -9.0f);
  run(objw, 2);
  EXPECT_NE(hero->hitram, 0) << "touched by the blast";
  run(objw, 23);
  EXPECT_EQ(live(objw), 6);
  EXPECT_EQ(objw->bun0, 1);
  // With 2 + 23 runs done, the sixth particle is in and the phase is still 1. The next run tries a
  // seventh, finds no room and ends the spawning.
  run(objw, 1);
  EXPECT_EQ(objw->bun0, 2) << "the seventh attempt found the pool full";
  // Cleared so that only the coming run could set it again.
  hero->hitram = 0;
  hero->posi[0] = 500.0f;
  run(objw, 1);
  EXPECT_EQ(hero->hitram, 0) << "out of reach";
  // The hero's work is a local variable, so the global must not lead to it after the test.
  GameGbl.pirwen = nullptr;
}

TEST_F(Flashes, AStreakPointsAlongItsDirectionOnScreen) {
  load_sample_textures();
  struct Case {
    const char* what;
    float dir[4];
    bool wide;  // longer across the screen than up it
  };
  const Case cases[] = {{"none", {0, 0, 0, 0}, false}, {"right", {5, 0, 0, 0}, true}, {"up", {0, -5, 0, 0}, false}};
  for (const Case& c : cases) {
    SetUp();
    // SetUp has just renewed the world, so the textures are loaded again in each round.
    load_sample_textures();
    alignas(16) float normal[4] = {c.dir[0], c.dir[1], c.dir[2], 0};
    cvSetBoardEffectA(at(0, 10, 0), normal, 0);
    _objwork* objw = only(CObjExp02::STAT1);
    run(objw, 2);
    CParticleExp01* p = obj(objw)->Begin();
    ASSERT_NE(p, nullptr);
    p->m_posi[0].Set(0, 0, 0, 1);  // the box's spread off
    // The second point is the streak's far end. The normal's w is 0, so w stays 1 here.
    for (int i = 0; i < 4; ++i) p->m_posi[1][i] = p->m_posi[0][i] + normal[i];
    p->m_zoom = 40.0f;
    testutil::GsTrace gs;
    objw->DrEff(objw);
    EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2), (std::vector<u64>{0x4a, 0x58, 0x48, 0x48})) << c.what;
    const auto xyz = gs.values_of(SCE_GS_XYZF2);
    // Four quads of four vertices; quad 0, the mask, is the one measured.
    ASSERT_EQ(xyz.size(), 16u) << c.what << ": mask, two layers and the glow";
    float w, h, mx, my;
    extent(xyz, 0, &w, &h, &mx, &my);
    // 40 units 400 away: 58.2 pixels across, half as many lines.
    if (c.dir[0] == 0 && c.dir[1] == 0) {
      EXPECT_NEAR(w, 58.2f, 0.2f) << c.what << ": a square of side m_zoom";
      EXPECT_NEAR(h, 29.1f, 0.2f) << c.what;
    } else {
      // The picture has half as many lines as a square pixel grid would, so heights are doubled
      // before they are compared with widths.
      EXPECT_EQ(w > 2 * h, c.wide) << c.what << " " << w << " x " << h;
      EXPECT_GT(std::max(w, 2 * h), 58.2f * 3.0f) << c.what << ": stretched by its length";
      // Up is negative on the screen, hence the turned sign for the vertical case.
      EXPECT_GT(c.wide ? mx : -my, 0.0f) << c.what << ": reaching out towards its end";
    }
  }
}

TEST_F(Flashes, DustWithItsFlashOverAGreyFloor) {
  load_sample_textures();
  look_along_z(-600.0f);
  {
    // The floor: grey over the whole picture.
    CGifPacket pk;
    // The packet is built in the scratchpad, where SendFromSPAD takes it from.
    pk.Init(ee_ptr<void>(0x70000000u));
    alignas(16) int grey[4] = {72, 72, 72, 128};
    cvScreenFlush(&pk, grey);
    cvSetEff2GsEnv(&pk);
    pk.SendFromSPAD();
    // Waits until the floor has been transferred before anything else is drawn or the scratchpad
    // is used again.
    sceDmaSync(DmaChGIF, 0, 0);
  }
  alignas(16) float normal[4] = {-2, 0, 0, 0};
  // Fixed right before the start, since the golden picture depends on every draw after it.
  rndnum = 7;
  cvSetBoardEffectA(at(0, 30, 0), normal, 2);
  for (int i = 0; i < 8; ++i) frame();
  gstest::expect_golden(centre_picture(), "effects/board_dust");
}

}  // namespace
