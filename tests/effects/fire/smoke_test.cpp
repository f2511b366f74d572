/*
 * Drives the smoke setters from record creation to release and checks puffs, blending and handles.
 * A setter fills a record and its work block; cvObjFunc then steps the record through bun0, which
 * is 0 at the start, 1 while births go on and 2 once they have ended, and the record is freed when
 * its puffs are gone. The first dispatch makes no puff, so births are looked for from the second
 * on. Tests that start several records in a loop reset the world or erase the record between
 * cases, because lookups go by type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "effects/fire/cvsmokeb.h"
#include "platform/graph/gstypes.h"
#include "system/memory.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

class Smoke : public testutil::FireWorld {
 protected:
  template <class T = CObjSmokeB>
  static T* obj(_objwork* objw) {
    return static_cast<T*>(objw->Work.get());
  }
  // The pointers lead into the record's work block, so they are good only until that record is
  // freed.
  static std::vector<CParticleSmokeB*> puffs(_objwork* objw) {
    std::vector<CParticleSmokeB*> out;
    CObjSmokeB* s = obj(objw);
    for (CParticleSmokeB* p = s->Begin(); p; p = s->Next(p)) out.push_back(p);
    return out;
  }
  // Gives null for two records as well as for none, so a setter that starts one too many fails the
  // caller's null check.
  static _objwork* only(int type) {
    const auto r = records(type);
    return r.size() == 1 ? r[0] : nullptr;
  }
  static CParticleSmokeB puff(int alpha, u16 dalpha = CObjSmokeB::D_ALPHA) {
    CParticleSmokeB p{};
    p.m_stat0 = 1;
    p.m_dspeed = 1.0f;
    // Opacity is held in 256ths: 128 becomes 32768. The field has 16 bits, so alpha must stay
    // below 256.
    p.m_alpha = static_cast<u16>(alpha * 256);
    p.m_dalpha = dalpha;
    for (CFVector& l : p.m_stq) l.Set(1.0f, 1.0f, 0.09f, -0.07f);
    return p;
  }
  // Takes every free record but `keep`.
  static void fill_pool(int keep) {
    // Counts free records in array order and marks those after the first `keep` as taken;
    // fill_pool(1) leaves one for a setter to claim.
    int free = 0;
    for (_objwork& o : ObjWorkBuff) {
      if (o.stat0 != 0) continue;
      if (free++ >= keep) o.stat0 = 1;
    }
  }
};

TEST_F(Smoke, SetFunctionsFillTheirRecords) {
  alignas(16) float area[4] = {30, 20, 10, 0}, dir[4] = {1, 0, 0, 0}, up[4] = {0, -2, 0, 0};
  alignas(16) int dust[4] = {255, 255, 128, 40};
  struct Case {
    const char* what;
    std::function<void()> set;
    int type, pool, alpha, life;
    float zoom, speed_y, area_x;
    u64 gs;
  };
  // Strength 0.6 scales zoom and speed directly, 1.5 to 0.9 and -1.0 to -0.6, but not opacity: 0.6
  // of 96 would be 57, and 69 is expected. G takes its opacity of 40 from dust[3].
  const Case cases[] = {
      {"B", [&] { cvSetSmokeB(at(0, 0, 0), area, 2.0f, 6); }, 5, 6, 128, 6, 2.0f, -2.0f, 30.0f, 0x52},
      {"C", [] { cvSetSmokeC(at(0, 0, 0)); }, 6, 4, 128, 4, 1.5f, -0.5f, 20.0f, 0x58},
      {"G", [&] { cvSetSmokeG(at(0, 0, 0), dust, 3.0f); }, 6, 1, 40, 1, 1.5f, -0.5f, 20.0f, 0x58},
      {"D", [&] { cvSetSmokeD(at(0, 0, 0), dir); }, 7, 32, 96, 32, 1.5f, -1.0f, 0.0f, 0x58},
      {"F 0.6", [] { cvSetSmokeF(at(0, 0, 0), 0.6f); }, 7, 32, 69, 32, 0.9f, -0.6f, 0.0f, 0x58},
      {"F 1.0", [] { cvSetSmokeF(at(0, 0, 0), 1.0f); }, 7, 32, 96, 32, 1.5f, -1.0f, 0.0f, 0x58},
      {"E2", [&] { cvSetSmokeE2(at(0, 0, 0), nullptr, up); }, 8, 80, 128, 80, 2.5f, -2.0f, 0.0f, 0x52},
      {"E", [] { cvSetSmokeE(at(0, 0, 0)); }, 8, 80, 128, 80, 2.5f, -4.0f, 0.0f, 0x52},
  };
  for (const Case& c : cases) {
    // Several rows share a type, so a record left by the row before would make only() return null.
    SetUp();
    c.set();
    _objwork* objw = only(c.type);
    ASSERT_NE(objw, nullptr) << c.what;
    const CObjSmokeB* s = obj(objw);
    EXPECT_EQ(objw->bun0, 0) << c.what;
    EXPECT_EQ(objw->posi[3], 1.0f) << c.what;
    EXPECT_EQ(s->capacity(), c.pool) << c.what;
    EXPECT_EQ(s->m_life, c.life) << c.what;
    EXPECT_EQ(s->m_color.a, c.alpha) << c.what;
    EXPECT_FLOAT_EQ(s->m_zoom, c.zoom) << c.what;
    EXPECT_EQ(s->m_speed.y, c.speed_y) << c.what;
    EXPECT_EQ(s->m_area.x, c.area_x) << c.what;
    EXPECT_EQ(s->m_gs_alpha, c.gs) << c.what;
  }
}

TEST_F(Smoke, APuffLivesTillItsOpacityIsOneStep) {
  struct Case {
    int alpha;
    u16 dalpha;
    int updates;
  };
  // 1 would wrap below zero and come back opaque: it ends at once as 2 does.
  const Case cases[] = {{1, 288, 1},   {2, 288, 1},     {24, 288, 21},  {40, 288, 35},
                        {96, 288, 85}, {128, 288, 113}, {128, 96, 341}, {128, 287, 114}};
  for (const Case& c : cases) {
    // Opacity 24 is 6144. Twenty steps of 288 leave 384, more than one step, so the puff lives on;
    // the 21st leaves 96 and ends it. Stopping there keeps the unsigned value from wrapping.
    CParticleSmokeB p = puff(c.alpha, c.dalpha);
    int n = 0;
    bool wrapped = true;
    while (p.m_stat0 && n < 1000) {
      p.Func();
      ++n;
      for (const CFVector& l : p.m_stq) wrapped = wrapped && l.x >= 1.0f && l.x <= 2.0f && l.y >= 1.0f && l.y <= 2.0f;
    }
    EXPECT_EQ(n, c.updates) << c.alpha << " by " << c.dalpha;
    EXPECT_TRUE(wrapped) << "the scroll stays in 1 to 2";
  }
}

TEST_F(Smoke, AStreamBirthsEveryFourthFrameThenFinishes) {
  alignas(16) float area[4] = {0, 0, 0, 0};
  cvSetSmokeB(at(0, 0, 0), area, 2.0f, 2);
  _objwork* objw = only(5);
  std::vector<int> births;
  int finished = -1;
  for (int f = 0; f < 12 && finished < 0; ++f) {
    // A birth shows as a rise in the live count. This works because the first puffs outlive the
    // frames watched here; a death in the same frame would hide a birth.
    const size_t before = puffs(objw).size();
    cvObjFunc(objw);
    if (puffs(objw).size() > before) births.push_back(f);
    if (objw->bun0 == 2) finished = f;
  }
  // Life 2 gives a pool of two and tries in frames 1, 5 and 9. The third try finds no free element
  // and ends the stream.
  EXPECT_EQ(births, (std::vector<int>{1, 5})) << "the first in the first run frame; a block of life puffs";
  EXPECT_EQ(finished, 9) << "life + 1 attempts, the last into the full block";
  for (int f = 0; f < 200 && objw->stat0; ++f) cvObjFunc(objw);
  EXPECT_EQ(objw->stat0, 0) << "freed once its puffs are gone";
}

TEST_F(Smoke, AStreamOfNoLifeEndsOnItsFirstFrame) {
  alignas(16) float area[4] = {0, 0, 0, 0};
  cvSetSmokeB(at(0, 0, 0), area, 2.0f, 0);
  _objwork* objw = only(5);
  ASSERT_NE(objw, nullptr) << "an empty block is no failure";
  // The first dispatch is the start; the second makes the first try, finds no room and goes to
  // phase 2. One more frees the record.
  run(objw, 2);
  EXPECT_EQ(objw->bun0, 2);
  EXPECT_TRUE(puffs(objw).empty());
  run(objw, 1);
  EXPECT_EQ(objw->stat0, 0);
}

TEST_F(Smoke, ARingLiesAtRightAnglesToItsDirection) {
  struct Case {
    float d[4];
  };
  // One vertical, one level and one slanted direction. The slanted one has length 0.99, which is
  // why the dot product is divided by n.
  const Case cases[] = {{{0, -1, 0, 0}}, {{1, 0, 0, 0}}, {{0.3f, -0.5f, 0.8f, 0}}};
  for (const Case& c : cases) {
    SetUp();
    alignas(16) float d[4] = {c.d[0], c.d[1], c.d[2], c.d[3]};
    cvSetSmokeD(at(10, 20, 30), d);
    _objwork* ring = only(7);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(records(6).size(), 1u) << "a burst first";
    // The second dispatch makes the whole ring but does not move it yet.
    run(ring, 2);
    const auto ps = puffs(ring);
    ASSERT_EQ(ps.size(), 32u);
    const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (const CParticleSmokeB* p : ps) {
      const float dot = (p->m_speed.x * d[0] + p->m_speed.y * d[1] + p->m_speed.z * d[2]) / n;
      EXPECT_NEAR(dot, 0.0f, 2e-3f) << c.d[0] << "," << c.d[1] << "," << c.d[2];
      const float r = std::hypot(p->m_posi.x - 10, p->m_posi.y - 20, p->m_posi.z - 30);
      EXPECT_NEAR(r, 15.0f, 2e-2f) << "before its first update";
    }
    EXPECT_EQ(ring->bun0, 2);
  }
}

TEST_F(Smoke, AFullStrengthFlatRingWidensByOneAFrame) {
  cvSetSmokeF(at(0, 0, 0), 1.0f);
  _objwork* ring = only(7);
  cvObjFunc(ring);
  cvObjFunc(ring);
  // Positions are read before the dispatch at the loop's end, so the expected radii are 15, 16 and
  // 17.
  for (int f = 0; f < 3; ++f) {
    for (const CParticleSmokeB* p : puffs(ring)) {
      EXPECT_NEAR(p->m_posi.y, 0.0f, 1e-3f) << "flat";
      EXPECT_NEAR(std::hypot(p->m_posi.x, p->m_posi.z), 15.0f + f, 2e-2f) << "frame " << f;
    }
    cvObjFunc(ring);
  }
}

TEST_F(Smoke, ARingWithOneFreeRecordIsOnlyItsBurst) {
  // The burst is set before the ring and takes the last free record, which leaves the ring without
  // one.
  fill_pool(1);
  alignas(16) float d[4] = {0, -1, 0, 0};
  cvSetSmokeD(at(0, 0, 0), d);
  EXPECT_EQ(records(6).size(), 1u);
  EXPECT_EQ(records(7).size(), 0u);
}

TEST_F(Smoke, ABurstBirthsAllAtOnceAndWaitsAFrameToMove) {
  cvSetSmokeC(at(0, 0, 0));
  _objwork* objw = only(6);
  cvObjFunc(objw);
  cvObjFunc(objw);
  const auto ps = puffs(objw);
  ASSERT_EQ(ps.size(), 4u);
  for (const CParticleSmokeB* p : ps) {
    EXPECT_LE(std::fabs(p->m_posi.x), 10.0f) << "inside the box of 20";
    // Opacity still at its full value shows that no update ran in the frame of birth.
    EXPECT_EQ(p->m_alpha, 128 * 256);
    EXPECT_EQ(p->m_zoom, CObjSmokeB::BIG_ZOOM) << "not yet grown";
  }
  EXPECT_EQ(objw->bun0, 2);
}

TEST_F(Smoke, AnEndlessSourceFollowsItsPointOrTheRecord) {
  alignas(16) float ref[4] = {100, 0, 0, 1}, speed[4] = {0, -2, 0, 0}, moved[4] = {-300, 50, 0, 1};
  struct Case {
    bool with_ref;
    float born_x;
  };
  for (const Case& c : {Case{false, -300}, Case{true, 100}}) {
    SetUp();
    _objwork* objw = cvSetSmokeE2(at(0, 0, 0), c.with_ref ? ref : nullptr, speed);
    ASSERT_NE(objw, nullptr);
    // Moves the record to x -300. Without a reference point puffs are born there; with one they
    // are born at its x of 100, whatever the record's position.
    cvLocateSmokeE(objw, moved);
    run(objw, 2);
    const auto ps = puffs(objw);
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_NEAR(ps[0]->m_posi.x, c.born_x, 1e-3f) << c.with_ref;
    // Both bounds are among the lifetime cases above: from opacity 128, a step of 96 lasts 341
    // updates and one of 287 lasts 114.
    EXPECT_GE(ps[0]->m_dalpha, 96);
    EXPECT_LE(ps[0]->m_dalpha, 287);
    EXPECT_EQ(ps[0]->m_dspeed, 0.98f);
    run(objw, 8);
    EXPECT_EQ(puffs(objw).size(), 3u) << "one every fourth frame";
    EXPECT_EQ(objw->bun0, 1) << "until told to stop";
    cvDeleteSmokeE(objw);
    EXPECT_EQ(objw->bun0, 2);
    const size_t n = puffs(objw).size();
    run(objw, 1);
    EXPECT_EQ(puffs(objw).size(), n) << "no more births";
  }
}

TEST_F(Smoke, AStaleOrNullHandleChangesNothing) {
  cvDeleteSmokeE(nullptr);
  alignas(16) float p[4] = {1, 2, 3, 1};
  cvLocateSmokeE(nullptr, p);
  _objwork* old = cvSetSmokeE2(at(0, 0, 0), nullptr, at(0, -2, 0));
  cvDeleteSmokeE(old);
  // Deleted before its first dispatch, the source has no puffs to wait for, so a few frames free
  // its record.
  for (int f = 0; f < 5 && old->stat0; ++f) cvObjFunc(old);
  ASSERT_EQ(old->stat0, 0);
  alignas(16) CIVector c;
  c.Set(128, 32, 0, 128);
  // Sparks now claim the freed record, so `old` points at a live record of another type. The
  // asserts prove this; without the reuse, the checks after them would show nothing.
  cvSetSparcA(at(50, 60, 70), 4, 1, &c, 0.3f);
  ASSERT_EQ(old->stat0, 6);
  ASSERT_EQ(old->stat1, cvsparca::STAT1) << "the record was taken again";
  const s16 bun0 = old->bun0;
  cvDeleteSmokeE(old);
  cvLocateSmokeE(old, p);
  EXPECT_EQ(old->bun0, bun0);
  EXPECT_EQ(old->posi[0], 50.0f);
}

TEST_F(Smoke, WithoutItsBlockASetStartsNothing) {
  constexpr int kBlock = 80 * static_cast<int>(sizeof(CParticleSmokeB));
  // Takes blocks of this size until a request fails. The size is that of the 80 puffs cvSetSmokeE
  // needs, so its own request must fail as well.
  for (u32 m = getmem(kBlock); !cvMemFailed(m); m = getmem(kBlock)) {
  }
  EXPECT_EQ(cvSetSmokeE(at(0, 0, 0)), nullptr);
  EXPECT_EQ(effect_records(), 0);
}

TEST_F(Smoke, DarkSmokeSubtractsAndDustAdds) {
  load_sample_textures();
  alignas(16) float area[4] = {0, 0, 0, 0};
  struct Case {
    const char* what;
    std::function<void()> set;
    u64 blend;
    u64 alpha;
  };
  alignas(16) int dust[4] = {255, 255, 128, 40};
  const Case cases[] = {{"stream", [&] { cvSetSmokeB(at(0, 0, 0), area, 2.0f, 1); }, 0x52, 128},
                        {"dust", [&] { cvSetSmokeG(at(0, 0, 0), dust, 20.0f); }, 0x58, 40}};
  for (const Case& c : cases) {
    c.set();
    for (_objwork& o : ObjWorkBuff)
      if (o.stat0 == 6 && (o.stat1 == 5 || o.stat1 == 6)) {
        run(&o, 3);
        testutil::GsTrace gs;
        o.DrEff(&o);
        EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2), (std::vector<u64>{0x4a, c.blend, 0x48})) << c.what;
        const auto rgba = gs.values_of(SCE_GS_RGBAQ);
        ASSERT_EQ(rgba.size(), 6u) << c.what;
        // One step of 288 takes 128 * 256 = 32768 to 32480, whose whole part is 126: below 128 and
        // within 3 of it.
        EXPECT_LT(rgba[0] >> 24 & 0xff, c.alpha) << c.what << ": the opacity's whole part, faded";
        EXPECT_GE(rgba[0] >> 24 & 0xff, c.alpha - 3) << c.what;
        // Erased so that the next case's scan of the pool does not meet this record again.
        cvEraseObjwork(&o);
      }
  }
}

}  // namespace
