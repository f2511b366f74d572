/*
 * Checks how effect records in ObjWorkBuff are claimed, bound to objects and run. Build pairs a
 * free record with an object from the block pools; Update then picks a handler by the record's
 * phase, bun0, while cvObjFunc picks the class's Update by its type, stat1. Drawing goes
 * separately through DrEffObjFunc to the handler that SetDrEff installs. The tests share the
 * global record array and pool heads, so what they occupy or empty decides which record or failure
 * comes next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "effects/framework/cvflaera.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjfunc.h"
#include "tests/effects/framework/effect_fixture.h"
#include "world/drawof.h"

namespace {

// An effect class of the tests: counts its phase calls.
struct CObjProbe {
  // Build copies this into the record's stat1, the number by which cvObjFunc finds the type's row.
  static constexpr s16 STAT1 = 5;
  // Indexed by bun0, so the order of the handlers is fixed: 0 starts, 1 runs, 2 ends.
  static const CvUpdateRow<CObjProbe> UpdateTable[CV_PHASES];
  int calls[CV_PHASES];
  int drawn;
  void OnInit(_objwork*) { calls[0] += 1; }
  void OnMain(_objwork*) { calls[1] += 1; }
  void OnDelete(_objwork*) { calls[2] += 1; }
  void OnDrEff(_objwork*) { drawn += 1; }
};
const CvUpdateRow<CObjProbe> CObjProbe::UpdateTable[CV_PHASES] = {&CObjProbe::OnInit, &CObjProbe::OnMain,
                                                                  &CObjProbe::OnDelete};
using ProbeManager = CObjectManager<CObjProbe, CGlobalContainer>;

// Too large for any block of the pools.
struct CObjHuge {
  static constexpr s16 STAT1 = 5;
  u8 body[9000];
};

class EffectRecords : public testutil::EffectWorld {};

// Record 0 is taken, so the search must pass over it to record 1. That record is filled with stale
// values first, to tell the fields Build resets from those it leaves alone.
TEST_F(EffectRecords, BuildBindsTheFirstFreeRecord) {
  ObjWorkBuff[0].stat0 = 1;
  _objwork* prev = &ObjWorkBuff[1];
  prev->posi[0] = 7.0f;
  prev->spd[0] = prev->rot[1] = 3.0f;
  prev->Pers = prev->DrEff = DrEffObjFunc;

  _objwork* objw;
  CObjProbe* obj;
  ASSERT_TRUE(ProbeManager::Build(objw, obj));
  EXPECT_EQ(objw, prev);
  EXPECT_EQ(objw->stat0, 6);
  EXPECT_EQ(objw->stat1, 5);
  EXPECT_EQ(objw->bun0, 0);
  EXPECT_EQ(objw->Work.get(), obj);
  EXPECT_GE(ee_addr(obj), prgBufTop[0]) << "the object comes from the block pools";
  EXPECT_EQ(objw->posi[0], 7.0f) << "no position given: the old one stays";
  EXPECT_EQ(objw->spd[0], 0.0f);
  EXPECT_EQ(objw->rot[1], 0.0f);
  EXPECT_FALSE(objw->Pers);
  EXPECT_FALSE(objw->DrEff);

  // The fourth components differ on purpose: the 9 of the position comes out as 1, while the 7 of
  // the speed is copied as given.
  alignas(16) float posi[4] = {1, 2, 3, 9}, spd[4] = {4, 5, 6, 7};
  ASSERT_TRUE(ProbeManager::Build(objw, obj, posi, spd));
  EXPECT_EQ(objw, &ObjWorkBuff[2]);
  EXPECT_EQ(objw->posi[2], 3.0f);
  EXPECT_EQ(objw->posi[3], 1.0f);
  EXPECT_EQ(objw->spd[3], 7.0f);
}

TEST_F(EffectRecords, BuildFailsWithoutRecordOrMemory) {
  _objwork* objw;
  CObjHuge* huge;
  testutil::begin_capture();
  EXPECT_FALSE((CObjectManager<CObjHuge, CGlobalContainer>::Build(objw, huge)));
  testutil::end_capture();
  // objw had no value before the call, so a failing Build must itself write the null.
  EXPECT_EQ(objw, nullptr);
  EXPECT_EQ(effect_records(), 0) << "the record found stays free";

  // A set function whose object block cannot be had gives 0.
  const u32 head = prgBufPtr[0];
  // With its head at 0 the type 0 pool has nothing to give. The saved head goes back afterwards
  // and is also the baseline for the check that no memory was taken.
  prgBufPtr[0] = 0;
  testutil::begin_capture();
  EXPECT_EQ(cvSetFlaerA(nullptr), nullptr);
  EXPECT_EQ(testutil::end_capture(), "program buffer memory not enough. type 0.\n");
  prgBufPtr[0] = head;
  EXPECT_EQ(effect_records(), 0);

  // With no free record Build must fail before it asks for memory, or the block would be lost.
  for (auto& o : ObjWorkBuff) o.stat0 = 1;
  CObjProbe* obj;
  EXPECT_FALSE(ProbeManager::Build(objw, obj));
  EXPECT_EQ(prgBufPtr[0], head) << "no memory taken";
  EXPECT_EQ(cvSetFlaerB(nullptr), nullptr);
}

TEST_F(EffectRecords, UpdateRunsThePhaseHandler) {
  _objwork* objw;
  CObjProbe* obj;
  ASSERT_TRUE(ProbeManager::Build(objw, obj));
  // The counters are cleared by hand, since the checks below need them to start at zero.
  std::memset(obj, 0, sizeof *obj);
  ProbeManager::SetDrEff(objw);
  for (s16 phase : {0, 1, 1, 2, 3, -1}) {
    objw->bun0 = phase;
    ProbeManager::Update(objw);
  }
  EXPECT_EQ(obj->calls[0], 1);
  EXPECT_EQ(obj->calls[1], 2);
  EXPECT_EQ(obj->calls[2], 1) << "phases outside 0 to 2 run nothing";
  // Six updates have run by now, so a count of exactly 1 also shows that Update does not draw.
  DrEffObjFunc(ObjWorkBuff);
  EXPECT_EQ(obj->drawn, 1);
}

TEST_F(EffectRecords, TypeTableRunsTheRowOfStat1) {
  using cvobjfunc::ObjJTbl;
  for (int empty : {0, 2, 63}) EXPECT_EQ(ObjJTbl[empty], nullptr) << empty;
  EXPECT_EQ(ObjJTbl[47], (&CObjectManager<CObjFlaerA, CGlobalContainer>::Update));

  _objwork* objw = cvSetFlaerA(nullptr);
  ASSERT_NE(objw, nullptr);
  // 0, 2 and 63 lead to the empty rows seen above, and -1 lies before the table, so the index must
  // be checked before it is used.
  for (s16 type : {0, 2, 63, 64, -1}) {
    objw->stat1 = type;
    cvObjFunc(objw);
    EXPECT_EQ(objw->bun0, 0) << type << " runs nothing";
  }
  objw->stat1 = 47;
  ::ObjJTbl[6](objw);  // the object pool's family table leads to cvObjFunc
  EXPECT_EQ(objw->bun0, 1) << "the flare's start moves it to its run phase";
}

}  // namespace
