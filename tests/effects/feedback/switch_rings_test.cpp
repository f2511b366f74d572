/*
 * Follows the ring effect that cvSetSwitchA starts and cvDeleteSwitchA ends, through its record
 * and its list of ring particles. The record's first frame is phase 0, the running phase is bun0
 * 1, the closing phase is bun0 2, and stat0 is 0 once it is released. sw_ is the parent by which
 * the effect is found again, and part_ is the position it follows while running. Drawing is judged
 * by the GS register writes, with cvEff2Begin called before the record's own DrEff.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/feedback/cv_switch_a.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "system/debugtext.h"
#include "tests/common/console_capture.h"
#include "tests/effects/feedback/arc_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"

namespace {

// A switch record at the origin whose part position the test owns.
class SwitchRings : public testutil::StageEffectWorld {
 protected:
  void SetUp() override {
    StageEffectWorld::SetUp();
    rndnum = 0;
    sw_ = &ObjWorkBuff[OBJ_POOL_SIZE - 2];
    // A nonzero stat0 marks the record as taken.
    sw_->stat0 = 3;
    for (float& v : sw_->posi) v = 0.0f;
    sw_->posi[3] = 1.0f;
    part_ = ee_ptr<float>(getBuff(1, 16, nullptr, nullptr));
    part_[0] = part_[1] = part_[2] = 0.0f;
    part_[3] = 1.0f;
  }
  // Null when no record was claimed, as happens in the test that runs out of memory; objw then
  // receives null as well.
  CObjSwitchA* start(int sw, int life, _objwork** objw = nullptr) {
    cvSetSwitchA(sw_, part_, sw, life);
    _objwork* o = record_of(CObjSwitchA::STAT1);
    if (objw) *objw = o;
    return o ? static_cast<CObjSwitchA*>(o->Work.get()) : nullptr;
  }
  static std::vector<CParticleSwitchA*> rings(CObjSwitchA* obj) {
    std::vector<CParticleSwitchA*> out;
    for (CParticleSwitchA* p = obj->Begin(); p; p = obj->Next(p)) out.push_back(p);
    return out;
  }

  _objwork* sw_ = nullptr;
  float* part_ = nullptr;
};

TEST_F(SwitchRings, RingsAreBornOnTheirSlowingTimetable) {
  CObjSwitchA* obj = start(24, 0);
  ASSERT_NE(obj, nullptr);
  frame();  // phase 0
  std::vector<int> births;
  // The gaps between births grow from 1 to 47 updates and then stay at 48, so the range ends on
  // the third birth after update 139: 139 + 3 x 48 = 283.
  for (int update = 1; update <= 139 + 3 * 48; ++update) {
    frame();
    for (CParticleSwitchA* p : rings(obj)) {
      // A ring has grown by exactly one step only in the update that made it, which marks the
      // newborn without a counter.
      if (p->m_zoom == p->m_zoomspd) births.push_back(update);
    }
  }
  const std::vector<int> want = {1, 2, 4, 7, 11, 17, 26, 40, 61, 92, 139, 187, 235, 283};
  EXPECT_EQ(births, want);
  EXPECT_NEAR(obj->m_command.m_zoomspd, 0.7486f, 1e-4f);
  EXPECT_EQ(obj->m_command.m_alpha, 64.0f) << "no life, no fade";
}

TEST_F(SwitchRings, TheFirstRingIsFreedAtItsSeventeenthUpdate) {
  CObjSwitchA* obj = start(25, 0);
  frames(2);
  CParticleSwitchA* first = rings(obj).front();
  EXPECT_FLOAT_EQ(first->m_zoomspd, 4.9f);
  // The second of the two frames was already the first update of this ring, so the count starts at
  // 1.
  int updates = 1;
  while (first->m_stat0 != 0 && updates < 50) {
    frame();
    ++updates;
  }
  EXPECT_EQ(updates, 17);
}

TEST_F(SwitchRings, KindsPickSidesAndColours) {
  const struct {
    int sw;
    int columns;
    int r0, g0, b0, r1, g1, b1;
  } cases[] = {
      {24, 7, 128, 255, 128, 0, 255, 0}, {25, 5, 128, 128, 255, 0, 0, 255}, {26, 4, 255, 192, 128, 128, 96, 0}};
  for (const auto& c : cases) {
    _objwork* objw;
    CObjSwitchA* obj = start(c.sw, 0, &objw);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->m_command.m_color[0].r, c.r0);
    EXPECT_EQ(obj->m_command.m_color[0].b, c.b0);
    EXPECT_EQ(obj->m_command.m_color[1].g, c.g1);
    // One frame for phase 0 and five updates. Births fall on updates 1, 2, 4 and 7, so three rings
    // are alive.
    frames(6);
    testutil::GsTrace gs;
    cvEff2Begin();
    objw->DrEff(objw);
    const auto colours = gs.values_of(SCE_GS_RGBAQ);
    const auto prims = gs.values_of(SCE_GS_PRIM);
    EXPECT_EQ(std::count(prims.begin(), prims.end(), 0x34cu), 3) << c.sw << ": three rings";
    // The three bands first, then the flare's fan.
    ASSERT_GE(colours.size(), static_cast<size_t>(3 * 2 * c.columns)) << c.sw;
    for (int v = 0; v < 2 * c.columns; ++v) {
      const u64 rgba = colours[v];
      EXPECT_EQ(rgba & 0xffffff, static_cast<u64>(c.r1 | c.g1 << 8 | c.b1 << 16)) << c.sw << " " << v;
      if (v % 2 == 0) EXPECT_EQ(rgba >> 24 & 0xff, 0u) << "inner edge clear";
    }
    EXPECT_NE(colours[6 * c.columns] & 0xffffff, colours[0] & 0xffffff) << c.sw << ": the flare's own colour";
    EXPECT_EQ(gs.values_of(SCE_GS_TEX0_2).front() >> 35 & 3, 0u) << "TFX modulate";
    EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u);
    // Ended inside the loop, so that the next kind's record is the only one to be found.
    cvDeleteSwitchA(sw_, 0);
    EXPECT_EQ(records_of(CObjSwitchA::STAT1), 0);
  }
}

TEST_F(SwitchRings, AFadeEndsTheEffectAfterItsLifeAndItsLastRing) {
  _objwork* objw;
  CObjSwitchA* obj = start(26, 120, &objw);
  // The alpha starts at 64 and loses 64 / 120 per update, so it runs out at the 120th, when the
  // record leaves phase 1.
  EXPECT_FLOAT_EQ(obj->m_command.m_dalpha, 64.0f / 120.0f);
  frame();
  int updates = 0;
  while (objw->bun0 == 1 && updates < 300) {
    frame();
    ++updates;
  }
  EXPECT_EQ(updates, 120);
  EXPECT_EQ(obj->m_command.m_color[0].a, 0);
  frame();
  EXPECT_EQ(objw->stat0, 0) << "the effect alpha 0 freed every ring";
}

TEST_F(SwitchRings, DeleteAtOnceOrAtTheNextUpdate) {
  _objwork* objw;
  start(24, 0, &objw);
  frames(30);
  cvDeleteSwitchA(sw_, 0);
  EXPECT_EQ(objw->stat0, 0) << "life below 1";

  CObjSwitchA* obj = start(24, 0, &objw);
  frames(30);
  cvDeleteSwitchA(sw_, 1);
  // A life of 1 is used up in this frame, which empties the list and sets phase 2; the record
  // itself goes one frame later.
  frame();
  EXPECT_EQ(objw->bun0, 2);
  EXPECT_TRUE(rings(obj).empty()) << "every ring, one born in it too";
  frame();
  EXPECT_EQ(objw->stat0, 0);

  // Both calls find nothing to delete, yet only one line may reach the console: fontDispID decides
  // whether the message goes there.
  testutil::begin_capture();
  fontDispID = 5;
  cvDeleteSwitchA(sw_, 1);
  fontDispID = 0;
  cvDeleteSwitchA(sw_, 1);
  EXPECT_EQ(testutil::end_capture(), "Can't delete SwitchA\n");
}

TEST_F(SwitchRings, AFadingEffectStaysAtTheCopiedPositionOnceThePartIsFreed) {
  _objwork* objw;
  CObjSwitchA* obj = start(25, 0, &objw);
  part_[0] = 12.0f;
  part_[1] = -34.0f;
  frames(20);
  EXPECT_EQ(objw->posi[0], 12.0f) << "followed while running";
  cvDeleteSwitchA(sw_, 30);
  // From the delete on, the effect points at its own record's position, which holds the last copy
  // of the part's. The part array may therefore go away while the rings fade.
  EXPECT_EQ(obj->m_command.m_posi.raw(), ee_addr(objw->posi));
  part_[0] = part_[1] = 1.0e30f;  // the part array is freed and reused
  // Fewer frames than the fade's life of 30, so the effect is still there to be drawn.
  frames(10);
  EXPECT_EQ(objw->posi[0], 12.0f);
  EXPECT_EQ(objw->posi[1], -34.0f);
  testutil::GsTrace gs;
  cvEff2Begin();
  objw->DrEff(objw);
  EXPECT_FALSE(gs.values_of(SCE_GS_XYZ2).empty()) << "still drawn";
}

TEST_F(SwitchRings, OnlyTheFirstEffectOfAParentEndsPerCall) {
  start(24, 0);
  cvSetSwitchA(sw_, part_, 24, 0);
  EXPECT_EQ(records_of(CObjSwitchA::STAT1), 2);
  cvDeleteSwitchA(sw_, 0);
  EXPECT_EQ(records_of(CObjSwitchA::STAT1), 1);
  cvDeleteSwitchA(sw_, 0);
  EXPECT_EQ(records_of(CObjSwitchA::STAT1), 0);
}

TEST_F(SwitchRings, NoMemoryForTheObjectOrItsBlocksStartsNothing) {
  const int before = effect_records();
  // One block left: the object takes it, the ring blocks find none, and
  // the object goes back.
  testutil::begin_capture();
  u32 last = 0;
  // Takes blocks of this size until none is left. Giving back the last one leaves exactly one for
  // the start below.
  for (u32 m = getmem(sizeof(CObjSwitchA)); !cvMemFailed(m); m = getmem(sizeof(CObjSwitchA))) last = m;
  testutil::end_capture();
  freemem(ee_ptr<void>(last));
  start(24, 0);
  EXPECT_EQ(effect_records(), before);
  // Getting the same address proves that the object was freed. It also takes the last block away,
  // so the next start fails at the object itself.
  EXPECT_EQ(getmem(sizeof(CObjSwitchA)), last);
  start(24, 0);
  EXPECT_EQ(effect_records(), before);
}

TEST_F(SwitchRings, FarBehindTheCameraNothingIsDrawn) {
  _objwork* objw;
  start(24, 0, &objw);
  part_[2] = -5000.0f;
  frames(10);
  cvEff2Begin();
  {
    testutil::GsTrace gs;
    objw->DrEff(objw);
    EXPECT_TRUE(gs.values_of(SCE_GS_PRIM).empty()) << "not even the flare";
  }
  part_[2] = 0.0f;
  // The effect copies the part's position during its update, so one frame must pass before the new
  // place shows.
  frame();
  testutil::GsTrace gs;
  objw->DrEff(objw);
  EXPECT_FALSE(gs.values_of(SCE_GS_PRIM).empty());
}

TEST_F(SwitchRings, GoldenHexagonRingsWithTheirFlare) {
  load_stage_textures();
  _objwork* objw;
  start(24, 0, &objw);
  // These are phase 0 and 29 updates: seven rings have been born by then, the last at update 26.
  frames(30);
  gstest::expect_golden(draw(objw), "effects/switch_rings");
}

}  // namespace
