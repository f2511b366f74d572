/*
 * Drives a burning point through its creators, its per-frame object step and its draw, then reads
 * the particle pool in the work record. The object step spawns and moves particles; the draw sends
 * them to the GS and also stores m_clip, which the next object step obeys, so tests of visibility
 * have to alternate the two. Random choices come from the shared rndnum, which some tests seed or
 * compare. The later tests run the same fire as a record of the enemy family, stepped by
 * cvObjFireB against a hero and an out-flag table that their fixture provides.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graph/gstypes.h"
#include "stage/ugdata.h"
#include "stage/ugout.h"
#include "stage/ugzako.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/effects/fire/fire_fixture.h"
#include "world/objpir0.h"

namespace {

using cvfireb::CParticle0;
using cvfireb::CParticleWork0;
using cvfireb::CWorkFireB;

class Fires : public testutil::FireWorld {
 protected:
  // The cast is unchecked: the record's Work must hold a CWorkFireB.
  static CParticleWork0& work(_objwork* objw) { return static_cast<CWorkFireB*>(objw->Work.get())->m_pwork0; }
  static int live(_objwork* objw) {
    int n = 0;
    for (CParticle0* p = work(objw).Begin(); p; p = work(objw).Next(p)) ++n;
    return n;
  }
  // Emitter frames and draws of one fire.
  static void burn(_objwork* objw, int frames) {
    // The order counts: the draw stores m_clip and the object step of the following frame acts on
    // it.
    for (int i = 0; i < frames; ++i) {
      cvObjFunc(objw);
      objw->DrEff(objw);
    }
  }
};

TEST_F(Fires, ThePureEffectKeepsItsPointAndEmitsAtOnce) {
  // The fourth word is 0.5 and not the usual 1, so the 16-byte comparison shows that it is copied
  // rather than reset.
  alignas(16) float p[4] = {10, 20, 30, 0.5f};
  _objwork* objw = cvSetFireB(p);
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(objw->stat1, 3);
  EXPECT_EQ(objw->bun0, 1);
  EXPECT_EQ(std::memcmp(objw->posi, p, sizeof p), 0) << "all four words as given";
  EXPECT_EQ(work(objw).capacity(), 24);
  EXPECT_EQ(work(objw).m_clip, 1);
  // At 256 a step spawns whenever the pool has room, which makes the particle counts exact.
  work(objw).m_create = 256;
  cvObjFunc(objw);
  EXPECT_EQ(live(objw), 1) << "the first step emits before any draw";
}

TEST_F(Fires, AFireWithoutItsPoolIsNotStarted) {
  // Memory is drained until a block as large as the particle pool no longer fits. What is left
  // must still hold the smaller work record, so that the creator gets past that one and fails on
  // the pool.
  constexpr int kPool = cvfireb::N_POOL * static_cast<int>(sizeof(CParticle0));
  for (u32 m = getmem(kPool); !cvMemFailed(m); m = getmem(kPool)) {
  }
  // A trial allocation that is given back at once. Getting the same address again after the failed
  // start shows that the start kept nothing there.
  const u32 next_work = getmem(sizeof(CWorkFireB));
  ASSERT_FALSE(cvMemFailed(next_work));
  freemem(ee_ptr<void>(next_work));
  EXPECT_EQ(cvSetFireB(at(0, 0, 0)), nullptr);
  EXPECT_EQ(effect_records(), 0);
  EXPECT_EQ(getmem(sizeof(CWorkFireB)), next_work) << "the work record was freed";
}

TEST_F(Fires, SettingsColumnsOfTheKinds) {
  struct Case {
    int kind;
    float scale, area, speed_y;
    int create, red;
    bool warns;
  };
  // Kinds -1 and 3 lie outside 0 to 2; both get the same fallback column and one printed line.
  const Case cases[] = {{-1, 72.0f, 10.0f, -1.7f, 32, 255, true},
                        {0, 50.0f, 5.0f, -1.0f, 48, 144, false},
                        {1, 60.0f, 5.0f, -1.6f, 48, 160, false},
                        {2, 30.0f, 3.0f, -0.8f, 32, 144, false},
                        {3, 72.0f, 10.0f, -1.7f, 32, 255, true}};
  for (const Case& c : cases) {
    alignas(16) CFVector p;
    p.Set(0, 0, 0, 1);
    testutil::begin_capture();
    _objwork* objw = cvSetFireB_Test(p, c.kind);
    const std::string out = testutil::end_capture();
    ASSERT_NE(objw, nullptr);
    const CParticleWork0& w = work(objw);
    EXPECT_EQ(w.m_scale, c.scale) << c.kind;
    EXPECT_EQ(w.m_area, c.area) << c.kind;
    EXPECT_EQ(w.m_speed.y, c.speed_y) << "starts at the resting speed";
    EXPECT_EQ(w.m_create, c.create);
    EXPECT_EQ(w.m_color.r, c.red);
    EXPECT_EQ(w.m_life, 64 * 16);
    // The speed moves in steps of 1/200 of the range between its two limits.
    EXPECT_FLOAT_EQ(w.m_speed_delta.y, (w.m_speed_min.y - w.m_speed_max.y) * 0.005f);
    EXPECT_EQ(testutil::lines_of(out).size(), c.warns ? 1u : 0u) << c.kind << ": " << out;
  }
  // With this display selected the creator prints its scale. Kind 0 gives no warning, so that line
  // is the whole output.
  fontDispID = 5;
  alignas(16) CFVector p;
  p.Set(0, 0, 0, 1);
  testutil::begin_capture();
  cvSetFireB_Test(p, 0);
  EXPECT_EQ(testutil::end_capture(), "m_scale..50.000000\n");
}

TEST_F(Fires, AParticleLives65UpdatesAndItsAlphaRisesThenFades) {
  CParticle0 p{};
  p.m_stat0 = 1;
  p.m_life = 64;
  p.m_color.Set(255, 192, 128, 0);
  p.m_dcolor.Set(0, -3, -3, 3);
  p.m_zoom.Set(72, 72, 72, 0);
  for (CFVector& l : p.m_stq) l.Set(1.5f, 1.5f, 0.0f, 0.0f);
  int updates = 0, peak = 0;
  // The cap of 100 ends the loop if the particle fails to die.
  while (p.m_stat0 && updates < 100) {
    p.Func();
    peak = std::max(peak, p.m_color.a);
    ++updates;
  }
  EXPECT_EQ(updates, 65);
  EXPECT_EQ(peak, 76);
  // Green would be 192 - 65 * 3 = -3 after the last update, so exactly one step runs into the
  // lower limit.
  EXPECT_EQ(p.m_color.g, 0) << "no colour below 0";
  EXPECT_FLOAT_EQ(p.m_zoom.y, 72.0f - 65 * 0.45f);
  EXPECT_EQ(p.m_rot, 0.0f) << "an angle of exactly 0 never turns";
}

TEST_F(Fires, AFullPoolStopsSpawningButKeepsItsDraws) {
  _objwork* objw = cvSetFireB(at(0, 0, 0));
  // One spawn a step fills the 24 places in 24 steps, well before the first particle has used up
  // its 65 updates.
  work(objw).m_create = 256;
  run(objw, 24);
  EXPECT_EQ(live(objw), 24);
  const u16 before = rndnum;
  cvObjFunc(objw);
  EXPECT_EQ(live(objw), 24);
  // Replays the game's generator, where the cast keeps the low 16 bits. Comparing the state it
  // ends in shows how many numbers were drawn.
  u16 want = before;
  for (int i = 0; i < 2; ++i) want = static_cast<u16>(want * 109 + 1021);
  EXPECT_EQ(rndnum, want) << "the flare-up and spawn draws, nothing more";
}

TEST_F(Fires, AFireOutOfSightFreezesAndResumes) {
  _objwork* objw = cvSetFireB(at(0, 0, 0));
  work(objw).m_create = 128;
  burn(objw, 20);
  ASSERT_GT(live(objw), 0);
  // The pointer stays good over the frozen frames because particles neither age nor leave the pool
  // in them.
  CParticle0* p = work(objw).Begin();
  look_along_z(400.0f);  // the camera past the fire, looking away
  objw->DrEff(objw);
  EXPECT_EQ(work(objw).m_clip, 0);
  const float y = p->m_posi.y;
  const u16 r = rndnum;
  const int n = live(objw);
  burn(objw, 10);
  EXPECT_EQ(p->m_posi.y, y) << "frozen in place";
  EXPECT_EQ(rndnum, r) << "no spawn tests";
  EXPECT_EQ(live(objw), n);
  look_along_z(-400.0f);
  // The object step of this frame still finds m_clip at 0 and does nothing; only the draw after it
  // sets the flag. Motion therefore shows in the next object step, as a smaller y, since y grows
  // downwards.
  burn(objw, 1);
  EXPECT_EQ(work(objw).m_clip, 1);
  cvObjFunc(objw);
  EXPECT_LT(p->m_posi.y, y) << "rising on";
}

TEST_F(Fires, DrawsAMaskThenTwoColourLayersPerParticle) {
  load_sample_textures();
  _objwork* objw = cvSetFireB(at(0, 0, 0));
  work(objw).m_create = 256;
  cvObjFunc(objw);
  testutil::GsTrace gs;
  objw->DrEff(objw);
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2), (std::vector<u64>{0x4a, 0x58, 0x48}));
  const auto rgba = gs.values_of(SCE_GS_RGBAQ);
  ASSERT_EQ(rgba.size(), 6u);
  // Spawn and first update share one object step: from 255, 192, 128 and alpha 0 the draw already
  // sees 192 - 3 = 189, 128 - 3 = 125 and 0 + 3 = 3. RGBAQ holds red in its lowest byte and alpha
  // in the fourth.
  EXPECT_EQ(rgba[0] & 0xffffffffu, 255u | 189u << 8 | 125u << 16 | 3u << 24) << "the particle's colour";
  EXPECT_EQ(rgba[3] >> 24 & 0xff, 0u);
}

TEST_F(Fires, TheRingPathSendsTheSamePackets) {
  load_sample_textures();
  _objwork* objw = cvSetFireB(at(0, 0, 0));
  work(objw).m_create = 256;
  run(objw, 5);
  expect_same_through_the_ring(objw);
}

TEST_F(Fires, DefaultFireAtFrameSixty) {
  load_sample_textures();
  look_along_z(-700.0f);
  cvSetFireB(at(0, 60, 0));
  // Seeded after the creation, so numbers drawn there cannot change the picture. Each frame() also
  // draws, which keeps m_clip up to date.
  rndnum = 3;
  for (int i = 0; i < 60; ++i) frame();
  gstest::expect_golden(centre_picture(), "effects/fireb_default");
}

// Records the game points at live in its own memory.
HERO_WORK hero_work_;
// One byte per placed enemy, indexed by the record's htblid.
u8 flags_[ZAKO_OUTFLAGS];

// The placed hazard: a record of the enemy family made by the spawner.
class FireHazard : public Fires {
 protected:
  void SetUp() override {
    Fires::SetUp();
    std::memset(flags_, 0, sizeof flags_);
    teki_shutugen = flags_;
    hero_work_ = HERO_WORK{};
    hero_ = &ObjWorkBuff[0];
    hero_->stat0 = 1;
    hero_->Work = &hero_work_;
    GameGbl.pirwen = hero_;
    set_hero(0, 0, 0);
    fire_ = &ObjWorkBuff[1];
    InitObjWork(fire_);
    fire_->stat0 = 3;
    fire_->stat1 = cvfireb::HAZARD_STAT1;
    fire_->htblid = 9;
    const u32 block = getmem(ZAKO_WORK_BLOCK);
    std::memset(ee_ptr<void>(block), 0xff, ZAKO_WORK_BLOCK);  // what the block held before
    fire_->Work = ee_ptr<void>(block);
    // Set after the fill, which covers the whole block. The hero may be less than 300 away across
    // the ground and less than 100 in height.
    auto* w = static_cast<CWorkFireB*>(fire_->Work.get());
    w->dist.xzdis = 300;
    w->dist.ydis = 100;
    fire_->posi[3] = 1.0f;
  }
  // Both are globals of the game that outlast the test.
  void TearDown() override {
    GameGbl.pirwen = nullptr;
    teki_shutugen = nullptr;
  }
  void set_hero(float x, float y, float z) {
    hero_->posi[0] = x;
    hero_->posi[1] = y;
    hero_->posi[2] = z;
    hero_->posi[3] = 1.0f;
  }

  _objwork* hero_ = nullptr;
  _objwork* fire_ = nullptr;
};

TEST_F(FireHazard, StartsWithTheDefaultFireAndAClearSpeciesWord) {
  cvObjFireB(fire_);
  EXPECT_EQ(fire_->bun0, 3);
  EXPECT_EQ(fire_->stat0, 3) << "still of the enemy family";
  EXPECT_EQ(work(fire_).m_scale, 72.0f);
  EXPECT_NE(fire_->DrEff.get(), nullptr);
  u16 species;
  // The fixture filled the block with 0xff, so a word the start step left alone would read 0xffff
  // here.
  std::memcpy(&species, static_cast<u8*>(fire_->Work.get()) + 14, 2);
  EXPECT_EQ(species, 0) << "thrown enemies are marked, never tame";
}

TEST_F(FireHazard, LeavesWhenTheHeroReachesEitherLimit) {
  struct Case {
    const char* what;
    float x, y;
    bool leaves;
  };
  // Reaching one limit is enough, and the limit itself counts: 299 across stays, 300 leaves.
  // Height works in both directions, so -150 leaves even at 10 across.
  const Case cases[] = {{"inside", 200, 50, false},        {"one short of the height", 100, 99, false},
                        {"at the height", 100, 100, true}, {"above, close by", 10, -150, true},
                        {"at the width", 300, 0, true},    {"one short of the width", 299, 0, false}};
  for (const Case& c : cases) {
    // Every case needs a new world: a fire that left has lost its record, and its out-flag would
    // still be set.
    SetUp();
    cvObjFireB(fire_);
    set_hero(c.x, c.y, 0);
    cvObjFireB(fire_);
    EXPECT_EQ(fire_->bun0, c.leaves ? 2 : 3) << c.what;
    EXPECT_EQ(flags_[9], c.leaves ? 0xe0 : 0) << c.what << ": the out-flag";
    if (c.leaves) {
      cvObjFireB(fire_);
      EXPECT_EQ(fire_->stat0, 0) << c.what << ": released at once";
    }
  }
}

TEST_F(FireHazard, AChargingHeroMarksTheFireInstead) {
  // This first call only takes the record to its running state; the flag is raised afterwards so
  // that the running state meets it.
  cvObjFireB(fire_);
  hero_work_.gimm_flag = 0x8;
  // The hero stands well inside both limits, so the leaving rule stays out of the result.
  set_hero(0, 0, 0);
  cvObjFireB(fire_);
  EXPECT_EQ(fire_->bun0, 3);
  EXPECT_EQ(fire_->hitram & 1, 1);
  EXPECT_EQ(hero_->hitram, 0) << "no contact flag";
}

}  // namespace
