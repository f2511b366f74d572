/*
 * Checks the electric arcs that link the hero and an enemy: a cloud of bows around each, a bolt
 * between them and a burst of rings. cvSetElvilA and cvSetElvilB start the enemy's and the hero's
 * cloud, cvSetElvilC brightens both and adds bolt and burst, and cvDeleteElvilC drops the bolt and
 * lets the clouds fade. The tests follow each effect through its record, whose bun0 goes from 0
 * (starting) through 1 (running) to 2 (finishing) before stat0 returns to 0. Effects are looked up
 * by their owner's record, so hero_ and enemy_ serve as the search keys throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/feedback/cv_elvil_a.h"
#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/feedback/cvsearch.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/feedback/arc_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"

namespace {

// A hero record and an enemy record 100 units to the right of it, both in
// the camera's view.
class Arcs : public testutil::StageEffectWorld {
 protected:
  void SetUp() override {
    StageEffectWorld::SetUp();
    rndnum = 0;
    // The enemy is a bare record near the end of the pool. Its nonzero stat0 marks the slot as
    // taken, so that no effect is given it.
    enemy_ = &ObjWorkBuff[OBJ_POOL_SIZE - 2];
    enemy_->stat0 = 3;
    place(hero_, 0.0f, 0.0f);
    place(enemy_, 100.0f, 0.0f);
  }
  static void place(_objwork* o, float x, float y) {
    o->posi[0] = x;
    o->posi[1] = y;
    o->posi[2] = 0.0f;
    o->posi[3] = 1.0f;
  }
  // Finds the effect object that belongs to the owner key, or gives null. The record is passed
  // back through objw just when the search succeeds; otherwise the caller's pointer is left as it
  // was, so the result has to be checked before that pointer is used.
  template <class T>
  static T* find(_objwork* key, _objwork** objw = nullptr) {
    _objwork* o;
    T* obj;
    if (!cvSearchObjwork<T, _objwork*>(o, obj, key)) return nullptr;
    if (objw) *objw = o;
    return obj;
  }
  template <class T>
  static int live(CObjParticle<T>* obj) {
    int n = 0;
    for (T* p = obj->Begin(); p; p = obj->Next(p)) ++n;
    return n;
  }
  // c0 is compared with m_color[0], whose alpha is the one that runs down while a cloud fades, and
  // c1 with m_color[1]. A dlife of 0 means that the cloud is not fading.
  static void expect_setting(const CObjElvilA* a, float len, int create, CIVector c0, CIVector c1, int dlife) {
    EXPECT_EQ(a->m_command.m_len, len);
    EXPECT_EQ(a->m_create, create);
    EXPECT_EQ(a->m_dlife, dlife);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(a->m_color[0][k], c0[k]) << k;
      EXPECT_EQ(a->m_color[1][k], c1[k]) << k;
    }
  }
  _objwork* enemy_ = nullptr;
};

TEST_F(Arcs, OneCloudPerOwnerEvenWhileItFades) {
  cvSetElvilA(enemy_);
  cvSetElvilA(enemy_);
  EXPECT_EQ(records_of(CObjElvilA::STAT1), 1);
  CObjElvilA* a = find<CObjElvilA>(enemy_);
  ASSERT_NE(a, nullptr);
  expect_setting(a, 30.0f, 64, {255, 255, 64, 32}, {128, 128, 0, 0}, 0);
  // Bows are made by the frame updates, so a cloud that has just been set has none.
  EXPECT_EQ(live(a), 0);
  EXPECT_EQ(a->m_command.m_color.a, 64);
  EXPECT_EQ(a->m_clipbox.m_enable, 0);
  cvDeleteElvilC(enemy_);
  // One frame starts the cloud and ninety more fade it out, which brings the record to its
  // finishing phase with bun0 at 2.
  frames(91);
  ASSERT_EQ(record_of(CObjElvilA::STAT1)->bun0, 2);
  cvSetElvilA(enemy_);
  EXPECT_EQ(records_of(CObjElvilA::STAT1), 1) << "the finishing cloud still counts";
}

TEST_F(Arcs, IdleBowsCircleTheirOwnerWithinTheirLives) {
  cvSetElvilA(enemy_);
  CObjElvilA* a = find<CObjElvilA>(enemy_);
  int seen = 0;
  for (int i = 0; i < 200; ++i) {
    frame();
    for (CParticleElvilA* p = a->Begin(); p; p = a->Next(p)) {
      // This counts a bow once for every frame it is alive, not once per bow.
      ++seen;
      const CFVector &e0 = p->m_param.m_posi[0], &e1 = p->m_param.m_posi[1];
      // The two ends sit opposite each other at the cloud's length of 30 from its centre, so their
      // middle is the enemy's x of 100 and they are 2 x 30 = 60 apart.
      EXPECT_NEAR((e0.x + e1.x) * 0.5f, 100.0f, 1e-4f);
      // The effects' sine and cosine series lose up to 2 % near pi.
      EXPECT_NEAR(std::hypot(e0.x - e1.x, e0.y - e1.y, e0.z - e1.z), 60.0f, 1.3f);
      EXPECT_EQ(p->m_param.m_begin, 4);
      EXPECT_EQ(p->m_param.m_scale, 30.0f);
      EXPECT_GT(p->m_life, 0);
      EXPECT_LE(p->m_life, 14);
      for (const CFVector& j : p->m_param.m_puru)
        EXPECT_LE(std::max({std::fabs(j.x), std::fabs(j.y), std::fabs(j.z)}), 0.4f);
    }
  }
  EXPECT_GT(seen, 100);
  EXPECT_EQ(find<CObjElvilA>(enemy_), a) << "it never ends by itself";
}

TEST_F(Arcs, HeroArcsAreReplacedAtOnce) {
  cvSetElvilB();
  _objwork* first;
  CObjElvilA* a = find<CObjElvilA>(hero_, &first);
  ASSERT_NE(a, nullptr);
  expect_setting(a, 50.0f, 256, {255, 255, 128, 64}, {48, 48, 0, 0}, 0);
  EXPECT_EQ(a->m_command.m_posi.y, -30.0f);
  // The first cloud must hold live bows before the second call; otherwise an empty cloud
  // afterwards would not show that it is a new one.
  frames(5);
  EXPECT_GT(live(a), 0);
  cvSetElvilB();
  EXPECT_EQ(records_of(CObjElvilA::STAT1), 1) << "no fade of the first";
  _objwork* second;
  CObjElvilA* b = find<CObjElvilA>(hero_, &second);
  ASSERT_NE(b, nullptr);
  // Unlike the enemy's cloud, which a repeated call leaves alone, the hero's is removed and made
  // anew, so its phase starts again from 0.
  EXPECT_EQ(second->bun0, 0) << "a fresh record";
  EXPECT_EQ(live(b), 0);
}

TEST_F(Arcs, CompletionBrightensBothCloudsAndStartsTheBurstAndTheBolt) {
  cvSetElvilA(enemy_);
  cvSetElvilB();
  cvSetElvilC(enemy_);
  for (_objwork* key : {hero_, enemy_}) {
    CObjElvilA* a = find<CObjElvilA>(key);
    ASSERT_NE(a, nullptr);
    // Both clouds end up with the same settings although they began with different lengths, rates
    // and colours. The records are rewritten in place, and only the position offset survives from
    // before.
    expect_setting(a, 50.0f, 256, {255, 255, 128, 128}, {128, 128, 0, 0}, 0);
  }
  EXPECT_EQ(find<CObjElvilA>(enemy_)->m_command.m_posi.y, 0.0f) << "the offset is kept";
  EXPECT_EQ(records_of(CObjElvilD::STAT1), 1);
  EXPECT_EQ(records_of(CObjElvilC::STAT1), 1);
  CObjElvilC* c = find<CObjElvilC>(enemy_);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_command.m_pirwen.get(), hero_);
  auto* d = static_cast<CObjElvilD*>(record_of(CObjElvilD::STAT1)->Work.get());
  // The burst's axis points from the enemy at (100, 0) to the hero's arc centre at (0, -30), which
  // gives (-100, -30).
  EXPECT_FLOAT_EQ(d->m_command.m_muki.x, -100.0f);
  EXPECT_FLOAT_EQ(d->m_command.m_muki.y, -30.0f);

  // The bolt: one bow and one sparkle at the hero every frame.
  frames(3);
  // The sparkles belong to a shared effect of their own, which exists only after the bolt has
  // asked for one. Of the three frames the first merely starts the bolt, so two sparkles are left.
  ASSERT_NE(CObjItemptclA::m_instance, nullptr);
  int sparkles = 0;
  for (CParticleItemptclA* p = CObjItemptclA::m_instance->Begin(); p; p = CObjItemptclA::m_instance->Next(p))
    ++sparkles;
  EXPECT_EQ(sparkles, 2) << "phase 0 makes none";
  for (CParticleElvilC* p = c->Begin(); p; p = c->Next(p)) {
    EXPECT_EQ(p->m_param.m_posi[0].y, -30.0f);
    EXPECT_EQ(p->m_param.m_posi[1].x, 100.0f);
    // The bulge may grow to either side, so its speed is checked by size: between 3 and 6 per
    // step, with either sign.
    EXPECT_GE(std::fabs(p->m_dscale), 3.0f);
    EXPECT_LE(std::fabs(p->m_dscale), 6.0f);
    EXPECT_GE(p->m_param.m_width[0], 7.0f);
    EXPECT_LE(p->m_param.m_width[0], 35.0f);
    EXPECT_EQ(p->m_param.m_begin, 8);
  }
}

TEST_F(Arcs, TheLinkEndingFadesBothCloudsOverNinetyStepsAndDropsTheBolt) {
  cvSetElvilA(enemy_);
  cvSetElvilB();
  cvSetElvilC(enemy_);
  frames(4);
  cvDeleteElvilC(enemy_);
  EXPECT_EQ(records_of(CObjElvilC::STAT1), 0) << "the bolt goes at once";
  _objwork *ho, *eo;
  CObjElvilA* h = find<CObjElvilA>(hero_, &ho);
  CObjElvilA* e = find<CObjElvilA>(enemy_, &eo);
  ASSERT_TRUE(h && e);
  expect_setting(e, 30.0f, 64, {128, 128, 32, 128}, {64, 64, 0, 0}, 1);
  std::vector<int> flare;
  int step = 0;
  // The limit of 200 keeps a cloud that does not finish from hanging the test, and the count of 90
  // then fails.
  while (eo->bun0 == 1 && step < 200) {
    frame();
    ++step;
    flare.push_back(e->m_color[0].a);
  }
  EXPECT_EQ(step, 90);
  EXPECT_EQ(ho->bun0, 2);
  // The first step takes the alpha from 128 to 89 and each later one lowers it by 1, so entry i
  // holds 89 - i: 64 at entry 25 and 0 at entry 89, the ninetieth step.
  EXPECT_EQ(flare[0], 89);
  EXPECT_EQ(flare[89 - 64], 64);
  EXPECT_EQ(flare.back(), 0);
  // Phase 2 runs the bows out: at most 14 more steps.
  int rest = 0;
  // No new bows appear in this phase. The longest life is 14 steps, and one more is allowed for
  // freeing the record, hence the bound of 15. The loop waits for the slower of the two clouds.
  while ((eo->stat0 != 0 || ho->stat0 != 0) && rest < 50) {
    frame();
    ++rest;
  }
  EXPECT_LE(rest, 15);
  EXPECT_EQ(records_of(CObjElvilA::STAT1), 0);
}

TEST_F(Arcs, BrighteningAFinishingCloudRewritesItButItStillEnds) {
  cvSetElvilA(enemy_);
  cvDeleteElvilC(enemy_);
  EXPECT_EQ(records_of(CObjElvilA::STAT1), 1) << "fading without a bolt";
  _objwork* eo;
  CObjElvilA* e = find<CObjElvilA>(enemy_, &eo);
  // This reaches the finishing phase, where the cloud still has a record but will not go back to
  // running.
  frames(91);
  ASSERT_EQ(eo->bun0, 2);
  cvSetElvilC(enemy_);
  // The new settings, with their dlife of 0, would keep a running cloud alive for good. The phase
  // is not reset, however, so the record still goes away within the next 16 frames.
  expect_setting(e, 50.0f, 256, {255, 255, 128, 128}, {128, 128, 0, 0}, 0);
  frames(16);
  EXPECT_EQ(find<CObjElvilA>(enemy_), nullptr);
}

TEST_F(Arcs, ABurstMakesFortyOneArcsGrowingAndEnds) {
  cvSetElvilD(enemy_);
  _objwork* objw = record_of(CObjElvilD::STAT1);
  auto* d = static_cast<CObjElvilD*>(objw->Work.get());
  frame();  // phase 0
  int births = 0, steps = 0;
  // A birth shows as a drop in m_life. The number of live arcs is read before the frame, because
  // the update itself may free one and hide that all 12 places were taken when the birth had to
  // wait.
  while (objw->bun0 == 1 && steps < 500) {
    const int before = d->m_life;
    const int was_live = live(d);
    frame();
    ++steps;
    births += d->m_life < before;
    EXPECT_LE(live(d), 12);
    if (d->m_life == before) EXPECT_EQ(was_live, 12) << "a birth waits only for a free arc";
  }
  EXPECT_EQ(births, 41);
  // Running from 40 down to -1 makes 41 births, one more than the starting value.
  EXPECT_EQ(d->m_life, -1);
  // The length grows by 3.5 on every step, also on those that wait for a free arc. At no more than
  // one birth a step there are at least 41 steps, so it ends at 143.5 or more.
  EXPECT_FLOAT_EQ(d->m_command.m_len, 3.5f * static_cast<float>(steps));
  int rest = 0;
  // Once births have stopped, the record stays until its last arc has died.
  while (objw->stat0 != 0 && rest < 100) {
    frame();
    ++rest;
  }
  EXPECT_LE(rest, 39);
  EXPECT_EQ(objw->stat0, 0);
}

TEST_F(Arcs, TheDeleteRemovesTheFirstBoltInPoolOrder) {
  cvSetElvilC(enemy_);
  cvSetElvilC(enemy_);
  EXPECT_EQ(records_of(CObjElvilD::STAT1), 2) << "no owner check for the burst";
  std::vector<_objwork*> bolts;
  // Walking the buffer from its start gives the bolts in the same order in which the delete meets
  // them, so bolts[0] is the one expected to go.
  for (auto& o : ObjWorkBuff)
    if (o.stat0 == CV_EFFECT_FAMILY && o.stat1 == CObjElvilC::STAT1) bolts.push_back(&o);
  ASSERT_EQ(bolts.size(), 2u);
  cvDeleteElvilC(enemy_);
  EXPECT_EQ(bolts[0]->stat0, 0);
  EXPECT_EQ(bolts[1]->stat0, CV_EFFECT_FAMILY);
  cvDeleteElvilA(enemy_);  // nothing to remove
  // Both outputs start out non-null, so finding them null shows that a failed search clears them.
  // The value 1 is just a marker and is not dereferenced.
  _objwork* o = hero_;
  CObjElvilA* a = reinterpret_cast<CObjElvilA*>(1);
  EXPECT_FALSE((cvSearchObjwork<CObjElvilA, _objwork*>(o, a, enemy_)));
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(a, nullptr);
}

TEST_F(Arcs, NoMemoryForTheObjectOrABlockStartsNothing) {
  const int before = effect_records();
  // First the particle blocks' pool, then the objects' too.
  for (int bytes : {static_cast<int>(3 * sizeof(CParticleElvilA)), static_cast<int>(sizeof(CObjElvilD))}) {
    exhaust(bytes);
    cvSetElvilA(enemy_);
    cvSetElvilC(enemy_);
    // An unchanged number of records means that no slot is left claimed by an effect whose object
    // or particles could not be allocated. cvSetElvilC also starts a burst, so that is covered as
    // well.
    EXPECT_EQ(effect_records(), before) << bytes;
  }
}

TEST_F(Arcs, BowsAndRingsLieOnTheirModel) {
  cvSetElvilC(enemy_);
  frames(2);
  // A bolt's matrix carries the model's ends onto its two end points and
  // its middle point out by the bulge.
  CObjElvilC* c = find<CObjElvilC>(enemy_);
  CParticleElvilC* p = c->Begin();
  ASSERT_NE(p, nullptr);
  // Any roll about the line between the ends must leave the ends in place and the bulge equally
  // far out, so an uneven angle is used.
  p->m_param.m_rotx = 0.7f;
  CGifPacket pk;
  pk.Init(ee_ptr<void>(ee::kScratchBase));
  CLightningModel& model = *CParticleElvilC::ptclModelData;
  // MakePacket is called directly here and not through the record's draw, so the view-to-screen
  // matrix is filled in by hand first.
  c->m_command.m_work.vsm = *reinterpret_cast<CFMatrix*>(GameGbl.vsm);
  ASSERT_EQ(p->MakePacket(&c->m_command, &model, &pk), 1);
  CFMatrix vwm;
  // lvm takes model points into view space, so undoing the world-to-view matrix gives world
  // positions that can be compared with the particle's.
  sceVu0InversMatrix(vwm, *reinterpret_cast<CFMatrix*>(GameGbl.wvm));
  auto world = [&](const CFMatrix& lvm, const CFVector& point) {
    CFVector v, w;
    sceVu0ApplyMatrix(v, const_cast<CFMatrix&>(lvm), const_cast<CFVector&>(point));
    sceVu0ApplyMatrix(w, vwm, v);
    return w;
  };
  const CFMatrix& lvm = c->m_command.m_work.lvm;
  // The model's centre line has its ends at points 0 and 16 and its middle at point 8.
  for (int end = 0; end < 2; ++end) {
    const CFVector w = world(lvm, model.m_point[end * 16]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], p->m_param.m_posi[end][k], 2.0f) << end << k;
  }
  const CFVector mid = world(lvm, model.m_point[8]);
  const CFVector& a = p->m_param.m_posi[0];
  const CFVector& b = p->m_param.m_posi[1];
  // Measures how far the middle has moved from the midpoint of the straight line between the ends.
  // The sign of m_scale only picks the side, so its size is compared.
  const float off = std::hypot(mid.x - (a.x + b.x) / 2, mid.y - (a.y + b.y) / 2, mid.z - (a.z + b.z) / 2);
  EXPECT_NEAR(off, std::fabs(p->m_param.m_scale), 0.05f * std::fabs(p->m_param.m_scale) + 1.0f);

  // A burst's quarter ring: every drawn point at its radius from the centre,
  // across the axis.
  cvSetElvilD(enemy_);
  auto* d = static_cast<CObjElvilD*>(record_of(CObjElvilD::STAT1)->Work.get());
  frames(6);
  CParticleElvilD* q = d->Begin();
  ASSERT_NE(q, nullptr);
  d->m_command.m_work.vsm = *reinterpret_cast<CFMatrix*>(GameGbl.vsm);
  // The packet is started again at the same scratchpad address. Neither packet is sent; just the
  // matrices left in the command are of interest.
  pk.Init(ee_ptr<void>(ee::kScratchBase));
  q->MakePacket(&d->m_command, CParticleElvilD::ptclModelData, &pk);
  const CFVector& axis = d->m_command.m_muki;
  const float alen = std::hypot(axis.x, axis.y, axis.z);
  // Points 4 to 12 are the middle half of the model's 17.
  for (int i = 4; i <= 12; ++i) {
    const CFVector w = world(d->m_command.m_work.lvm, CParticleElvilD::ptclModelData->m_point[i]);
    const float dx = w.x - d->m_command.m_posi.x, dy = w.y - d->m_command.m_posi.y, dz = w.z - d->m_command.m_posi.z;
    EXPECT_NEAR(std::hypot(dx, dy, dz), q->m_param.m_scale, 0.02f * q->m_param.m_scale) << i;
    // The dot product with the axis, divided by its length, is the distance along the axis. Near 0
    // means that the ring stands square to the line between enemy and hero.
    EXPECT_NEAR((dx * axis.x + dy * axis.y + dz * axis.z) / alen, 0.0f, 0.02f * q->m_param.m_scale) << i;
  }
}

TEST_F(Arcs, ACloudWithNoLiveBowStillSendsItsStateRestoreAndFlare) {
  cvSetElvilA(enemy_);
  _objwork* objw = record_of(CObjElvilA::STAT1);
  cvEff2Begin();
  testutil::GsTrace gs;
  objw->DrEff(objw);
  // The first and last ZBUF_2 values differ in bit 32 alone, the mask that turns depth writes off.
  // It is set while the cloud draws and cleared afterwards, so later drawing writes depth again.
  EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2).front(), 0x10a00008cu);
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2).front(), 0x48u);
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).front(), 0x73001u);
  const u64 tex0 = gs.values_of(SCE_GS_TEX0_2).front();
  EXPECT_EQ(tex0 >> 34 & 1, 0u) << "TCC";
  EXPECT_EQ(tex0 >> 35 & 3, 1u) << "TFX decal";
  EXPECT_EQ(gs.values_of(SCE_GS_TEX1_2).front(), 0x60u);
  EXPECT_EQ(gs.values_of(SCE_GS_CLAMP_2).front(), CTexManager::Instance()->RegionRepeat(18));
  EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2).back(), 0xa00008cu);
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u);
  EXPECT_EQ(gs.values_of(SCE_GS_CLAMP_2).back(), 0u);
  EXPECT_TRUE(gs.values_of(SCE_GS_XYZF2).size() >= 17u) << "the flare's fan";
}

TEST_F(Arcs, GoldenBrightCloudWithItsFlare) {
  load_stage_textures();
  place(enemy_, 0.0f, 0.0f);
  cvSetElvilA(enemy_);
  _objwork* objw;
  CObjElvilA* a = find<CObjElvilA>(enemy_, &objw);
  CIVector c0, c1;
  c0.Set(255, 255, 128, 128);
  c1.Set(128, 128, 0, 0);
  // The bright settings are put straight onto the enemy's cloud, so the picture holds no bolt or
  // burst. The twelve frames that follow let bows build up.
  a->Set(50.0f, 256, &c0, &c1, 0);
  frames(12);
  gstest::expect_golden(draw(objw), "effects/arcs_bright");
}

TEST_F(Arcs, GoldenBoltBetweenTwoPoints) {
  load_stage_textures();
  place(hero_, -60.0f, 40.0f);
  place(enemy_, 60.0f, 0.0f);
  cvSetElvilC(enemy_);
  // cvSetElvilC also starts a burst. It is freed before the frames run, so that the bolt is the
  // one part of the link still being updated.
  for (auto& o : ObjWorkBuff)
    if (o.stat0 == CV_EFFECT_FAMILY && o.stat1 == CObjElvilD::STAT1) o.stat0 = 0;
  frames(4);
  _objwork* objw;
  ASSERT_NE(find<CObjElvilC>(enemy_, &objw), nullptr);
  gstest::expect_golden(draw(objw), "effects/arcs_bolt");
}

}  // namespace
