/*
 * Tests the effects of catching an enemy and of breaking it: stars from a shared particle pool,
 * rings, and six-piece debris held in effect records. The setters are called directly and frame()
 * then moves the records through their phases. Catch debris follows the enemy while the hero holds
 * it, so hold() decides which position it uses. Timings are checked by counting updates, and
 * drawing by tracing the registers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "effects/feedback/cv_eb_mono_a.h"
#include "effects/feedback/cv_enemywave_a.h"
#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cv_kazedama_b.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "system/debugtext.h"
#include "tests/common/console_capture.h"
#include "tests/effects/feedback/feedback_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

class CatchAndBreak : public testutil::FeedbackWorld {
 protected:
  // Walks the pool's live list, so stars that were refused or have died are not counted.
  static int live_stars() {
    CParticleWork* pool = cv_kazedama_b::Pool();
    int n = 0;
    for (CParticle* p = pool->Begin(); p; p = pool->Next(p)) ++n;
    return n;
  }
  template <class T>
  static T* object(int stat1) {
    // Gives null when no record has this stat1, which lets a test also detect that an effect was
    // freed.
    _objwork* objw = record_of(stat1);
    return objw ? static_cast<T*>(objw->Work.get()) : nullptr;
  }
  static int pieces(CObjEbMonoA* obj) {
    int n = 0;
    for (CParticleEbMonoA* p = obj->Begin(); p; p = obj->Next(p)) ++n;
    return n;
  }
  static int sparkles() {
    // Reads m_instance directly, so counting cannot itself create the singleton; no instance
    // counts as zero.
    CObjItemptclA* s = CObjItemptclA::m_instance;
    int n = 0;
    if (s) {
      for (CParticleItemptclA* p = s->Begin(); p; p = s->Next(p)) ++n;
    }
    return n;
  }
  _objwork* enemy() {
    // The record just before the hero's. Its non-zero stat0 marks it as taken, so an effect
    // looking for a free record passes it by.
    _objwork* e = &ObjWorkBuff[OBJ_POOL_SIZE - 2];
    e->stat0 = 3;
    e->posi[0] = 0.0f;
    e->posi[1] = 0.0f;
    e->posi[2] = 0.0f;
    e->posi[3] = 1.0f;
    return e;
  }
};

TEST_F(CatchAndBreak, ACatchThenABurstAskForNinetySixStars) {
  _objwork* e = enemy();
  hold(e);
  cvSetEnemyCatch(e);
  EXPECT_EQ(live_stars(), 32);
  EXPECT_EQ(records_of(CObjEcWaveA::STAT1), 1);
  EXPECT_EQ(records_of(CObjEcMonoA::STAT1), 1);
  frames(10);
  cvSetEnemyBreak(e);
  // The break adds 64 to the 32 of the catch, which are still live after ten frames.
  EXPECT_EQ(live_stars(), 96);
  EXPECT_EQ(records_of(CObjEbWaveA::STAT1), 1);
  EXPECT_EQ(records_of(CObjEbMonoA::STAT1), 1);
  CParticle* p = cv_kazedama_b::Pool()->Begin();
  EXPECT_FLOAT_EQ(p->m_vct.y, 0.05f) << "catch stars at speed 4";
  EXPECT_EQ(screen_text(5, 2, 8), "");
  // A second catch overfills the pool: four refused stars and the message.
  cvSetEnemyCatch(e);
  // An empty pool gave a catch 32 stars; now 4 more come live, 96 + 4 = 100.
  EXPECT_EQ(live_stars(), 100);
  EXPECT_EQ(screen_text(5, 2, 8).substr(0, 12), "CAN'T CREATE");
}

TEST_F(CatchAndBreak, WithThePoolFullTheStarsAreStillStarted) {
  _objwork* e = enemy();
  // Marking the free records as taken makes record allocation fail while the star pool, which is
  // separate, still has room.
  for (auto& o : ObjWorkBuff) {
    if (o.stat0 == 0) o.stat0 = 9;
  }
  testutil::begin_capture();
  fontDispID = 5;
  cvSetEnemyCatch(e);
  const std::string out = testutil::end_capture();
  EXPECT_EQ(live_stars(), 32);
  EXPECT_EQ(records_of(CObjEcMonoA::STAT1), 0);
  EXPECT_NE(out.find("can't allocate objw.\n"), std::string::npos);
}

TEST_F(CatchAndBreak, CatchDebrisOrbitsAndIsFreedAtItsFortiethUpdate) {
  _objwork* e = enemy();
  e->posi[0] = 30.0f;
  hold(e);
  // The sparkle count at the end depends on which frames are even, so the counter must start from
  // a known value.
  SysGbl.irqc = 0;
  cvSetEcMonoA(e->posi);
  auto* obj = object<CObjEcMonoA>(CObjEcMonoA::STAT1);
  ASSERT_NE(obj, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(obj->m_command.m_lwm.m[i][i], 1.0f) << "identity before the first update";
  frame();  // placement
  EXPECT_EQ(pieces(obj), 6);
  for (CParticleEbMonoA* p = obj->Begin(); p; p = obj->Next(p)) {
    const float r = std::sqrt(p->m_posi.x * p->m_posi.x + p->m_posi.y * p->m_posi.y);
    // 60 to 78 out, less up to 2.4 % where the game's series sine and
    // cosine fall short, next to -pi and pi.
    EXPECT_GE(r, 60.0f * 0.976f - 0.01f);
    EXPECT_LE(r, 78.01f);
    EXPECT_EQ(p->m_alpha, 16384);
    EXPECT_EQ(p->m_dalpha, 1024);
    EXPECT_LT(p->m_type, 6);
  }
  frames(39);
  // After 39 of 40 equal steps from 1 the scale is 1 - 39 / 40 = 0.025.
  EXPECT_NEAR(obj->m_command.m_scale, 0.025f, 1e-5f);
  EXPECT_EQ(obj->m_command.m_lwm.m[3][0], 30.0f) << "moved to the enemy";
  EXPECT_EQ(records_of(CObjEcMonoA::STAT1), 1);
  frame();
  EXPECT_EQ(records_of(CObjEcMonoA::STAT1), 0) << "the 40th update";
  // Placement runs at counter 0 and adds none; the forty updates run at 1 to 40, and 2, 4, ... 40
  // make 20.
  EXPECT_EQ(sparkles(), 20) << "one on each even frame, the releasing one included";
}

TEST_F(CatchAndBreak, CatchDebrisStaysWhereTheEnemyWasLetGo) {
  _objwork* e = enemy();
  hold(e);
  cvSetEcMonoA(e->posi);
  _objwork* objw = record_of(CObjEcMonoA::STAT1);
  auto* obj = static_cast<CObjEcMonoA*>(objw->Work.get());
  frames(2);
  // Moved before the release, so 44 is the position the debris must keep. The later move to 90
  // must have no effect, since m_posi then refers to the record's own vector.
  e->posi[0] = 44.0f;
  hold(nullptr);
  frame();
  EXPECT_EQ(obj->m_posi.raw(), ee_addr(objw->posi));
  e->posi[0] = 90.0f;
  frame();
  EXPECT_EQ(obj->m_command.m_lwm.m[3][0], 44.0f);
}

TEST_F(CatchAndBreak, BreakDebrisFliesThirtyFiveUpdatesFading) {
  alignas(16) float at[4] = {0, 100, 0, 1};
  cvSetEbMonoA(at);
  _objwork* objw = record_of(CObjEbMonoA::STAT1);
  auto* obj = static_cast<CObjEbMonoA*>(objw->Work.get());
  frame();  // placement
  frame();  // flight start
  CParticleEbMonoA* p = obj->Begin();
  EXPECT_EQ(p->m_posi.y, 100.0f) << "from the burst centre";
  EXPECT_GE(p->m_speed.y, -7.0f);
  EXPECT_LE(p->m_speed.y, -2.1f);
  // Taken before the first flight step, because the speed changes with each step and the final
  // position is computed from this start value.
  const float vy = p->m_speed.y;
  int updates = 2;
  std::vector<int> alphas;
  // The limit of 100 ends the loop if the record is never freed; the check on 35 then fails.
  while (objw->stat0 != 0 && updates < 100) {
    frame();
    ++updates;
    if (objw->stat0 != 0 && pieces(obj) > 0) alphas.push_back(obj->Begin()->m_alpha >> 7);
  }
  EXPECT_EQ(updates, 35);
  // Updates 3 to 33 leave alphas 124 down to 4. Update 34 brings alpha to 0 and ends the pieces,
  // and update 35 frees the record, so neither adds an entry.
  ASSERT_EQ(alphas.size(), 31u);
  for (int k = 1; k <= 31; ++k) EXPECT_EQ(alphas[k - 1], 128 - 4 * k) << k;
  // The speed grows by 0.5 after each of 32 steps, so the extra fall is 0.5 x (0 + 1 + ... + 31) =
  // 0.5 x 496 = 248, the same as 0.25 x 32 x 31.
  EXPECT_NEAR(p->m_posi.y, 100 + 32 * vy + 0.25f * 32 * 31, 1e-3f) << "its place in its last step";
}

TEST_F(CatchAndBreak, ADroppedPieceLeavesItsTextureBlock) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetEbMonoA(at);
  _objwork* objw = record_of(CObjEbMonoA::STAT1);
  auto* obj = static_cast<CObjEbMonoA*>(objw->Work.get());
  frames(2);
  // Then one piece far off screen: its vertices go, its texture block stays.
  const struct {
    float x;
    long quads;
    size_t kicks;
  } cases[] = {{0.0f, 6, 24}, {5000.0f, 5, 20}};
  for (const auto& c : cases) {
    // No update runs between the two cases, so the other five pieces stay put and the difference
    // is this piece's one quad of four vertices.
    obj->Begin()->m_posi.x = c.x;
    testutil::GsTrace gs;
    objw->DrEff(objw);
    const auto prims = gs.values_of(SCE_GS_PRIM);
    EXPECT_EQ(std::count(prims.begin(), prims.end(), 0x254u), c.quads) << c.x;
    EXPECT_EQ(gs.values_of(SCE_GS_TEX0_2).size(), 6u) << c.x;
    EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), c.kicks) << c.x;
    EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u);
  }
}

TEST_F(CatchAndBreak, NoMemoryForTheDebrisStartsNothing) {
  const int before = effect_records();
  // Uses up the blocks that would hold six pieces, the size of one debris set.
  exhaust(sizeof(CParticleEbMonoA) * 6);
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetEbMonoA(at);
  cvSetEcMonoA(at);
  EXPECT_EQ(effect_records(), before);
}

}  // namespace
