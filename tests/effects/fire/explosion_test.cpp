/*
 * Tests the staged explosion, its distortion dome and the boss-hit sparks. cvSetExplosion claims a
 * controller whose Work is an EXP_DATA preset; over its frames the controller starts sub-blasts,
 * spark showers, a dome and a ring wave, and then goes. Domes live in the table of
 * CDistortionContainer, so they are looked up there and not by records(). cvSetBosshitA instead
 * starts four emitters at once, which share one table of directions. Calls that may key a sound
 * run inside sounds(), which returns how many were keyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/fire/cvbosshita.h"
#include "effects/fire/cvcorea.h"
#include "effects/fire/cvexpcnta.h"
#include "effects/framework/cvcontainer.h"
#include "effects/framework/cvlensflaer.h"
#include "system/memory.h"
#include "tests/effects/environment/water_helpers.h"
#include "tests/effects/fire/fire_fixture.h"
#include "world/k_math.h"

namespace {

using water::sounds;

class Explosion : public testutil::FireWorld {
 protected:
  // The last controller in pool order, or null when none was claimed.
  static _objwork* controller() {
    const auto r = records(cvexpcnta::STAT1);
    return r.empty() ? nullptr : r.back();
  }
  static EXP_DATA* preset(_objwork* o) { return static_cast<EXP_DATA*>(o->Work.get()); }
  // The domes among the distortion container's records.
  static std::vector<_objwork*> domes() {
    std::vector<_objwork*> out;
    _objwork* t = CDistortionContainer::m_instance->m_table.get();
    for (int i = 0; i < CObjectContainer::MAX_NUM; ++i)
      if (t[i].stat0 == 6 && t[i].stat1 == CObjCoreA::STAT1) out.push_back(&t[i]);
    return out;
  }
};

TEST_F(Explosion, PresetOneRunsThreeOfItsFiveSubBlasts) {
  cvSetExplosion(1, at(100, 0, 0));
  _objwork* c = controller();
  ASSERT_NE(c, nullptr);
  EXP_DATA* d = preset(c);
  // The count decides what runs: entries 3 and 4 of the preset hold data too, but only the first
  // three start a blast.
  EXPECT_EQ(d->m_expnum, 3);
  EXPECT_EQ((std::vector<float>{d->m_exp[4].m_posi.x, d->m_exp[4].m_posi.y, d->m_exp[4].m_posi.z}),
            (std::vector<float>{-75, -81, -100}))
      << "filled, not used";
  EXPECT_EQ(c->bun0, 1);
  sounds([&] { cvObjFunc(c); });
  EXPECT_EQ(effect_records(13), 3);
  EXPECT_EQ(effect_records(12), 2) << "two spark showers";
  ASSERT_EQ(domes().size(), 1u);
  EXPECT_EQ(domes()[0]->posi[0], 100.0f);
}

TEST_F(Explosion, AnyOtherPresetGivesThreeRandomBlastsWithinOneHundredFifty) {
  // Ids on both sides of the preset numbers, one of them negative, must all end in the random
  // preset.
  for (int id : {-1, 3, 511}) {
    cvSetExplosion(id, at(0, 0, 0));
    EXP_DATA* d = preset(controller());
    ASSERT_EQ(d->m_expnum, 3);
    for (int i = 0; i < 3; ++i) {
      const CFVector& p = d->m_exp[i].m_posi;
      for (float v : {p.x, p.y, p.z}) EXPECT_LE(std::fabs(v), 150.0f);
      EXPECT_EQ(p.w, 1.0f);
      EXPECT_EQ(d->m_exp[i].m_num, 8);
      EXPECT_EQ(d->m_exp[i].m_area, 160.0f);
    }
    const EXP_DATA_SPARC& s = d->m_sparc[0];
    EXPECT_EQ((std::vector<int>{s.m_color.r, s.m_color.g, s.m_color.b, s.m_color.a, s.m_num, s.m_alpha}),
              (std::vector<int>{128, 32, 0, 128, 32, 1}));
    // Removed in each round, so that controller() cannot return the one before.
    cvEraseObjwork(controller());
  }
}

TEST_F(Explosion, TheRingWaveComesOnFrameEightAndTheControllerGoesAfterSeventeenCalls) {
  cvSetExplosion(0, at(0, 0, 0));
  _objwork* c = controller();
  ASSERT_NE(c, nullptr);
  int ring = -1, calls = 0;
  while (c->stat0 != 0 && calls < 40) {
    sounds([&] { cvObjFunc(c); });
    ++calls;
    // The call has already been counted, so one is taken off to give the frame number, which
    // starts at 0: the ring comes in the ninth call.
    if (ring < 0 && effect_records(11) > 0) ring = calls - 1;
  }
  EXPECT_EQ(ring, 8);
  EXPECT_EQ(calls, 17);
}

TEST_F(Explosion, AControllerWithoutARecordGivesItsPresetBack) {
  // Asks for a block and frees it again to learn which address the preset will get.
  const u32 probe = getmem(sizeof(EXP_DATA));
  freemem(ee_ptr<void>(probe));
  std::vector<_objwork*> taken;
  // Marking a record as taken makes the next search pass over it, so the loop ends when the pool
  // is full and the controller finds no record.
  while (_objwork* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw)) {
    o->stat0 = 1;
    taken.push_back(o);
  }
  cvSetExplosion(0, at(0, 0, 0));
  // Only the records marked above are freed, which leaves the pool as it was.
  for (_objwork* o : taken) o->stat0 = 0;
  const u32 again = getmem(sizeof(EXP_DATA));
  EXPECT_EQ(again, probe) << "the preset's block is free again";
}

TEST_F(Explosion, TheDomeSwellsFastThenSlowlyAndFades) {
  sounds([] { cvSetCoreA(at(10, 20, 30)); });
  ASSERT_EQ(domes().size(), 1u);
  _objwork* o = domes()[0];
  auto* core = static_cast<CObjCoreA*>(o->Work.get());
  EXPECT_EQ(core->Alpha(), 192);
  // This call sets the dome up and does not grow it, so it is kept out of the steps.
  cvObjFunc(o);  // phase 0
  std::vector<float> steps;
  float zoom = core->m_zoom;
  int main_frames = 0;
  while (o->bun0 == 1) {
    cvObjFunc(o);
    ++main_frames;
    steps.push_back(core->m_zoom - zoom);
    zoom = core->m_zoom;
  }
  EXPECT_EQ(main_frames, 128);
  EXPECT_EQ(steps[0], 20.0f);
  EXPECT_EQ(steps[17], 3.0f);
  EXPECT_EQ(steps[18], 2.0f);
  EXPECT_EQ(steps.back(), 2.0f);
  float first18 = 0;
  for (int i = 0; i < 18; ++i) first18 += steps[i];
  // The step shrinks by 1 a frame from 20 to 3, and (20 + 3) x 18 / 2 = 207. After that it stays
  // at 2.
  EXPECT_EQ(first18, 207.0f);
  cvObjFunc(o);
  EXPECT_EQ(o->stat0, 0) << "released in phase 2";

  // The factor is twice what the alpha has above 32, and never below 0: (128 - 32) x 2 = 192, (100
  // - 32) x 2 = 136, (33 - 32) x 2 = 2. A dome at 32 or less is already invisible.
  const struct { int alpha, factor; } cases[] = {{128, 192}, {100, 136}, {33, 2}, {32, 0}, {1, 0}};
  for (const auto& c : cases) {
    core->m_alpha = static_cast<s16>(c.alpha);
    EXPECT_EQ(core->Alpha(), c.factor) << c.alpha;
  }
}

TEST_F(Explosion, ADomeWithoutAPointKeepsTheRecordsPosition) {
  _objwork* t = CDistortionContainer::m_instance->m_table.get();
  // The first table slot is the one the dome will claim. The values are put there beforehand to
  // show that a start without a point leaves the position alone.
  t[0].posi[0] = 7.0f;
  t[0].posi[1] = 8.0f;
  const int keyed = sounds([] { cvSetCoreA(nullptr); });
  EXPECT_EQ(keyed, 1);
  ASSERT_EQ(domes().size(), 1u);
  EXPECT_EQ(domes()[0], &t[0]);
  EXPECT_EQ(t[0].posi[0], 7.0f);
  EXPECT_EQ(t[0].posi[1], 8.0f);
}

TEST_F(Explosion, TheDomeModelHasEightRingsFadingToTheRim) {
  load_sample_textures();
  const CDomeModel<16, 8>* m = CObjCoreA::modelData;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->m_texid, 12);
  // Ring 0 is the pole, so its 16 points all fall together at z -1.
  for (int j = 0; j < 16; ++j) {
    EXPECT_NEAR(m->m_point[j].z, -1.0f, 1e-6f);
    EXPECT_NEAR(m->m_point[j].x, 0.0f, 1e-6f);
  }
  std::vector<int> alphas;
  // Points are stored ring by ring, 16 to a ring, so i * 16 is the first point of ring i.
  for (int i = 0; i < 8; ++i) alphas.push_back(m->m_color[i * 16].a);
  EXPECT_EQ(alphas, (std::vector<int>{112, 96, 80, 64, 48, 32, 16, 0}));
  // The rim ring: scale 1 + the sum of 0.01 x 1.4^(k+1), k 0 to 7.
  double s = 1.0;
  for (int k = 0; k < 8; ++k) s += 0.01 * std::pow(1.4, k + 1);
  // Ring 7 is at 7 x pi / 14, a quarter turn, where the sine is 1 and z is 0. The scale there is
  // about 1.48, which is the rim's radius.
  const float rim = _sin(7.0f * 3.141592f / 14.0f) * static_cast<float>(s);
  EXPECT_NEAR(m->m_point[7 * 16].x, _cos(-3.141592f) * rim, 1e-4);
  EXPECT_NEAR(m->m_point[7 * 16].z, -_cos(7.0f * 3.141592f / 14.0f), 1e-4);
  // Multiplying by m_size, about 0.675, brings the rim to radius 1.
  EXPECT_NEAR(m->m_size, 1.0f / rim, 1e-4);
}

TEST_F(Explosion, PresetZeroAtFramesFourAndTwelve) {
  load_sample_textures();
  flaerModelData = nullptr;  // the pieces without the flare, which would fill the picture
  rndnum = 1;
  sounds([] { cvSetExplosion(0, at(0, -150, 600)); });
  sounds([] {
    for (int i = 0; i < 4; ++i) frame();
  });
  ASSERT_EQ(domes().size(), 1u);
  gstest::expect_golden(centre_picture(), "effects/explosion_frame4");
  sounds([] {
    // Continues the same explosion, 4 + 8 = 12 frames in all, so a difference in the first picture
    // will often show in the second too.
    for (int i = 0; i < 8; ++i) frame();
  });
  gstest::expect_golden(centre_picture(), "effects/explosion_frame12");
}

class BossHit : public testutil::FireWorld {
 protected:
  static std::vector<CObjBosshitA*> emitters() {
    std::vector<CObjBosshitA*> out;
    for (_objwork* o : records(CObjBosshitA::STAT1)) out.push_back(static_cast<CObjBosshitA*>(o->Work.get()));
    return out;
  }
};

TEST_F(BossHit, TheScaleGrowsWithTheDistanceBeyondSixHundredSixtySeven) {
  // Distances are measured from the camera, so the points are set off from its z.
  const float z = GameGbl.cam.posi[2];
  const struct {
    float d, s;
  } cases[] = {{0.0f, 1.0f}, {500.0f, 1.0f}, {666.0f, 1.0f}, {1334.0f, 2.001f}, {2000.0f, 3.0f}};
  // The scale is 0.0015 per unit of distance with a floor of 1: 666 gives 0.999 and is raised to
  // 1, 1334 gives 2.001 and 2000 gives 3.
  for (const auto& c : cases) EXPECT_NEAR(cvBosshitScale(at(0, 0, z + c.d)), c.s, 1e-3f) << c.d;
  cvSetBosshitA(at(0, 0, z + 1334.0f));
  const auto e = emitters();
  ASSERT_EQ(e.size(), 4u);
  // The scale multiplies both speed and size: 20 x 2.001 = 40.02 here, and 1.2 x 2.001 is about
  // 2.4 below.
  EXPECT_NEAR(e[0]->m_speed, 40.02f, 1e-2f);
  EXPECT_NEAR(e[3]->m_command.m_zoomx, 2.4f, 1e-2f);
}

TEST_F(BossHit, EachEmitterTakesItsShareOfTheDirections) {
  load_sample_textures();
  cvSetBosshitA(at(0, 0, 0));
  const auto recs = records(CObjBosshitA::STAT1);
  ASSERT_EQ(recs.size(), 4u);
  // The first call on an emitter already throws all its particles, so they can be counted without
  // a frame between.
  for (_objwork* o : recs) cvObjFunc(o);
  const auto e = emitters();
  std::vector<int> counts;
  for (CObjBosshitA* x : e) counts.push_back(static_cast<int>(water::live<CParticleBosshitA>(x).size()));
  EXPECT_EQ(counts, (std::vector<int>{12, 125, 125, 125}));
  // The turn keeps the angles between directions: emitter 0's particles
  // stand to each other as the table's entries 0, 10, ..., 110 do.
  const auto p = water::live<CParticleBosshitA>(e[0]);
  const CFVector* t = CObjBosshitA::m_speed_tbl;
  // Dividing by both lengths leaves the angle alone, so the comparison needs neither the random
  // turn nor the speed.
  auto cosine = [](const CFVector& a, const CFVector& b) {
    const float ab = a.x * b.x + a.y * b.y + a.z * b.z;
    return ab / std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
  };
  // Emitter 0 uses every tenth table entry, so its particle k belongs to entry 10 x k.
  for (int k = 1; k < 12; ++k) EXPECT_NEAR(cosine(p[0]->m_speed, p[k]->m_speed), cosine(t[0], t[10 * k]), 0.03f) << k;
  for (CParticleBosshitA* q : p) EXPECT_EQ(q->m_alpha, 255);
}

TEST_F(BossHit, TheFastFadingEmitterGoesOneFrameAfterItsLastParticle) {
  load_sample_textures();
  cvSetBosshitA(at(0, 0, 0));
  _objwork* o = records(CObjBosshitA::STAT1)[0];
  auto* e = static_cast<CObjBosshitA*>(o->Work.get());
  cvObjFunc(o);
  int updates = 0;
  while (!water::live<CParticleBosshitA>(e).empty()) {
    cvObjFunc(o);
    ++updates;
  }
  EXPECT_EQ(updates, 42);
  EXPECT_EQ(o->stat0, 6);
  // Life falls by 1 an update and 138 are left, so it is the empty particle list that ends the
  // emitter here, not its life.
  EXPECT_FLOAT_EQ(e->m_life, 180.0f - 42.0f);
  // The list is found empty only in the call after the last particle went, which is why the record
  // was still claimed above.
  cvObjFunc(o);
  EXPECT_EQ(o->stat0, 0);
}

}  // namespace
