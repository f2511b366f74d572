/*
 * Checks the auras, rings of light that rise around an item or a fixed spot. One manager record
 * holds the emitters, each with its own list of rings; cvSetAuraA ties an emitter to an owner's
 * record, and cvSetAuraB gives it a position and a limited life. An emitter follows or counts
 * down, then fades and returns its rings. The first frame after the manager is made only starts
 * it, so the frame counts are written as 1 + n, with n the updates that the emitters really get.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "effects/feedback/cv_aura_a.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/feedback/feedback_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

class Auras : public testutil::FeedbackWorld {
 protected:
  void SetUp() override {
    FeedbackWorld::SetUp();
    // An item standing in the first record, which no effect claims then.
    owner_ = &ObjWorkBuff[OBJ_POOL_SIZE - 2];
    owner_->stat0 = 3;
    place(0, 0, 0);
  }
  void place(float x, float y, float z) {
    const float p[4] = {x, y, z, 1};
    std::memcpy(owner_->posi, p, sizeof p);
  }
  static int live(CObjAuraA* e) {
    int n = 0;
    for (CParticleAuraA* p = e->Begin(); p; p = e->Next(p)) ++n;
    return n;
  }
  // No manager at all counts as no emitters, so this may be asked before the first aura is set.
  static int emitters() {
    int n = 0;
    CObjAuraAManager* m = CObjAuraAManager::m_instance;
    if (m == nullptr) return 0;
    for (CObjAuraA* e = m->Begin(); e; e = m->Next(e)) ++n;
    return n;
  }
  // The unused parameter makes a caller have a trace open before the draw, as registers sent
  // earlier would not be recorded.
  static void draw(testutil::GsTrace&) {
    _objwork* objw = record_of(CObjAuraAManager::STAT1);
    objw->DrEff(objw);
  }
  // The centre of the first drawn quad, in pixels.
  static std::pair<float, float> first_quad_centre(const testutil::GsTrace& gs) {
    const auto xyz = gs.values_of(SCE_GS_XYZF2);
    float x = 0, y = 0;
    for (int i = 0; i < 4; ++i) {
      // XYZF2 holds x in its low 16 bits and y in the next 16, both in sixteenths of a pixel.
      // Dividing by 64 turns them into pixels and averages the four corners in one go: four
      // corners at 32768 add up to 2048.
      x += static_cast<float>(xyz.at(i) & 0xffff) / 64.0f;
      y += static_cast<float>(xyz.at(i) >> 16 & 0xffff) / 64.0f;
    }
    return {x, y};
  }
  static std::pair<float, float> projected(float x, float y, float z) {
    alignas(16) float p[4] = {x, y, z, 1};
    alignas(16) int out[4];
    // The projected point comes out in sixteenths of a pixel too, hence the division by 16.
    cvRotTransPers(out, GameGbl.wsm, p);
    return {static_cast<float>(out[0]) / 16.0f, static_cast<float>(out[1]) / 16.0f};
  }

  // The first ring drawn is centred on the projection of (x, y, z).
  static void expect_drawn_at(float x, float y, float z) {
    testutil::GsTrace gs;
    draw(gs);
    const auto c = first_quad_centre(gs);
    const auto want = projected(x, y, z);
    EXPECT_NEAR(c.first, want.first, 0.2f);
    EXPECT_NEAR(c.second, want.second, 0.2f);
  }

  _objwork* owner_ = nullptr;
};

TEST_F(Auras, BadPresetsGiveNull) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  // Valid presets are 0 to 5, so these are the first value beyond each end and one far off.
  for (int preset : {-1, 6, 100}) {
    EXPECT_EQ(cvSetAuraA(owner_, preset), nullptr) << preset;
    EXPECT_EQ(cvSetAuraB(at, preset), nullptr) << preset;
  }
  EXPECT_EQ(emitters(), 0);
}

TEST_F(Auras, FiftyEmittersThenNull) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  // i % 6 runs through all the presets, so the limit is shared by them and is not one for each.
  for (int i = 0; i < CObjAuraAManager::ALLOC; ++i) ASSERT_NE(cvSetAuraB(at, i % 6), nullptr) << i;
  EXPECT_EQ(cvSetAuraB(at, 0), nullptr);
  EXPECT_EQ(records_of(CObjAuraAManager::STAT1), 1) << "one manager for all";
}

TEST_F(Auras, OneDeleteFadesOnlyTheFirstOfAnOwner) {
  CObjAuraA* a = cvSetAuraA(owner_, 0);
  CObjAuraA* b = cvSetAuraA(owner_, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, a);
  EXPECT_EQ(a->m_mode, CObjAuraA::MODE_FOLLOW);
  cvDeleteAuraA(owner_);
  EXPECT_EQ(a->m_mode, CObjAuraA::MODE_FADE);
  EXPECT_EQ(b->m_mode, CObjAuraA::MODE_FOLLOW);
  // One frame to start and 11 updates of the fade. The alpha falls by 2 an update, so 24 reaches 0
  // on the twelfth, and the emitter is still there just before it.
  frames(1 + 11);
  EXPECT_EQ(a->m_stat0, 1) << "alpha 24 lasts 12 updates";
  frame();
  EXPECT_EQ(a->m_stat0, 0);
  EXPECT_EQ(emitters(), 1);
}

TEST_F(Auras, ADeleteWithoutAnAuraMakesTheManagerOnly) {
  cvDeleteAuraA(owner_);
  // The delete looks through the manager's emitters, and asking for the manager creates it, so a
  // record appears although there was nothing to fade.
  EXPECT_EQ(records_of(CObjAuraAManager::STAT1), 1);
  EXPECT_EQ(emitters(), 0);
}

TEST_F(Auras, AnItemAuraSitsFortyAboveItsMovingOwner) {
  ASSERT_NE(cvSetAuraA(owner_, 0), nullptr);
  frames(1 + 6);  // the first ring comes at the sixth update
  expect_drawn_at(0, -40, 0);
  // No frame runs between the move and the draw, so the draw itself must read the owner's
  // position: 10 - 40 gives -30.
  place(30, 10, 0);
  expect_drawn_at(30, -30, 0);
}

TEST_F(Auras, AFreedOwnerLeavesItsFadingAuraWhereItWas) {
  place(50, 0, 0);
  CObjAuraA* a = cvSetAuraA(owner_, 1);
  cvDeleteAuraA(owner_);
  // Starting the fade copies the owner's position, raised by 40, and lets go of the record. That
  // has to happen in the delete, because the item's record may be cleared or reused straight
  // afterwards.
  EXPECT_EQ(a->m_command.m_objw.get(), nullptr);
  EXPECT_EQ(a->m_command.m_posi.x, 50.0f);
  EXPECT_EQ(a->m_command.m_posi.y, -40.0f);
  std::memset(static_cast<void*>(owner_), 0, sizeof *owner_);  // the item is freed
  frames(1 + 6);
  expect_drawn_at(50, -40, 0);
  // With the frames above this makes 16 updates after the starting one, and 32 / 2 = 16 ends the
  // fade.
  frames(10);
  EXPECT_EQ(a->m_stat0, 0) << "alpha 32 fades in 16";
}

TEST_F(Auras, ASpotAuraLivesFiftyOneUpdatesThenFadesInEight) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  CObjAuraA* a = cvSetAuraB(at, 2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_life, 50);
  frame();  // the manager starts
  // Fifty updates use up the life of 50, and the one after them changes the mode. The fade then
  // takes eight more, with the emitter still live after the seventh.
  frames(50);
  EXPECT_EQ(a->m_mode, CObjAuraA::MODE_TIMED);
  frame();
  EXPECT_EQ(a->m_mode, CObjAuraA::MODE_FADE);
  EXPECT_GT(live(a), 20) << "a ring every update, each living 25 to 32";
  frames(7);
  EXPECT_EQ(a->m_stat0, 1);
  EXPECT_GT(live(a), 0) << "still emitting while it fades";
  frame();
  EXPECT_EQ(a->m_stat0, 0);
  EXPECT_EQ(a->m_objlist.m_begin.get(), nullptr) << "its blocks are returned";
}

TEST_F(Auras, EmissionEveryFifthUpdateAndTheCountOnScreenFive) {
  CObjAuraA* a = cvSetAuraA(owner_, 0);
  frame();
  // The first ring comes on the sixth update and the next five later, so 5 updates show none, 6
  // show one and 11 show two.
  frames(5);
  EXPECT_EQ(live(a), 0);
  frame();
  EXPECT_EQ(live(a), 1);
  frames(5);
  EXPECT_EQ(live(a), 2);
  EXPECT_EQ(screen_text(5, 2, 20).substr(0, 6), "cnt..2");
}

TEST_F(Auras, TheTintGoesFromPaleToTheAurasColour) {
  CObjAuraA* a = cvSetAuraA(owner_, 0);
  frames(1 + 6);
  CParticleAuraA* p = a->Begin();
  ASSERT_NE(p, nullptr);
  // The tint depends on the zoom, so setting it by hand gives round numbers: 255 x 0.5 = 127.5 is
  // cut to 127, and 255 x 0.5² = 63.75 to 63. The alpha is the preset's 24.
  p->m_zoom = 90.0f;  // halfway to 180
  testutil::GsTrace gs;
  draw(gs);
  const u64 c = gs.values_of(SCE_GS_RGBAQ).at(0) & 0xffffffff;
  EXPECT_EQ(c, 127u | 127u << 8 | 63u << 16 | 24u << 24) << "yellow: r and g linear, b squared";
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).front(), 0x73001u);
  for (u64 prim : gs.values_of(SCE_GS_PRIM)) EXPECT_TRUE(prim == 0 || prim == 0x254u) << prim;
}

TEST_F(Auras, AQuadOutsideTheWindowGrowsUndrawn) {
  // Far to the side, so that all corners of the quad miss the window.
  place(2000, 0, 0);
  CObjAuraA* a = cvSetAuraA(owner_, 0);
  frames(1 + 6);
  CParticleAuraA* p = a->Begin();
  ASSERT_NE(p, nullptr);
  const float z = p->m_zoom;
  testutil::GsTrace gs;
  draw(gs);
  EXPECT_TRUE(gs.values_of(SCE_GS_XYZF2).empty());
  frame();
  // Skipping the draw must not stop the update; a ring that comes back into view then has the size
  // its age calls for.
  EXPECT_GT(p->m_zoom, z);
}

TEST_F(Auras, NoMemoryLeavesNothingHalfBuilt) {
  // No room for a block of rings: the emitter is not kept.
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvDeleteAuraA(owner_);  // the manager first
  // With the manager already made, the failure falls on the emitter's rings, and the emitter has
  // to be given back along with them.
  exhaust(CParticleAuraA::N_BLOCK * sizeof(CParticleAuraA));
  EXPECT_EQ(cvSetAuraB(at, 0), nullptr);
  EXPECT_EQ(emitters(), 0);
}

TEST_F(Auras, NoMemoryForTheManagerNoRecord) {
  exhaust(CObjAuraAManager::ALLOC_SUB * sizeof(CObjAuraA));
  const int before = effect_records();
  EXPECT_EQ(cvSetAuraA(owner_, 0), nullptr);
  EXPECT_EQ(effect_records(), before);
  // The instance stays null, so nothing can reach a manager that was not fully made.
  EXPECT_EQ(CObjAuraAManager::m_instance, nullptr);
}

}  // namespace
