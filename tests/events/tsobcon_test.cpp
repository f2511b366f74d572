// The map-object controllers: route ranges, breakable parts, the tree, the
// scene triggers, the switch trigger's camera move and the puppet effects.
#include "events/tsobcon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "events/tspall.h"
#include "events/tspflag.h"
#include "render/map.h"
#include "render/mirror.h"
#include "tests/events/puppet_fixture.h"
#include "tools/lib/fhm.h"
#include "world/camera.h"
#include "world/objfunc.h"
#include "world/objpir0.h"

// Stand-in model records for the controllers: a few plain records, which a
// test can also withhold.
namespace {
HOT standin[4];
bool standin_used[4];
// When set, ts_to_workget hands out nothing, as if no record were free.
bool standin_off;
}  // namespace

// Gives the first free record, cleared, and marks it used; the result is null when all four are
// taken or the supply is switched off.
HOT* ts_to_workget() {
  if (standin_off) return nullptr;
  for (int i = 0; i < 4; ++i) {
    if (!standin_used[i]) {
      standin_used[i] = true;
      standin[i] = HOT{};
      return &standin[i];
    }
  }
  return nullptr;
}

// A pointer that is not one of the four records, null included, matches nothing and changes
// nothing.
void ts_to_workdel(HOT* m) {
  for (int i = 0; i < 4; ++i)
    if (m == &standin[i]) standin_used[i] = false;
}

namespace {

_objwork hero;
HERO_WORK hero_work;

// Runs the controllers against a hero made of two plain records. A test puts him somewhere with
// at(), runs frames with step(), then reads the controller's registers, the console lines or the
// camera.
class Controllers : public testutil::PuppetTest {
 protected:
  void SetUp() override {
    PuppetTest::SetUp();
    // The base set-up lays out the game memory anew, so the area's pools are formatted after it.
    memoryAreaptrSet();
    memoryAreaFormat();  // the controllers' blocks come from the area's pools
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    hero = _objwork{};
    hero_work = HERO_WORK{};
    // Set after both records are cleared, since clearing the hero would drop the pointer.
    hero.Work = &hero_work;
    hero_work.yuka_hit = 1;
    GameGbl.pirwen = &hero;
    std::memset(standin_used, 0, sizeof standin_used);
    standin_off = false;
    // Strikes recorded by an earlier test would otherwise make the tree or a map part start
    // broken.
    ts_restart_clear();
  }
  void TearDown() override {
    GameGbl.pirwen = nullptr;
    PuppetTest::TearDown();
  }
  // The counter is taken raw, in fixed point. A false floor means that the hero is in the air.
  static void at(int route, s32 mcn, bool floor = true) {
    hero.rtw.rtn = static_cast<s16>(route);
    hero.rtw.mcn = mcn;
    hero_work.yuka_hit = floor ? 1 : 0;
  }
  // Frames of every live family-5 controller.
  static void step(int frames = 1) {
    // The whole pool is scanned again each frame, so a controller that has freed itself drops out
    // and one created meanwhile is run.
    for (int f = 0; f < frames; ++f)
      for (int i = 0; i < OBJ_POOL_SIZE; ++i)
        if (ObjWorkBuff[i].stat0 == 5) ts_work_obcon(&ObjWorkBuff[i]);
  }
  testutil::GlobalsGuard more_{SysGbl, ViCon, camThr, mapvw};
};

// The answer is the number of the range counted from 1, or 0 for none. Upper ends are inclusive:
// 0xC80000 still gives 2, 0xC80001 gives 0.
TEST_F(Controllers, RouteRangesAnswerTheFirstThatHolds) {
  const struct {
    int route, mcn, want;
  } cases[] = {
      {0, 0xA80000, 1},  {0, 0xC80000, 2}, {0, 0xC80001, 0}, {1, 0x480000, 4},
      {0, 0x15B0000, 3}, {2, 0xA80000, 0}, {0, 0x8FFFFF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ts_route_clipM(ts_0100_treeRC, 4, c.route, c.mcn), c.want) << std::hex << c.mcn;
  EXPECT_EQ(ts_route_clipM(ts_0100_treeRC, 0, 0, 0xA80000), 0);
  EXPECT_EQ(ts_route_clipM(ts_0100_treeRC, 1, 0, 0xC80000), 0) << "only the first range counted";
}

// The sign selects the test: 0 wants the exact counter, 1 the point or beyond, -1 a counter before
// it. With a point of 100 and sign 1, 150 fires and 99 does not.
TEST_F(Controllers, RouteTriggersCompareByTheirSignAndWantAFloorUnlessAirIsAllowed) {
  const struct {
    u16 air;
    s16 cmp;
    u16 route;
    s32 mcn, floor, want;
  } cases[] = {
      {0, 0, 0, 100, 1, 1}, {0, 0, 0, 101, 1, 0},  {0, 0, 0, 100, 0, 0},  // us0 0: not in the air
      {1, 0, 0, 100, 0, 1}, {0, 1, 0, 150, 1, 1},  {0, 1, 0, 99, 1, 0},
      {0, -1, 0, 99, 1, 1}, {0, -1, 0, 101, 1, 0}, {0, 1, 1, 150, 1, 0},  // another route
  };
  for (const auto& c : cases) {
    const PT96A rec = {0x0307, c.air, 0, c.cmp, 100};
    EXPECT_EQ(ts_strt_check(&rec, c.route, c.mcn, c.floor), c.want)
        << c.air << " " << c.cmp << " " << c.route << " " << c.mcn << " " << c.floor;
  }
}

// A trigger list of route records on route 0 at or beyond their points.
struct List {
  PT96A rec[2];
  // An entry count, then three words an entry: the record's console address, the scene's pack
  // entry and the flags.
  u32 words[7];
  // The words hold the addresses of this object's own records, so a copy would still point into
  // the original.
  List(u32 a, u32 b, u32 flags0, u32 flags1) {
    rec[0] = {0x0307, 1, 0, 1, a};
    rec[1] = {0x0307, 1, 0, 1, b};
    words[0] = 2;
    words[1] = ee_addr(&rec[0]);
    words[2] = 0;
    words[3] = flags0;
    words[4] = ee_addr(&rec[1]);
    // The second scene is pack entry 2, because entry 1 is the first scene's font.
    words[5] = 2;
    words[6] = flags1;
  }
};

TEST_F(Controllers, EachEntryFiresOnceAndTheLowerOfTwoStartsFirst) {
  use_pack({"CMD_TIME 3\nCMD_EXIT 0", "CMD_TIME 3\nCMD_EXIT 0"});
  static List list(0x1000, 0x2000, 0, 0);
  _objwork* o = ts_init_obconM(TS_GPUPPET, list.words);
  ASSERT_NE(o, nullptr);
  at(0, 0x3000);  // beyond both
  testutil::begin_capture();
  step();
  std::string out = testutil::end_capture();
  EXPECT_NE(out.find("game puppet 0 "), std::string::npos) << out;
  // reg1 keeps one bit for each entry that has fired, and bun0 is the state: 0 watching, 1 scene
  // running, 2 waiting for the landing.
  EXPECT_EQ(o->reg1, 1);
  EXPECT_EQ(o->bun0, 1);
  EXPECT_EQ(tspt_flag, TSPT_GAME);
  testutil::begin_capture();
  // Bounded at 20 frames, so a scene that does not end fails the checks below instead of hanging
  // the test.
  for (int f = 0; f < 20 && o->bun0 == 1; ++f) step();
  out = testutil::end_capture();
  EXPECT_NE(out.find("Release = 60.000000"), std::string::npos) << out;
  EXPECT_EQ(out.find("game puppet 2 "), std::string::npos) << "not while the first runs";
  EXPECT_EQ(o->bun0, 0) << "back to watching";
  EXPECT_EQ(o->Draw, nullptr);
  testutil::begin_capture();
  step();
  out = testutil::end_capture();
  EXPECT_NE(out.find("game puppet 2 "), std::string::npos) << out;
  // The second entry adds bit 1 to bit 0: 1 | 2 = 3.
  EXPECT_EQ(o->reg1, 3);
  step(12);
  testutil::begin_capture();
  step(3);
  EXPECT_EQ(testutil::end_capture().find("puppet"), std::string::npos) << "both have fired";
}

TEST_F(Controllers, AnEntryThatFiresInTheAirHoldsTheHeroUntilHeLands) {
  use_pack({"CMD_TIME 3\nCMD_EXIT 0"});
  // The flag word 1 on the first entry asks for the hold; the second entry's point is far out of
  // his reach.
  static List list(0x1000, 0x7fffffff, 1, 0);
  _objwork* o = ts_init_obconM(TS_GPUPPET, list.words);
  at(0, 0x1800, false);
  hero_work.ex_trg = 5;
  step();
  EXPECT_EQ(o->bun0, 2);
  EXPECT_TRUE(hero_work.gimm_flag & PIR_GIMM_EXINPUT);
  EXPECT_EQ(hero_work.ex_trg, 0) << "the keys are cleared when the input opens";
  EXPECT_EQ(tspt_flag, 0);
  step(3);
  EXPECT_EQ(o->bun0, 2) << "still in the air";
  at(0, 0x1900, true);
  // A single frame on the floor both lifts the hold and starts the scene.
  step();
  EXPECT_FALSE(hero_work.gimm_flag & PIR_GIMM_EXINPUT);
  EXPECT_EQ(o->bun0, 1);
  EXPECT_EQ(tspt_flag, TSPT_GAME);
}

TEST_F(Controllers, AnEntryWhoseSceneCannotStartCountsAsFired) {
  use_pack({"CMD_END"});  // no scene 1
  // The reachable entry is the second, which wants pack entry 2, while the pack ends at entry 1.
  // Its bit is set all the same, so the start is not tried again every frame.
  static List list(0x7fffffff, 0x1000, 0, 0);
  _objwork* o = ts_init_obconM(TS_GPUPPET, list.words);
  at(0, 0x1000);
  step();
  EXPECT_EQ(o->reg1, 2);
  EXPECT_EQ(o->bun0, 0);
  GameGbl.pirwen = nullptr;
  // This counter would satisfy the first entry, so an unchanged reg1 shows that the list was not
  // scanned.
  at(0, 0x7fffffff);
  step();
  EXPECT_EQ(o->reg1, 2) << "no hero: no scan";
}

// A mini table of these entries.
u32 mini_table(const std::vector<std::vector<uint8_t>>& entries) {
  tools::FhmWriter w;
  for (const auto& e : entries) w.add(e);
  const std::vector<uint8_t> b = w.build();
  // The table becomes the area's through these two globals, which the controller reads when it is
  // created.
  tspt_mini_addr = testutil::to_main(b);
  tspt_mini_size = static_cast<u32>(b.size());
  return tspt_mini_addr;
}

std::vector<uint8_t> route_entry(u32 mcn, const std::string& src) {
  // Twelve bytes is the size of the route record; the script must start right behind it.
  std::vector<uint8_t> e(12, 0);
  const PT96A rec = {0x0307, 1, 0, 1, mcn};
  std::memcpy(e.data(), &rec, sizeof rec);
  const std::vector<uint8_t> code = tools::pt_assemble_or_throw(src);
  e.insert(e.end(), code.begin(), code.end());
  return e;
}

TEST_F(Controllers, AMiniPuppetNeitherTakesNorReleasesTheCamera) {
  // The bytes 07 03 form the code 0x0307, but six bytes are half a record, so the entry must be
  // passed over.
  std::vector<uint8_t> short_rec = {0x07, 0x03, 0, 0, 0, 0};  // a route record cut short
  mini_table({short_rec, route_entry(0x1000, "CMD_TIME 2\nCMD_EXIT 0")});
  _objwork* o = ts_init_obconM(TS_GPTMINI, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->reg0, 2);
  at(0, 0x1000);
  testutil::begin_capture();
  step();
  EXPECT_EQ(o->reg1, 2) << "the short entry never fires";
  EXPECT_EQ(tspt_flag, TSPT_MINI);
  step(4);
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("Mini puppet 1 "), std::string::npos) << out;
  // The scene has ended by now, yet no camera release was printed, unlike for the game puppets
  // above.
  EXPECT_EQ(out.find("Release"), std::string::npos) << out;
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE);
  EXPECT_EQ(tspt_flag, 0);
  EXPECT_EQ(o->bun0, 0);

  tspt_mini_addr = 0xffffffffu;
  _objwork* none = ts_init_obconM(TS_GPTMINI, nullptr);
  ASSERT_NE(none, nullptr) << "the object is still returned";
  EXPECT_EQ(none->stat0, 0) << "but freed";
}

TEST_F(Controllers, TheAreaStartControllerStartsItsSceneAndReleasesTheCameraAtTheEnd) {
  GameGbl.vision = 0x0100;
  use_pack({"CMD_TIME 2\nCMD_EXIT 0", "CMD_END"});
  at(0, 0);
  testutil::begin_capture();
  ts_init_obcon();
  std::string out = testutil::end_capture();
  EXPECT_NE(out.find("Alone puppet 0 "), std::string::npos) << out;
  EXPECT_EQ(tspt_flag, TSPT_AREA);
  // Freed objects have left family 5, so counting that family gives the live controllers.
  int live = 0;
  for (const _objwork& w : ObjWorkBuff) live += w.stat0 == 5;
  EXPECT_EQ(live, 3) << "trigger list, tree, area-start puppet";
  testutil::begin_capture();
  step(4);
  out = testutil::end_capture();
  EXPECT_NE(out.find("Release = 60.000000"), std::string::npos) << out;
  live = 0;
  for (const _objwork& w : ObjWorkBuff) live += w.stat0 == 5;
  EXPECT_EQ(live, 2) << "the area-start controller freed itself";

  // The second round starts from an empty pool, with the scene flag on and no puppet pack, so of
  // the three controllers the tree alone remains.
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  ts_pflag_initAr();
  ts_pflag_on(3);  // the trigger scene seen: the tree stays
  tspt_pack = 0xffffffffu;
  ts_init_obcon();
  live = 0;
  for (const _objwork& w : ObjWorkBuff) live += w.stat0 == 5;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(tspt_flag, 0) << "the scene could not start: the request is cleared";
}

TEST_F(Controllers, TheTreeIsStruckOnlyInItsFirstRange) {
  _objwork* o = ts_init_obconM(TS_OBCEX00, reinterpret_cast<void*>(uintptr_t{512}));
  ASSERT_NE(o, nullptr);
  // Ranges 4 and 2 make the tree stand without harming it; leaving all ranges gives up its model
  // record, held in reg2.
  at(1, 0x500000);  // range 4
  step(3);
  EXPECT_EQ(o->reg0, 4);
  EXPECT_EQ(o->bun0, 0);
  EXPECT_NE(o->reg2, 0) << "standing";
  at(0, 0x950000);  // range 2
  step(3);
  EXPECT_EQ(o->bun0, 0);
  at(0, 0x2000000);  // outside
  step();
  EXPECT_EQ(o->reg2, 0) << "removed";
  EXPECT_EQ(o->Draw, nullptr);
  // Inside the first range, so the strike starts: reg3 counts down from 40 and the strike is noted
  // for later restarts.
  at(0, 0xA90000);
  step();
  EXPECT_EQ(o->bun0, 1);
  EXPECT_EQ(o->reg3, 40);
  EXPECT_EQ(ts_restart_check(0), 1);
  // After 39 frames the count is not yet over; the next step breaks the tree.
  step(39);
  EXPECT_EQ(o->bun0, 1);
  step();
  EXPECT_EQ(o->bun0, 2) << "broken 40 frames after the strike";
  EXPECT_NE(o->reg2, 0);

  // Struck before the last restart: it starts broken.
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  o = ts_init_obconM(TS_OBCEX00, reinterpret_cast<void*>(uintptr_t{512}));
  EXPECT_NE(o->reg5, 0);
  step();
  EXPECT_EQ(o->bun0, 2);
}

TEST_F(Controllers, APartAlreadyBrokenStaysBroken) {
  ts_restart_set(1);
  // The number of parts, then their object numbers. Part 1 is the one marked as broken above, so
  // it starts in state 2 while part 0 starts whole.
  static const s32 set[] = {2, 1, 0};
  _objwork* o = ts_init_obconM(TS_MAPEXPL, const_cast<s32*>(set));
  ASSERT_NE(o, nullptr);
  const TS_OBJW* w = static_cast<TS_OBJW*>(o->Work.get());
  EXPECT_EQ(w[0].bun0, 2);
  EXPECT_EQ(w[0].objno, 1);
  EXPECT_EQ(w[1].bun0, 0);
  EXPECT_EQ(w[0].info, nullptr) << "no object-model set";
  at(0, 0x300000);
  step(10);
  EXPECT_EQ(w[0].bun0, 2) << "never breaks again";
  EXPECT_EQ(w[0].hobj, nullptr);
  EXPECT_EQ(w[0].drawno, 1) << "drawn broken inside its ranges";
}

TEST_F(Controllers, TheSwitchTriggersCameraMoveEndsOnItsMarks) {
  _objwork* o = ts_init_obconM(TS_SWITCHTRG, ts_sw_0402());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->prty, 127);
  // The first word of the controller's work is its state: 2 makes it take the camera, and 1 marks
  // the move as finished.
  static_cast<s32*>(o->Work.get())[0] = 2;  // the switch was set
  step();
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY);
  testutil::begin_capture();
  // With the step that took the camera this makes 120 frames without a release; the following
  // frame releases it.
  step(119);
  EXPECT_EQ(testutil::end_capture().find("Release"), std::string::npos);
  testutil::begin_capture();
  step();
  EXPECT_NE(testutil::end_capture().find("Release = 60.000000"), std::string::npos);
  EXPECT_EQ(tspcam->pos[0], 260.0f);
  EXPECT_EQ(tspcam->pos[1], -185.0f);
  EXPECT_EQ(tspcam->pos[2], -599.875f);
  EXPECT_EQ(tspcam->wa.p[1], 27.0f);
  EXPECT_EQ(GameGbl.cam.posi[0], 260.0f);
  // The puppet camera keeps degrees and the game camera radians: 27 degrees is about 0.471.
  EXPECT_NEAR(GameGbl.cam.ang[1], 27.0f * 3.141592f / 180.0f, 1e-6f);
  EXPECT_EQ(static_cast<s32*>(o->Work.get())[0], 1) << "done";
}

TEST_F(Controllers, PuppetEffectsTakeFourRecords) {
  _objwork* o = ts_init_obconM(TS_PTEFFECT, nullptr);
  ASSERT_NE(o, nullptr);
  FVECTOR pos = {1, 2, 3, 0}, rot = {0, 90, 180, 0};
  EXPECT_EQ(ts_ptes_ON(o, 4, &pos, &rot), 1);
  EXPECT_EQ(ts_ptes_ON(o, 61, &pos, &rot), 1);
  EXPECT_EQ(ts_ptes_ON(o, 68, &pos, &rot), 1);
  EXPECT_EQ(ts_ptes_ON(o, 69, &pos, &rot), 1);
  EXPECT_EQ(ts_ptes_ON(o, 5, &pos, &rot), 0) << "all four in use";
  TSPT_EFC* sw = ts_ptefc_searchID(o, 4);
  ASSERT_NE(sw, nullptr);
  // Angles are given in degrees and stored in radians, and the position's fourth component becomes
  // 1 although 0 was passed.
  EXPECT_NEAR(sw->rot[1], 1.570796f, 1e-6f);
  EXPECT_EQ(sw->pos[3], 1.0f);
  std::vector<int> pieces;
  for (int f = 0; f < 60; ++f) {
    step();
    // Sampled after the step, so pieces[9] is the state after the tenth frame.
    pieces.push_back(sw->reg3);
  }
  EXPECT_EQ(pieces[9], 1);
  EXPECT_EQ(pieces[14], 0);
  EXPECT_EQ(pieces[54], 2) << "three blinks, then the final piece";
  // After 60 frames red is 38 * 255 / 128 = 75 and blue 22 * 255 / 128 = 43, both cut to whole
  // numbers.
  EXPECT_EQ(mapvw.bgu[MAPV_RED], (59 - 21) * 255 / 128) << "the background brightens";
  EXPECT_EQ(mapvw.bgt[MAPV_BLUE], (60 - 38) * 255 / 128);
  // Deleting one effect frees its record, so the effect refused before now fits.
  EXPECT_EQ(ts_ptes_DEL(o, 61), 1);
  EXPECT_EQ(ts_ptes_ON(o, 5, &pos, &rot), 1);
  EXPECT_EQ(ts_ptefc_searchID(o, 5)->reg3, 2);
  ts_ptefc_erase(o);
  EXPECT_EQ(o->stat0, 0);
}

TEST_F(Controllers, TheMirrorZoomStepsOverNinetyFramesAndItsEndTurnsItOff) {
  // The fixture's guards do not cover the mirror camera, so this test saves and restores it
  // itself.
  testutil::GlobalsGuard mirror{hfmcam};
  hfmcam = HFMIRC{};
  _objwork* o = ts_init_obconM(TS_PTEFFECT, nullptr);
  ASSERT_NE(o, nullptr);
  FVECTOR pos = {0, 0, 0, 0}, rot = {0, 0, 0, 0};
  ASSERT_EQ(ts_ptes_ON(o, 62, &pos, &rot), 1);
  // Frame, the scale mode, the scale of t.
  const struct {
    int frame, fg;
    float sy;
  } rows[] = {{1, 2, 1}, {29, 2, 1}, {30, 2, 2}, {59, 2, 2}, {60, 2, 3}, {89, 2, 3}, {90, 0, 3}, {95, 0, 3}};
  // Counts on across the rows, so each row steps just the frames since the one before.
  int f = 0;
  for (const auto& r : rows) {
    while (f < r.frame) {
      step();
      ++f;
    }
    EXPECT_EQ(hfmcam.vsmFg, r.fg) << "frame " << f;
    EXPECT_EQ(hfmcam.vsmSy, r.sy) << "frame " << f;
  }
  EXPECT_EQ(hfmcam.flag & 1, 0);
  ASSERT_EQ(ts_ptes_ON(o, 63, &pos, &rot), 1);
  step();
  EXPECT_EQ(hfmcam.flag & 1, 1) << "the mirror hidden";

  // Ended while it zooms: the zoom is off at once.
  ASSERT_EQ(ts_ptes_DEL(o, 62), 1);
  ASSERT_EQ(ts_ptes_ON(o, 62, &pos, &rot), 1);
  step(5);
  EXPECT_EQ(hfmcam.vsmFg, 2);
  EXPECT_EQ(ts_ptes_DEL(o, 62), 1);
  EXPECT_EQ(hfmcam.vsmFg, 0);
  ts_ptefc_erase(o);
}

}  // namespace
