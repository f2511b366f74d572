// The front end's model objects: the family dispatcher, the standard
// objects of the world-map views and the world-map hero on his route.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/lmjob.h"
#include "frontend/lmobjfunc.h"
#include "frontend/lmstage.h"
#include "frontend/obj_pir.h"
#include "frontend/obj_std.h"
#include "render/map.h"
#include "render/screnv.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "system/memory.h"
#include "system/pad.h"
#include "system/stageinit.h"
#include "tests/common/game_memory.h"
#include "tests/common/place.h"
#include "tests/frontend/frontend_fixture.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_frontend.h"
#include "world/drawof.h"
#include "world/objfunc.h"
#include "world/route.h"

namespace {

// Model data and routes land in main memory one after another from here.
constexpr u32 kDataBase = 0x01000000;

// Gives each test an empty object pool, an idle pad and a placed model pack. A test claims a slot
// with a setup call and then runs lmObjFunc by hand: the first run builds the object and sets
// bun0, later runs advance it.
class FrontObjects : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    testutil::format_game_memory();
    // Tests press buttons by writing trg or lvl of this pad entry.
    kpd0 = &GameGbl.kpd[0];
    GameGbl.kpd[0] = {};
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    SfxSystemInit(PsfxWorkBuff);
    Vu0ProgTrans();
    // Starting over at the base lets SetUp run again inside one test and place the pack at the
    // same address.
    data_ = testutil::Placer(kDataBase);
    // The pack is built once for the whole run but placed anew for each test.
    static const tools::Bytes pack = tools::frontend_model_pack();
    SetSfxData(data_.place<u8>(pack));
    sceVu0CopyMatrix(GameGbl.wvm, Scr.WvMtx);
    sceVu0CopyMatrix(GameGbl.vsm, Scr.VsMtx);
    sceVu0CopyMatrix(GameGbl.wsm, Scr.WsMtx);
    // The hero's record is a global that one test edits to -30, and the table of standard objects
    // expects -29.
    ObjStdPos_Pirwen_WM[1] = -29;
  }
  void TearDown() override { SetSfxData(nullptr); }

  testutil::Placer data_{kDataBase};

  static OBJWORK* only_object() {
    OBJWORK* found = nullptr;
    for (auto& o : ObjWorkBuff) {
      // With several live slots the last one would be returned, so the callers keep a single
      // object alive; an empty pool gives null.
      if (o.stat0 != 0) found = &o;
    }
    return found;
  }
  static PsfxMODEL* model_of(OBJWORK* o) { return static_cast<PsfxMODEL*>(o->Prim.get()); }
  // Follows the model's pointers without a check, so a test makes sure of model_of first.
  static const COORD* base_of(OBJWORK* o) { return model_of(o)->pObj->pMot->pBaseCoord.get(); }
  // Route 0 of the area from points (x, y, z in units).
  void install_route(const std::vector<std::array<double, 3>>& points) {
    const std::vector<u8> table = tools::build_route_table({tools::route_from_points(points, false)});
    // The capture keeps what InitMichi prints out of the test log.
    testutil::begin_capture();
    InitMichi(data_.place<u32>(table));
    testutil::end_capture();
  }
};

TEST_F(FrontObjects, OnlyTypesOneAndTwoAreRun) {
  // Values on both sides of the two valid types; a refused object keeps bun0 and Prim at 0, which
  // shows that no part of the setup ran.
  for (int type : {-1, 0, 3, 100}) {
    OBJWORK o{};
    o.stat0 = LM_OBJ_FAMILY;
    o.stat1 = static_cast<s16>(type);
    lmObjFunc(&o);
    EXPECT_EQ(o.bun0, 0) << "type " << type;
    EXPECT_EQ(o.Prim.raw(), 0u) << "type " << type;
  }
  ASSERT_EQ(lmOST_Setup(OBJECT_STD_PIRWEN_WM), 1);
  OBJWORK* o = only_object();
  lmObjFunc(o);
  EXPECT_EQ(o->bun0, 1);
  EXPECT_NE(model_of(o), nullptr);
}

TEST_F(FrontObjects, SetupClaimsAFreeSlotOrReportsTheFullPool) {
  for (auto& o : ObjWorkBuff) o.stat0 = 1;
  EXPECT_EQ(lmOST_Setup(OBJECT_STD_ZEZORA), 0);
  lmOPW_Setup();
  for (const auto& o : ObjWorkBuff) ASSERT_EQ(o.stat0, 1);
  // With a single hole in the pool, the claim can only land in slot 77.
  ObjWorkBuff[77].stat0 = 0;
  EXPECT_EQ(lmOST_Setup(OBJECT_STD_ZEZORA), 1);
  EXPECT_EQ(ObjWorkBuff[77].stat0, LM_OBJ_FAMILY);
  EXPECT_EQ(ObjWorkBuff[77].stat1, LM_OBJ_STANDARD);
  EXPECT_EQ(ObjWorkBuff[77].Work.get(), StdObjects[OBJECT_STD_ZEZORA]);
  ObjWorkBuff[5].stat0 = 0;
  lmOPW_Setup();
  EXPECT_EQ(ObjWorkBuff[5].stat0, LM_OBJ_FAMILY);
  EXPECT_EQ(ObjWorkBuff[5].stat1, LM_OBJ_PIRWEN);
}

TEST_F(FrontObjects, EachStandardObjectTakesItsRecordsModelMotionAndPlace) {
  struct Case {
    int n;
    int model, act;
    bool outline;
    float x, y, z;
  };
  // The model numbers do not simply count up with the object: MMD_00 has 661, yet the sixth after
  // it has 669 and not 667, so they have to come from each record.
  const Case cases[] = {
      {OBJECT_STD_PIRWEN_WM, 371, 2, true, 164, -29, -16}, {OBJECT_STD_PIRWEN_VO, 371, 40, true, 0, 0, 0},
      {OBJECT_STD_ZEZORA, 10, 1, true, -32, 0, -568},      {OBJECT_STD_MMD_00, 661, 2, false, -51, -132, 0},
      {OBJECT_STD_MMD_00 + 6, 669, 2, false, 17, -91, 0},  {OBJECT_STD_MMD_15, 499, 2, false, 51, -8, 0},
  };
  for (const Case& c : cases) {
    // A fresh pool for each row, as only_object would otherwise also meet the object of the row
    // before.
    SetUp();
    ASSERT_EQ(lmOST_Setup(c.n), 1);
    OBJWORK* o = only_object();
    lmObjFunc(o);
    ASSERT_NE(model_of(o), nullptr) << c.n;
    const SFXOBJ* m = model_of(o)->pObj;
    EXPECT_EQ(m->ObjNum, c.model) << c.n;
    EXPECT_EQ(model_of(o)->ActNum, c.act) << c.n;
    EXPECT_EQ(m->pMot->ActNum, c.act) << c.n;
    EXPECT_EQ(m->OutLineFlag != 0, c.outline) << c.n;
    EXPECT_EQ(base_of(o)->Trans[0], c.x) << c.n;
    EXPECT_EQ(base_of(o)->Trans[1], c.y) << c.n;
    EXPECT_EQ(base_of(o)->Trans[2], c.z) << c.n;
    EXPECT_EQ(o->Draw.get(), lmOST_Draw) << c.n;
  }
}

TEST_F(FrontObjects, TheHerosEditedRecordShowsInTheSameFramesDraw) {
  // The map screen's first job sets up the hero and takes the area's piece,
  // none here: an earlier test's piece would point into reused memory.
  GameGbl.vision = 0x2202;
  ts_obcvpf = TS_NONE;
  wm_jobcnt = WM_JOB_MAIN;
  lmGameMainWM();
  OBJWORK* o = only_object();
  ASSERT_NE(o, nullptr);
  lmObjFunc(o);
  // The object was built from the unedited record; this second job is the one that reads the pad
  // and edits it.
  wm_jobcnt = WM_JOB_MAIN_MAIN;
  GameGbl.kpd[0].lvl = PAD_UP | PAD_R1;
  lmGameMainWM();
  testutil::GsTrace gs;
  // lmObjFunc is not run after the edit, so the new height of -30 and turn of 0.1 can reach the
  // model only through the draw function itself.
  o->Draw(o);
  EXPECT_EQ(base_of(o)->Trans[1], -30.0f);
  EXPECT_FLOAT_EQ(base_of(o)->Rot[1], 0.1f);
  EXPECT_FALSE(gs.writes.empty()) << "the model is drawn";
  // SetUp puts back the height but not this rotation, so the test resets it for those that follow.
  ObjStdRot_Pirwen_WM[1] = 0;
}

TEST_F(FrontObjects, AnObjectWhoseModelIsNotMadeIsNeitherSetUpNorDrawn) {
  static OBJ_STD_INFO missing = {1, {}, 900, 1, &ObjStdPos_Pirwen_WM, &ObjStdRot_Pirwen_WM, &ObjStdScale_Pirwen_WM};
  OBJWORK* o = SearchOBJWORK(ObjWorkBuff, OBJ_POOL_SIZE);
  o->stat0 = LM_OBJ_FAMILY;
  o->stat1 = LM_OBJ_STANDARD;
  o->Work = &missing;
  testutil::begin_capture();
  lmObjFunc(o);
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("cannot get work. [lmOST_Init]\n"), std::string::npos) << out;
  EXPECT_EQ(o->Prim.raw(), 0u);
  // A failed setup leaves no draw function, yet bun0 still becomes 1, so the next run neither
  // tries again nor prints the message a second time.
  EXPECT_EQ(o->Draw.a, 0u);
  EXPECT_EQ(o->bun0, 1);
  testutil::begin_capture();
  lmObjFunc(o);
  DrawObjFunc(ObjWorkBuff);
  EXPECT_EQ(testutil::end_capture(), "") << "set up once";

  // The hero without a model pack.
  SetSfxData(nullptr);
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  install_route({{0, 0, 0}, {100, 0, 0}});
  lmOPW_Setup();
  o = only_object();
  testutil::begin_capture();
  lmObjFunc(o);
  EXPECT_NE(testutil::end_capture().find("cannot get buffer. [lmOPW_Init]\n"), std::string::npos);
  EXPECT_EQ(o->Draw.a, 0u);
  // CIRCLE normally steps the model's motion; here there is no model to step, and the walk must go
  // on regardless.
  GameGbl.kpd[0].trg = PAD_CIRCLE;
  lmObjFunc(o);
  EXPECT_EQ(o->posi[0], 0.0f) << "walks without a model";
  lmObjFunc(o);
  EXPECT_EQ(o->posi[0], 1.0f);
}

TEST_F(FrontObjects, TheHeroFacesTheMeanDirectionAndSettlesAtTheRoutesEnd) {
  // 100 units along x, then 100 along z.
  install_route({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}});
  lmOPW_Setup();
  OBJWORK* o = only_object();
  lmObjFunc(o);
  ASSERT_NE(model_of(o), nullptr);
  EXPECT_EQ(RTV_Now, 32);
  for (const FVECTOR& v : RTV_Buffer) {
    ASSERT_NEAR(v[0], 1.0f, 1e-3) << "behind the start the first direction repeats";
    ASSERT_NEAR(v[2], 0.0f, 1e-3);
  }
  // The expected angle comes from the route code's own conversion, so the test checks which
  // direction is averaged and not the angle formula.
  auto facing = [](float x, float z) {
    FVECTOR v = {x, 0, z, 0}, rot = {};
    GetMichiRotXY(v, rot);
    return rot[1];
  };
  // The first run after the setup stands at distance 0, and each later one is a unit further on.
  lmObjFunc(o);
  EXPECT_FLOAT_EQ(o->rot[1], facing(1, 0));
  // At the corner: about half the ring each way, so the hero faces
  // between the two directions.
  for (int f = 1; f < 100; ++f) lmObjFunc(o);
  EXPECT_NEAR(o->posi[0], 99.0f, 1e-3);
  EXPECT_NEAR(o->rot[1], facing(1, 1), 0.1);
  // At the end the ring fills with the last direction.
  for (int f = 0; f < 200; ++f) lmObjFunc(o);
  for (const FVECTOR& v : RTV_Buffer) {
    ASSERT_NEAR(v[0], 0.0f, 1e-3);
    ASSERT_NEAR(v[2], 1.0f, 1e-3);
  }
  EXPECT_FLOAT_EQ(o->rot[1], facing(0, 1));
  // The ring position started at 32 and moved once in each of the 1 + 99 + 200 runs, wrapping at
  // RTV_SIZE.
  EXPECT_EQ(RTV_Now, (32 + 300) % RTV_SIZE);
}

TEST_F(FrontObjects, CircleStepsTheHerosMotionWithAWrap) {
  install_route({{0, 0, 0}, {100, 0, 0}});
  lmOPW_Setup();
  OBJWORK* o = only_object();
  lmObjFunc(o);
  ASSERT_NE(model_of(o), nullptr);
  EXPECT_EQ(model_of(o)->ActNum, 10);
  struct Case {
    int before;
    u16 trg;
    int after;
  };
  // The motion wraps from 204 to 1 and not to 0; without a press, or with CROSS, it stays.
  for (const Case& c : {Case{10, PAD_CIRCLE, 11}, Case{10, 0, 10}, Case{204, PAD_CIRCLE, 1}, Case{1, PAD_CROSS, 1}}) {
    // Setting the motion directly reaches the wrap without the 194 presses it takes from 10.
    model_of(o)->ActNum = c.before;
    GameGbl.kpd[0].trg = c.trg;
    lmObjFunc(o);
    EXPECT_EQ(model_of(o)->ActNum, c.after) << c.before << " " << c.trg;
  }
  testutil::GsTrace gs;
  o->Draw(o);
  EXPECT_FALSE(gs.writes.empty());
}

}  // namespace
