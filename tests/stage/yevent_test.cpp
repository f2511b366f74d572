// The route-following event objects over event containers from the tools'
// writer, in stage 1 of the sample disc (its hero, routes and the jointed
// model): appearance and deletion points, the steps and passes, restarts,
// the bounds of the container, and the slot manager under them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/ypacket.h"
#include "render/sfxobj.h"
#include "stage/yevent.h"
#include "stage/ywkmng.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/stagedata.h"
#include "tests/common/globals_guard.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/event_writer.h"
#include "tools/lib/fhm.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/stagedata_writer.h"

namespace {

using tools::EventArea;
using tools::EventTable;

constexpr int kModel = tools::kSampleJointedModel;
constexpr float kPi = 3.141592f;

// Event route 0 straight along x for 1000 units; route 1 along x for 100,
// then along z.
std::vector<std::vector<ROUTE>> routes() {
  return {tools::route_from_points({{0, 0, 0}, {1000, 0, 0}}, false),
          tools::route_from_points({{0, 0, 0}, {100, 0, 0}, {100, 0, 500}}, false)};
}

// A table of the model on route 0 that appears where the hero passes route 0's
// 100 and stays forever.
EventTable table(std::vector<yEvTBODY> steps = {tools::event_stay(0, 1, 0)}) {
  EventTable t;
  t.head = tools::event_head(kModel, 0);
  t.head.AppNum = 1;
  t.head.AppRt[0] = 0;
  t.head.AppCnt[0] = 100;
  t.steps = std::move(steps);
  return t;
}

class EventObjects : public testing::Test {
 protected:
  void SetUp() override {
    testutil::begin_capture();
    testutil::boot_game(0x100);
    testutil::load_stage();
    testutil::end_capture();
  }

  // Puts the container into the stage data as its entry 2 and starts the
  // stage and area 0 on it; returns the console lines.
  std::string install(const tools::Bytes& container) {
    tools::PackFile f;
    f.set_pack(DATA_YELNIK, container);
    const tools::Bytes file = f.build();
    auto* at = ee_ptr<u32>(getBuff(1, static_cast<int>(file.size()), nullptr, nullptr));
    std::memcpy(at, file.data(), file.size());
    GameDataTop = at;
    GameDataSize = static_cast<u32>(file.size());
    testutil::begin_capture();
    yEvStageInit();
    yEvAreaInit();
    return testutil::end_capture();
  }
  std::string install(std::vector<EventTable> tables) {
    return install(tools::build_event_container({EventArea{routes(), std::move(tables)}}));
  }

  // One frame of the objects with the hero at (route, position), as
  // yEvObjMain runs it, without the drawing.
  void step(int rt, int cnt) {
    PirRt = rt;
    PirCnt = cnt;
    yEvObjAppear();
    yEvObjCtrl();
    RtBak = PirRt;
    CntBak = PirCnt;
  }
  // The hero crossing route 0's 100 forward.
  void cross() {
    RtBak = 0;
    CntBak = 99;
    step(0, 100);
  }
  // The objects' drawing, as the frame's draw pass runs it.
  static void draw() {
    yEvInitFrame();
    yEvObjDraw();
  }
  yEvOBJECT& obj(int i = 0) { return *pEvObj[i]; }

  testutil::GlobalsGuard globals_{GameDataTop, GameDataSize};
};

TEST_F(EventObjects, AppearancePointsFireWhenTheHeroCrossesThem) {
  const struct {
    const char* what;
    s32 app_rt, app_cnt;
    s32 rt_bak, cnt_bak, rt, cnt;
    bool made;
  } cases[] = {
      {"forward across", 0, 100, 0, 99, 0, 100, true},
      {"backward across", 0, 100, 0, 100, 0, 99, true},
      {"standing on it", 0, 100, 0, 100, 0, 100, false},
      {"short of it", 0, 100, 0, 98, 0, 99, false},
      {"leaping across", 0, 100, 0, 40, 0, 160, true},
      {"on another route", 0, 100, 1, 99, 1, 100, false},
      {"changing route across it", 0, 100, 1, 99, 0, 100, false},
      {"the area's first frame", 0, 100, -1, -1, 0, 100, false},
      {"route -1 with a position", -1, 5, 0, 0, 0, 10, false},
  };
  for (const auto& c : cases) {
    EventTable t = table();
    t.head.AppRt[0] = c.app_rt;
    t.head.AppCnt[0] = c.app_cnt;
    install({t});
    RtBak = c.rt_bak;
    CntBak = c.cnt_bak;
    step(c.rt, c.cnt);
    EXPECT_EQ(ObjNum, c.made ? 1 : 0) << c.what;
    EXPECT_EQ(EvTbl[0][0].Count, c.made ? 1 : 0) << c.what;
  }
}

TEST_F(EventObjects, TheStartOfAreaPointFiresOncePerVisitOnTheSecondFrame) {
  EventTable t = table();
  t.head.AppRt[0] = t.head.AppCnt[0] = -1;
  install({t, t});
  for (int visit = 1; visit <= 2; ++visit) {
    step(0, 500);
    EXPECT_EQ(ObjNum, 0) << "first frame of visit " << visit;
    step(0, 500);
    EXPECT_EQ(ObjNum, 2) << "second frame: one object of each table";
    yEvObjAllDel();
    for (int f = 0; f < 5; ++f) step(0, 500);
    EXPECT_EQ(ObjNum, 0) << "not again in the same visit";
    EXPECT_EQ(EvTbl[0][0].Count, visit);
    testutil::begin_capture();
    yEvAreaInit();
    testutil::end_capture();
  }
}

TEST_F(EventObjects, ATableHasOneLiveObjectAndItsBootLimit) {
  EventTable t = table();
  t.head.Boot = 2;
  install({t});
  cross();
  cross();
  EXPECT_EQ(ObjNum, 1) << "the table's object is still live";
  yEvObjAllDel();
  cross();
  EXPECT_EQ(ObjNum, 1) << "the second of two";
  yEvObjAllDel();
  cross();
  EXPECT_EQ(ObjNum, 0) << "Count reached Boot";
  EXPECT_EQ(EvTbl[0][0].Count, 2);
}

// Restart points keep the tables' counts: a Boot 1 actor comes back after a
// restart (the area entered again without its end) only when the point was
// saved before it was first made.
TEST_F(EventObjects, ARestartBringsABootLimitedActorBackOnlyIfSavedBeforeIt) {
  const struct {
    const char* what;
    bool saved_before;
  } cases[] = {{"saved before the first making", true}, {"saved after it", false}};
  for (const auto& c : cases) {
    EventTable t = table();
    t.head.Boot = 1;
    install({t});
    if (c.saved_before) yEvPushRestart();
    cross();
    ASSERT_EQ(ObjNum, 1) << c.what;
    if (!c.saved_before) yEvPushRestart();
    yEvPopRestart();
    testutil::begin_capture();
    yEvAreaInit();
    testutil::end_capture();
    EXPECT_EQ(EvTbl[0][0].ActObj, 0) << c.what << ": the live object went with the area";
    cross();
    EXPECT_EQ(ObjNum, c.saved_before ? 1 : 0) << c.what;
  }
}

TEST_F(EventObjects, AllDelEndsEveryObjectAndFreesItsSlot) {
  install(std::vector<EventTable>(5, table()));
  cross();
  ASSERT_EQ(ObjNum, 5);
  yEvObjAllDel();
  EXPECT_EQ(ObjNum, 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(EvTbl[0][i].ActObj, 0);
    EXPECT_EQ(EvObj[i].pSfx.raw(), 0u) << "model " << i << " erased";
  }
  int slots = 0;
  while (yWorkGet(yEV_MNG) >= 0) ++slots;
  EXPECT_EQ(slots, yEV_OBJ_MAX);
}

// A pass runs the steps from Index, later passes from step 0; the object goes
// when its Loop count of passes is done (0: never).
TEST_F(EventObjects, PassesRestartAtStepZeroAndLoopEndsThem) {
  const struct {
    int index, loop;
    int frames;  // until the object is gone, 0 never
  } cases[] = {{0, 2, 12}, {1, 2, 10}, {2, 1, 2}, {0, 0, 0}};
  for (const auto& c : cases) {
    std::vector<yEvTBODY> steps(3, tools::event_stay(0, 1, 2));
    EventTable t = table(steps);
    t.head.Index = c.index;
    t.head.Loop = c.loop;
    install({t});
    cross();  // made, and its first frame
    int f = 1;
    while (ObjNum == 1 && f < 200) {
      step(0, 100);
      ++f;
    }
    EXPECT_EQ(ObjNum == 0 ? f : 0, c.frames) << "Index " << c.index << " Loop " << c.loop;
  }
}

TEST_F(EventObjects, AStayOfNoFramesNeverEnds) {
  install({table({tools::event_stay(0, 1, 0), tools::event_stay(0, 1, 1)})});
  cross();
  for (int f = 0; f < 300; ++f) step(0, 100);
  EXPECT_EQ(obj().TblIdx, 0);
  EXPECT_EQ(obj().Frame2, 301);
}

TEST_F(EventObjects, DeletionPointsEndTheObjectWhenCrossed) {
  EventTable t = table();
  t.head.DelNum = 2;
  t.head.DelRt[0] = -1;  // ignored
  t.head.DelCnt[0] = 150;
  t.head.DelRt[1] = 0;
  t.head.DelCnt[1] = 200;
  install({t});
  cross();
  step(0, 151);
  EXPECT_EQ(ObjNum, 1) << "a point on route -1";
  step(0, 200);
  EXPECT_EQ(ObjNum, 0);
  EXPECT_EQ(EvTbl[0][0].ActObj, 0);
}

// x = P0 + S0 t + (A t t / D) / 4: from speed S0 to S1 over the distance in
// 2 D / (S0 + S1) frames.
TEST_F(EventObjects, AMoveAcceleratesAlongItsRouteAndLastsItsFrames) {
  install({table({tools::event_move(0, 300, 0x1000, 0x2000, 0, 0, 1), tools::event_stay(300, 1, 0)})});
  cross();
  EXPECT_EQ(obj().Time, 200);
  int last = 0, first_step = 0, last_step = 0;
  for (int f = 1; f < 200; ++f) {
    const int before = obj().Mcn;
    step(0, 100);
    if (f == 1) first_step = obj().Mcn - before;
    last_step = obj().Mcn - before;
    last = obj().Mcn;
  }
  EXPECT_EQ(obj().TblIdx, 1) << "the move ended on its 200th frame";
  EXPECT_NEAR(first_step, 0x1000, 0x20) << "about its start speed";
  EXPECT_NEAR(last_step, 0x2000, 0x40) << "about its end speed";
  EXPECT_NEAR(last, 300 * FX12_ONE, 3 * FX12_ONE);
  step(0, 100);
  EXPECT_EQ(obj().Mcn, 300 * FX12_ONE) << "the stay stands at its own point";
  float at[4] = {};
  MichiPosi(&obj().RtWrk, at);
  EXPECT_FLOAT_EQ(at[0], 300.0f);
}

// Speeds that add up to nothing (or a distance shorter than one frame's
// travel) would give a move of no frames, which never ends.
TEST_F(EventObjects, AMoveOfNoFramesLastsOne) {
  const struct {
    const char* what;
    int s0, s1;
  } cases[] = {{"speeds adding up to nothing", 0, 0}, {"outrunning its distance", 0x40000, 0x40000}};
  for (const auto& c : cases) {
    install({table({tools::event_move(0, 10, c.s0, c.s1, 0, 0, 1), tools::event_stay(10, 1, 0)})});
    cross();
    EXPECT_EQ(obj().Time, 1) << c.what;
    EXPECT_EQ(obj().TblIdx, 1) << c.what;
  }
}

// The heading follows the route's segment: at a corner the yaw turns to the
// new segment over 32 frames; a move backwards faces back along it.
TEST_F(EventObjects, TheHeadingTurnsToANewSegmentOver32Frames) {
  EventTable t = table({tools::event_move(0, 400, 0x4000, 0x4000, 0, 0, 1), tools::event_stay(400, 1, 0)});
  t.head.Route = 1;
  install({t});
  cross();
  auto yaw = [&] { return obj().pSfx->pMot->pBaseCoord->Rot[1]; };
  const float along_x = yaw();
  int f = 0;
  while (obj().RtWrk.plc == 0 && f < 100) {
    step(0, 100);
    ++f;
  }
  step(0, 100);  // the first frame on the new segment sets the turn
  const float start = yaw();
  for (int k = 1; k < 32; ++k) step(0, 100);
  const float along_z = yaw();
  step(0, 100);
  EXPECT_FLOAT_EQ(yaw(), along_z) << "the turn is done after 32 frames";
  EXPECT_NEAR(std::fabs(along_z - along_x), kPi / 2, 1e-3);
  EXPECT_NEAR(start - along_x, (along_z - along_x) / 32, 1e-4) << "one 32nd on the first frame";

  install({table({tools::event_move(400, 0, -0x4000, -0x4000, 0, 0, 1), tools::event_stay(0, 1, 0)})});
  cross();
  float back = yaw() - along_x;
  if (back < 0) back += 2 * kPi;
  EXPECT_NEAR(back, kPi, 1e-3) << "moving back along route 0";
}

// The model is hidden Wait frames after the making and after every pass; the
// step counters stand still meanwhile.
TEST_F(EventObjects, WaitHidesTheObjectAfterItsMakingAndEveryPass) {
  EventTable t = table({tools::event_stay(0, 1, 2)});
  t.head.Wait = 3;
  install({t});
  cross();
  std::vector<int> waits;
  for (int f = 0; f < 9; ++f) {
    draw();
    waits.push_back(obj().Wait);
    step(0, 100);
  }
  // Counted down by the drawing; after the pass (Wait -1) reloaded and drawn.
  EXPECT_EQ(waits, (std::vector<int>{2, 1, 0, 0, 3, 2, 1, 0, 0}));
  EXPECT_EQ(obj().Loop, 2);
}

TEST_F(EventObjects, ALightBlendLasts32DrawnFrames) {
  install({table({tools::event_stay(0, 1, 1), tools::event_stay(0, 1, 0)})});
  cross();
  ASSERT_EQ(obj().TblIdx, 1);
  step(0, 100);
  EXPECT_EQ(obj().LightBak, 0) << "a later step blends into its set";
  for (int f = 0; f < 31; ++f) draw();
  EXPECT_EQ(obj().LightBak, 0);
  draw();
  EXPECT_EQ(obj().LightBak, -1);
  EXPECT_FLOAT_EQ(obj().LightCnt, 32.0f);
}

TEST_F(EventObjects, PausedObjectsStandStill) {
  install({table({tools::event_stay(0, 1, 5), tools::event_stay(0, 1, 0)})});
  cross();
  const testutil::GlobalsGuard keep{GameGbl.pause_flag};
  GameGbl.pause_flag = 1;
  EvFlag = 7;
  step(0, 100);
  EXPECT_EQ(obj().Frame2, 1);
  EXPECT_EQ(EvFlag, 7u) << "the flag word is kept";
}

TEST_F(EventObjects, AStepStartOrsItsFlagIntoTheFrameWord) {
  std::vector<yEvTBODY> steps = {tools::event_stay(0, 1, 1), tools::event_stay(0, 1, 0)};
  steps[0].Flag = 0x5;
  steps[1].Flag = 0x30;
  install({table(steps)});
  cross();
  EXPECT_EQ(yEvGetFlag(), 0x5u);
  step(0, 100);
  EXPECT_EQ(yEvGetFlag(), 0x30u) << "cleared each frame, then the new step's bits";
  step(0, 100);
  EXPECT_EQ(yEvGetFlag(), 0u);
}

// ---- the container from the disc, bounded

TEST_F(EventObjects, TheStageAndAreaLines) {
  EXPECT_EQ(install({table()}), "yEvStageInit ...\ntblmax=1\nyEvAreaInit ... 0100\nyEvAreaInit ... done\n");
  EXPECT_EQ(install(tools::build_event_container({EventArea{}})),
            "yEvStageInit ...\nyEvAreaInit ... 0100\nEVENT DATA=NULL\n");
  EXPECT_EQ(NoEvent, 1);
  EXPECT_EQ(install(tools::Bytes{}),
            "yEvStageInit ...\nNO STAGE EVENT DATA !\nyEvAreaInit ... 0100\nNO STAGE EVENT DATA !\n");
  EXPECT_EQ(NoStageData, 1);
  EXPECT_EQ(areaMax, 0);
}

TEST_F(EventObjects, AreasAndTablesBeyondTheirRecordsAreCut) {
  std::vector<EventArea> areas(yEV_AREA_MAX + 1);
  areas[0] = EventArea{routes(), std::vector<EventTable>(yEV_TABLE_MAX + 1, table())};
  const std::string lines = install(tools::build_event_container(areas));
  EXPECT_NE(lines.find("21 areas, only 20 kept"), std::string::npos) << lines;
  EXPECT_NE(lines.find("129 tables, only 128 kept"), std::string::npos) << lines;
  EXPECT_EQ(areaMax, yEV_AREA_MAX);
  EXPECT_EQ(tblMax[0], yEV_TABLE_MAX);
  EXPECT_EQ(TblNum, yEV_TABLE_MAX);
  cross();
  EXPECT_EQ(ObjNum, yEV_OBJ_MAX) << "one object a table while slots last";
}

TEST_F(EventObjects, TablesThatCannotMakeAnObjectMakeNone) {
  const struct {
    const char* what;
    int index, route, cut;  // cut: bytes taken from the table's end
    const char* line;
  } cases[] = {
      {"a first step past the steps", 1, 0, 0, "first step 1 of 1 steps, no object"},
      {"a negative first step", -1, 0, 0, "first step -1 of 1 steps, no object"},
      {"a route past the area's routes", 0, 2, 0, "no event route 2, no object"},
      {"a step cut off", 0, 0, sizeof(yEvTBODY), "shorter than its steps, skipped"},
  };
  for (const auto& c : cases) {
    EventTable t = table();
    t.head.Index = c.index;
    t.head.Route = c.route;
    tools::Bytes bytes = tools::build_event_table(t);
    bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
    tools::FhmWriter tables(4);
    tables.add(bytes);
    tools::FhmWriter area(4);
    area.add(tools::build_route_table(routes()));
    area.add(tables.build());
    const std::string init = install(tools::fhm_pack({area.build()}));
    testutil::begin_capture();
    cross();
    const std::string lines = init + testutil::end_capture();
    EXPECT_EQ(ObjNum, 0) << c.what;
    EXPECT_NE(lines.find(c.line), std::string::npos) << c.what << ":\n" << lines;
  }
}

// Point counts above 8 read as 8: the words after the eighth point (the next
// field of the head) are no points.
TEST_F(EventObjects, PointCountsAboveEightReadAsEight) {
  EventTable app = table();
  app.head.AppNum = 12;
  for (int i = 0; i < yEV_POINT_MAX; ++i) app.head.AppRt[i] = 5;
  app.head.AppCnt[0] = 0;   // would be point 8's route
  app.head.DelRt[0] = 100;  // and its position
  install({app});
  cross();
  EXPECT_EQ(ObjNum, 0) << "AppNum 12";

  EventTable del = table();
  del.head.DelNum = 20;
  del.head.DelCnt[0] = 0;    // would be deletion point 8's route
  del.head.DefRot[0] = 150;  // and its position
  install({del});
  cross();
  step(0, 150);
  EXPECT_EQ(ObjNum, 1) << "DelNum 20";
}

TEST_F(EventObjects, EventRoutesThatDoNotFitTheirEntryAreLeftOut) {
  tools::Bytes bad = tools::build_route_table(routes());
  bad.resize(bad.size() - sizeof(ROUTE));  // route 1's closing record cut off
  tools::FhmWriter tables;
  tables.add(tools::build_event_table(table()));
  tools::FhmWriter area(4);
  area.add(bad);
  area.add(tables.build());
  const std::string lines = install(tools::fhm_pack({area.build()}));
  EXPECT_NE(lines.find("the event routes do not fit their entry"), std::string::npos) << lines;
  testutil::begin_capture();
  cross();
  testutil::end_capture();
  EXPECT_EQ(ObjNum, 0);
}

// ---- services

TEST(EventAngles, ClipWrapsIntoPiAndZeroesWhatIsNotANumber) {
  const struct {
    float in, out;
  } cases[] = {
      {1.0f, 1.0f},           {4.0f, 4.0f - 6.283184f}, {-4.0f, -4.0f + 6.283184f},
      {3.141592f, 3.141592f}, {-3.141592f, -3.141592f}, {NAN, 0.0f},
      {INFINITY, 0.0f},       {-INFINITY, 0.0f},
  };
  for (const auto& c : cases) {
    float rot[3] = {c.in, 0.0f, c.in};
    yAngleClip(rot);
    EXPECT_FLOAT_EQ(rot[0], c.out) << c.in;
    EXPECT_FLOAT_EQ(rot[2], c.out) << c.in;
  }
  for (float far : {100.0f, -1000.0f, 1.0e30f, -3.0e38f}) {
    float rot[3] = {far, far, far};
    yAngleClip(rot);
    EXPECT_GE(rot[0], -3.141592f) << far;
    EXPECT_LE(rot[0], 3.141592f) << far;
  }
  float rot[3] = {100.0f, 0.0f, 0.0f};
  yAngleClip(rot);
  EXPECT_NEAR(rot[0], std::remainder(100.0, 2 * 3.141592), 1e-3);
}

TEST(EventSlots, TheFreeListHandsOutAndTakesBackSlots) {
  const testutil::GlobalsGuard keep{yG, Mng};
  std::memset(static_cast<void*>(&yG), 0, sizeof yG);
  yMNGLIST list[3];
  yMngInit(list, 3, 2);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(yG.light_col[0][c], 128);
    EXPECT_EQ(yG.light_col[3][c], 128);
    EXPECT_EQ(yG.light_col[1][c], 0);
  }
  EXPECT_EQ(yWorkGet(2), 0);
  EXPECT_EQ(yWorkGet(2), 1);
  EXPECT_EQ(yWorkGet(2), 2);
  EXPECT_EQ(yWorkGet(2), -1) << "empty";
  yWorkDel(2, 1);
  yWorkDel(2, 1);  // not busy any more: left alone
  yWorkDel(2, 7);  // not a node
  EXPECT_EQ(list[1].Busy, 0);
  EXPECT_EQ(yWorkGet(2), 1);
  EXPECT_EQ(yWorkGet(2), -1) << "slot 1 went back once";
  EXPECT_EQ(yWorkGet(3), -1) << "a manager never set up";
}

}  // namespace
