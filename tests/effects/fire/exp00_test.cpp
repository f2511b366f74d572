/*
 * Tests the fire blast started by cvSetExp00 and cvSetExp00b. A blast's record holds a CWork,
 * whose particle pool is a second block. In phase 1 a run makes one random spawn test, and a
 * passing test spends life and, if the pool has room, adds a particle that throws sparks. When
 * life runs out the record stays until the last particle has faded, and then both blocks are
 * freed. The tenth-particle sound counter is shared by all blasts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graph/gstypes.h"
#include "system/memory.h"
#include "system/sound.h"
#include "tests/common/console_capture.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

using cvexp00::CParticle;
using cvexp00::CParticleWork;
using cvexp00::CWork;

class Blasts : public testutil::FireWorld {
 protected:
  // Takes the last record in pool order for the new one, which is right as long as older blasts
  // sit in earlier slots.
  static _objwork* blast(float area, int life, float zoom = 10.0f) {
    cvSetExp00b(at(0, 0, 0), area, zoom, life);
    const auto r = records(cvexp00::STAT1);
    return r.empty() ? nullptr : r.back();
  }
  static CParticleWork& work(_objwork* objw) { return static_cast<CWork*>(objw->Work.get())->m_pwork; }
  static int live(_objwork* objw) {
    int n = 0;
    for (CParticle* p = work(objw).Begin(); p; p = work(objw).Next(p)) ++n;
    return n;
  }
  // Counts the sounds keyed: without a stage bank each stage sound says so.
  template <class F>
  static int sounds(F f) {
    testutil::begin_capture();
    f();
    int n = 0;
    // Adds 1 for a line that is exactly the message; other output does not count.
    for (const std::string& l : testutil::lines_of(testutil::end_capture())) n += l == "NO STAGEBANK";
    return n;
  }
};

TEST_F(Blasts, TheShortFormGrowsByTen) {
  cvSetExp00(at(1, 2, 3), 32.0f, 5);
  const auto r = records(cvexp00::STAT1);
  ASSERT_EQ(r.size(), 1u);
  const CParticleWork& w = work(r[0]);
  EXPECT_EQ(w.m_zoom, 10.0f);
  EXPECT_EQ(w.m_area.y, 32.0f);
  EXPECT_EQ(w.m_life, 5);
  // A chance out of 256, so 48 lets about three tests in sixteen pass; the tests below raise it to
  // 256 to get a particle in every run.
  EXPECT_EQ(w.m_create, 48);
  EXPECT_EQ(w.capacity(), 32);
  EXPECT_EQ(r[0]->bun0, 0);
  EXPECT_EQ(r[0]->posi[3], 1.0f);
}

TEST_F(Blasts, LifeCountsSpawnTestsAndZeroStillRunsOne) {
  _objwork* objw = blast(30.0f, 0);
  cvObjFunc(objw);  // start
  int frames = 0;
  while (objw->bun0 == 1 && frames < 100) {
    cvObjFunc(objw);
    ++frames;
  }
  // Needs a random sequence whose first test fails; otherwise the loop would end after one frame.
  EXPECT_GT(frames, 1) << "failed tests spend no life";
  // The single passing test takes life from 0 to -1, and a life below 0 ends the spawning.
  EXPECT_EQ(work(objw).m_life, -1);
  EXPECT_EQ(live(objw), 1) << "the one passing test made its particle";
  EXPECT_EQ(records(cvsparca::STAT1).size(), 1u) << "which threw its sparks";
}

TEST_F(Blasts, AFullPoolStillSpendsLife) {
  _objwork* objw = blast(30.0f, 100);
  cvObjFunc(objw);
  work(objw).m_create = 256;  // every test passes
  // One particle a run fills the 32 places, and none has faded yet, as a particle lasts 42
  // updates.
  run(objw, 32);
  EXPECT_EQ(live(objw), 32);
  const s16 life = work(objw).m_life;
  const u16 before = rndnum;
  const size_t sparks = records(cvsparca::STAT1).size();
  cvObjFunc(objw);
  EXPECT_EQ(work(objw).m_life, life - 1);
  // This is exactly one generator step, cut to 16 bits. A new particle would have drawn more
  // numbers for its place and motion.
  EXPECT_EQ(rndnum, static_cast<u16>(before * 109 + 1021)) << "only the test is drawn";
  EXPECT_EQ(records(cvsparca::STAT1).size(), sparks) << "no particle, no sparks";
}

TEST_F(Blasts, AParticleFadesByThreeAndIsFreedBelowFour) {
  CParticle p{};
  p.m_stat0 = 1;
  p.m_alpha = 127;
  p.m_dzoom = 2.0f;
  for (CFVector& l : p.m_stq) l.Set(1.5f, 1.5f, 0.0f, 0.0f);
  std::vector<int> alphas = {p.m_alpha};
  while (p.m_stat0) {
    p.Func();
    if (p.m_stat0) alphas.push_back(p.m_alpha);
  }
  // 127 - 41 x 3 = 4 is the last alpha kept; the 42nd update reaches 1 and frees the particle.
  ASSERT_EQ(alphas.size(), 42u) << "127 down to 4";
  EXPECT_EQ(alphas.back(), 4);
  EXPECT_EQ(alphas[1], 124);
  // Growth slows by 0.95 each frame, in double precision.
  EXPECT_NEAR(p.m_zoom, 2.0 * (1 - std::pow(0.95, 42)) / 0.05, 1e-3);
}

TEST_F(Blasts, TextureLayersWrapIntoOneToTwo) {
  struct Case {
    float s, ds, want;
  };
  // A step past 2 takes 1 off (1.99 + 0.03 = 2.02 becomes 1.02) and a step below 1 adds 1 (1.01 -
  // 0.03 = 0.98 becomes 1.98).
  for (const Case c : {Case{1.99f, 0.03f, 1.02f}, Case{1.01f, -0.03f, 1.98f}, Case{1.5f, 0.03f, 1.53f}}) {
    CParticle p{};
    p.m_stat0 = 1;
    p.m_alpha = 100;
    p.m_stq[0].Set(c.s, c.s, c.ds, c.ds);
    p.m_stq[1].Set(c.s, 1.0f, c.ds, 0.0f);
    p.Func();
    EXPECT_FLOAT_EQ(p.m_stq[0].s, c.want) << c.s << " " << c.ds;
    EXPECT_FLOAT_EQ(p.m_stq[0].t, c.want);
    EXPECT_FLOAT_EQ(p.m_stq[1].s, c.want);
  }
}

TEST_F(Blasts, OnlyEveryTenthParticleOverAllBlastsSounds) {
  SndData.stageBank = 0;  // as a boot earlier in the run may have left it
  _objwork* a = blast(30.0f, 1000);
  _objwork* b = blast(30.0f, 1000);
  // The set-up runs make no particle, so they are kept out of the count.
  cvObjFunc(a);
  cvObjFunc(b);
  work(a).m_create = work(b).m_create = 256;
  std::vector<int> heard;
  for (int i = 0; i < 12; ++i) {
    heard.push_back(sounds([a] { cvObjFunc(a); }));
    heard.push_back(sounds([b] { cvObjFunc(b); }));
  }
  std::vector<int> want(24, 0);
  // The two blasts take turns with one particle a run, so the 10th and 20th particles overall fall
  // on indices 9 and 19. Counting per blast would put the sounds elsewhere.
  want[9] = want[19] = 1;
  EXPECT_EQ(heard, want);
}

TEST_F(Blasts, TheRecordWaitsForItsLastParticleThenFreesEverything) {
  _objwork* objw = blast(30.0f, 3);
  // Both addresses are noted now, because the released record can no longer be asked for them.
  const u32 work_block = objw->Work.raw();
  const u32 pool_block = work(objw).m_begin.raw();
  cvObjFunc(objw);
  while (objw->bun0 == 1) cvObjFunc(objw);
  ASSERT_GT(live(objw), 0);
  int frames = 0;
  while (objw->stat0 == 6 && frames < 100) {
    cvObjFunc(objw);
    if (objw->stat0 == 6) {
      EXPECT_GT(live(objw), 0) << "claimed only while a particle glows";
    }
    ++frames;
  }
  EXPECT_EQ(objw->stat0, 0);
  EXPECT_GT(frames, 1);
  EXPECT_EQ(getmem(sizeof(CWork)), work_block) << "the work record is free again";
  EXPECT_EQ(getmem(32 * sizeof(CParticle)), pool_block) << "and the pool";
}

TEST_F(Blasts, AFailedPoolStartsNothing) {
  // The pool's size of block runs out; the work record's does not.
  std::vector<u32> taken;
  for (u32 m = getmem(32 * sizeof(CParticle)); !cvMemFailed(m); m = getmem(32 * sizeof(CParticle))) taken.push_back(m);
  // Learns which address the next work record will get, then gives it back. The start below can
  // claim its record and this block, and fails only at the pool.
  const u32 next_work = getmem(sizeof(CWork));
  ASSERT_FALSE(cvMemFailed(next_work));
  freemem(ee_ptr<void>(next_work));
  cvSetExp00(at(0, 0, 0), 30.0f, 5);
  EXPECT_EQ(effect_records(), 0) << "the record was released";
  EXPECT_EQ(getmem(sizeof(CWork)), next_work) << "and the work record freed";
}

TEST_F(Blasts, EachParticleIsAMaskThenTwoFireLayers) {
  load_sample_textures();
  _objwork* objw = blast(30.0f, 5);
  cvObjFunc(objw);
  work(objw).m_create = 256;
  cvObjFunc(objw);
  ASSERT_EQ(live(objw), 1);
  testutil::GsTrace gs;
  objw->DrEff(objw);
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2), (std::vector<u64>{0x4a, 0x58, 0x48}));
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2), (std::vector<u64>{0x70000, 0x73001, 0x70000, 0x70000, 0x70000}));
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), (std::vector<u64>{0, 0x256, 0, 0x256, 0, 0x256, 0, 0}));
  const auto tex0 = gs.values_of(SCE_GS_TEX0_2);
  // Three quads but two textures: the two fire layers share the second one.
  ASSERT_EQ(tex0.size(), 2u);
  EXPECT_EQ(tex0[0], CTexManager::Instance()->Tex0(20, 1, 0)) << "the mask, alpha from the texture";
  EXPECT_EQ(tex0[1], CTexManager::Instance()->Tex0(19, 0, 0));
  const auto rgba = gs.values_of(SCE_GS_RGBAQ);
  ASSERT_EQ(rgba.size(), 6u);
  // Colour and alpha fill the low 32 bits; Q lies above them and is masked off.
  EXPECT_EQ(rgba[1] & 0xffffffffu, 255u | 96u << 8 | 64u << 16 | 124u << 24) << "the mask carries the fade";
  EXPECT_EQ(rgba[5] >> 24 & 0xff, 0u) << "the fire adds colour only";
}

TEST_F(Blasts, CloudAtFrameTen) {
  load_sample_textures();
  cvSetExp00(at(0, 0, 0), 60.0f, 40);
  // Set after the start and before the first frame, so the draws that place the flashes are the
  // same every time.
  rndnum = 1;  // five flashes by frame ten
  for (int i = 0; i < 10; ++i) frame();
  ASSERT_FALSE(records(cvexp00::STAT1).empty());

  gstest::expect_golden(centre_picture(), "effects/exp00_cloud");
}

}  // namespace
