/*
 * Steps the walker job Z_Walk00 one frame at a time and checks its states: standby, walk, turn,
 * stop, jump, push and explosion. The fixture wires one object to a zeroed work block and a
 * hand-made table row; a test edits the row, usually calls walking() to pass the trigger, then
 * steps and reads bun0, the work and the registers. Some tests write bun0 to enter a state
 * directly. Tests with several cases call SetUp again for each, which clears row and work so that
 * nothing carries over. The last test instead starts a stage from a placement section, to try a
 * record without a row.
 */
#include "stage/zwalk00.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "stage/ugdraw.h"
#include "stage/ugfunc.h"
#include "stage/ugsub.h"
#include "stage/ugzif.h"
#include "stage/ugzmot.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;

// A walker of species 1 on the fixture's flat route 0 at 5000 units, its
// row in a local walker table.
struct Walker : ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    rowp = ee_ptr<ZAKO_WALK00>(getmem(ZAKO_WORK_BLOCK));
    wp = ee_ptr<ZAKO_COMMON>(getmem(ZAKO_WORK_BLOCK));
    std::memset(rowp, 0, sizeof *rowp);
    rowp->zgene.herootno = 0;
    rowp->zgene.heroot = 5000;
    rowp->zgene.turnint = -1;
    // Route distances and speeds have 12 fraction bits, so 0x2000 is 2 units a frame.
    rowp->walkspd = 0x2000;
    rowp->jumphigh = 40;
    rowp->jumptime = 20;
    // With -1 in the targets, in tachido and in turnint above, the walker neither meets a limit,
    // stops nor turns to the hero, so a test switches on just what it needs.
    rowp->target0 = rowp->target1 = -1;
    rowp->tachido = -1;
    tekidata.zako_walk00 = rowp;
    ZAKODataBuffp = nullptr;  // a table set by hand, without a section
    o = &ObjWorkBuff[7];
    InitObjWork(o);
    o->stat0 = 3;
    o->stat1 = 0x800;
    o->Work = wp;
    std::memset(wp, 0, ZAKO_WORK_BLOCK);
    wp->tekipic = 1;
    // The hit job retires a walker beyond these.
    wp->xzdis = wp->ydis = 2048;
    o->reg6 = 0;
    // The starting distance is handed over in reg7; the first step copies it into michinori.
    o->reg7 = 5000 * FX12_ONE;
    o->option = 0;
  }
  void TearDown() override {
    tekidata.zako_walk00 = nullptr;
    InitObjWork(o);
    ZakoStage::TearDown();
  }
  std::string step(int n = 1) {
    return console([&] {
      for (int i = 0; i < n; ++i) Z_Walk00(o);
    });
  }
  // Started and walking forward.
  void walking() {
    // The first step leaves the walker in standby and the second, with the hero right at the
    // trigger, sets it walking. A failed ASSERT returns from this helper only, not from the
    // calling test.
    hero_at(0, 5000);
    step(2);
    ASSERT_EQ(o->bun0, ZW_WALK);
  }
  int motion() const { return wp->motno; }
  int work_units() const { return wp->michinori >> 12; }

  ZAKO_WALK00* rowp = nullptr;
  ZAKO_COMMON* wp = nullptr;
  OBJWORK* o = nullptr;
};

TEST_F(Walker, StartsInStandbyOnItsRoute) {
  hero_at(0, 1000);
  const std::string out = step();
  EXPECT_EQ(o->bun0, ZW_STANDBY);
  EXPECT_TRUE(has_line(out, "zakow->fkag 0")) << out;
  // Compares the whole word, top bit included; other tests mask that bit off to see the motion
  // number alone.
  EXPECT_EQ(static_cast<u32>(motion()), 0x800000f0u);
  EXPECT_EQ(wp->michinori, 5000 * FX12_ONE);
  EXPECT_FLOAT_EQ(o->posi[0], 5000.0f);
  EXPECT_FLOAT_EQ(wp->gspd, 1.0f);
  EXPECT_GT(wp->jumpspd, 0.0f);
  EXPECT_EQ(o->Draw.get(), &UgDrawGeneralT);
  EXPECT_EQ(o->DrMir.get(), &UgDrawGeneralMirT);
  step(5);
  EXPECT_EQ(o->bun0, ZW_STANDBY) << "the hero is far from the trigger";
}

TEST_F(Walker, TheTriggerReaches24Units) {
  // The bound is inclusive on both sides: 24 ahead or behind starts the walk and 25 does not.
  for (int off : {24, -24, 25}) {
    SetUp();
    hero_at(0, 5000 + off);
    step(2);
    EXPECT_EQ(o->bun0, off == 25 ? ZW_STANDBY : ZW_WALK) << off;
  }
  // Backward start when the low nibble of hoko is set.
  SetUp();
  rowp->zgene.hoko = 0x01;
  hero_at(0, 5000);
  step(2);
  EXPECT_EQ(wp->wspd, -0x2000);
  EXPECT_EQ(o->reg2, -1);
}

TEST_F(Walker, WalksAlongTheRouteAndTurnsAtItsLimit) {
  rowp->target1 = 5002;
  walking();
  const s32 m = wp->michinori;
  step();
  EXPECT_EQ(wp->michinori, m + 0x2000);
  for (int i = 0; i < 10 && o->bun0 == ZW_WALK; ++i) step();  // beyond 5002: a turn starts
  ASSERT_EQ(o->bun0, ZW_TURN);
  // Standing exactly on the limit is not enough: at 2 units a frame from 5000 the walker passes
  // 5002 and turns at 5004.
  EXPECT_GT(work_units(), 5002);
  const float r0 = o->rot[1];
  step();
  EXPECT_NEAR(UgAngDef(r0, o->rot[1]), 3.141592f / 30, 1e-4);
  // Starts at 1 because the step measured above was already part of the turn. 30 frames of pi / 30
  // make the half turn, after which the speed has changed sign.
  int frames = 1;
  while (o->bun0 == ZW_TURN && frames < 100) {
    step();
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(wp->wspd, -0x2000);
  EXPECT_EQ(motion() & 0x7fffffff, UG_MOT_WALK);
}

TEST_F(Walker, AStopBeatsTheTurnTowardTheHero) {
  struct {
    s16 turnint, tachido;
    // The first two cases differ only in tachido, which shows that the stop is chosen when both
    // apply. In the third an interval of 5 is not yet used up after one frame.
    s16 state;
  } cases[] = {{0, -1, ZW_TURN}, {0, 200, ZW_STOP}, {5, -1, ZW_WALK}};
  for (const auto& c : cases) {
    SetUp();
    rowp->zgene.turnint = c.turnint;
    rowp->tachido = c.tachido;
    walking();
    step();
    EXPECT_EQ(o->bun0, c.state) << c.turnint << " " << c.tachido;
  }
  // furimuki counts only while reg0 is set.
  SetUp();
  rowp->zgene.turnint = 3;
  walking();
  step(10);
  EXPECT_EQ(wp->furimuki, 0);
  // From here the interval of 3 is counted: three more frames still walk and the fourth turns.
  o->reg0 = 1;
  step(3);
  EXPECT_EQ(o->bun0, ZW_WALK);
  step();
  EXPECT_EQ(o->bun0, ZW_TURN);
}

TEST_F(Walker, AStopEndsByTheHighNibbleOfHoko) {
  for (int nib : {0, 3}) {
    SetUp();
    rowp->tachido = 2;
    // The low nibble stays 0, so the walker starts forward in both cases; 3 gives 0x30.
    rowp->zgene.hoko = static_cast<s8>(nib << 4);
    walking();
    step(3);
    ASSERT_EQ(o->bun0, ZW_STOP);
    EXPECT_GE(motion() & 0x7fffffff, 5);
    EXPECT_LE(motion() & 0x7fffffff, 7);
    step(96);
    EXPECT_EQ(o->bun0, ZW_STOP);
    // The 97th frame after the check for ZW_STOP is the first that may leave it: a high nibble of
    // 0 walks on, while 3 remains stopped.
    step();
    EXPECT_EQ(o->bun0, nib == 0 ? ZW_WALK : ZW_STOP) << nib;
  }
}

TEST_F(Walker, ADitchJumpsAtTwiceTheSpeedOrTurns) {
  for (int mizo : {0, 1, 2}) {
    SetUp();
    rowp->mizo = static_cast<s16>(mizo);
    walking();
    o->posi[1] = -20.0f;  // the ground ahead lies 20 below: a ditch
    step();
    if (mizo == 0) {
      EXPECT_EQ(o->bun0, ZW_TURN);
      continue;
    }
    ASSERT_EQ(o->bun0, ZW_JUMP) << mizo;
    const s32 m = wp->michinori;
    // Measured on the frame after the take-off: 0x4000, or 4 units, against 2 when walking.
    step();
    EXPECT_EQ(wp->michinori - m, 2 * 0x2000) << mizo;
  }
}

TEST_F(Walker, APushOverADitchFallsAtTheSingleSpeed) {
  walking();
  o->bun0 = ZW_PUSHED;
  o->reg1 = -1;
  o->reg5 = 0x3c00;
  o->posi[1] = -20.0f;
  step();
  EXPECT_EQ(o->bun0, ZW_JUMP);
  EXPECT_EQ(o->reg4, 1);
  // The push is taken out so that the distance measured next is the walker's own speed alone.
  o->reg5 = 0;
  const s32 m = wp->michinori;
  // Read before the next step changes it. Negative is up, so the fall off the edge begins with a
  // small hop.
  const float vy = o->spd[1];
  step();
  EXPECT_EQ(wp->michinori - m, 0x2000);
  EXPECT_LT(vy, 0.0f);
  // Pushed on level ground the push runs out into a walk.
  SetUp();
  walking();
  o->bun0 = ZW_PUSHED;
  o->reg1 = 1;
  // A push this small is used up within three frames, and with ground underfoot the walker goes
  // back to walking.
  o->reg5 = 0x400;
  step(3);
  EXPECT_EQ(o->bun0, ZW_WALK);
}

TEST_F(Walker, TheFallSpeedIsCappedExceptForTheBoardRiders) {
  for (int sp : {1, 12}) {
    SetUp();
    wp->tekipic = static_cast<s16>(sp);
    walking();
    o->bun0 = ZW_JUMP;
    // Already above the cap, so one frame is enough to tell: species 1 is cut to 7.99975, while
    // species 12 goes on gaining speed.
    o->spd[1] = 8.5f;
    step();
    if (sp == 12)
      EXPECT_GT(o->spd[1], 8.5f);
    else
      EXPECT_FLOAT_EQ(o->spd[1], 7.99975f);
  }
}

TEST_F(Walker, ANegativeJumpHeightTurnsGravityUp) {
  rowp->jumphigh = -40;
  step();
  EXPECT_FLOAT_EQ(wp->gspd, -1.0f);
  EXPECT_LT(wp->juryoku, 0.0f);
}

TEST_F(Walker, OtherObjectsMakeItJumpInPlace) {
  walking();
  UgSetZStatus(o, UG_ZSTAT_JUMP);
  EXPECT_EQ(o->bun0, ZW_JUMP_HERE);
  EXPECT_FLOAT_EQ(o->spd[1], -wp->jumpspd);
  EXPECT_EQ(static_cast<u32>(motion()), 0x80000002u);
  const s32 m = wp->michinori;
  step();
  EXPECT_EQ(wp->michinori, m) << "no route movement";
  // The request is taken while walking but ignored in a turn, which must run to its end
  // undisturbed.
  o->bun0 = ZW_TURN;
  UgSetZStatus(o, UG_ZSTAT_JUMP);
  EXPECT_EQ(o->bun0, ZW_TURN);
}

TEST_F(Walker, TheFuseBurns300FramesFromTheFirstFrameNear) {
  wp->tekipic = 38;
  rowp->zgene.herootno = 5;  // never triggered: it waits
  hero_at(0, 5300);          // 300 away
  step(3);
  EXPECT_EQ(o->DrEff.get(), nullptr);
  hero_at(0, 5150);
  step();
  ASSERT_EQ(o->DrEff.get(), &DrawOinkTestZ);
  // The fuse was lit in the step before, so 299 more frames leave it one short and the next one,
  // the 300th, explodes.
  step(299);
  EXPECT_EQ(o->bun0, ZW_STANDBY);
  step();
  EXPECT_EQ(o->bun0, ZW_EXPLODE);
  EXPECT_EQ(o->reg0, 0);
  step();
  EXPECT_EQ(o->reg0, 1) << "the explosion runs from the next frame";
}

// A record whose option lies past the area's walker table.
TEST_F(ZakoStage, AWalkerWithoutItsRowHoldsStill) {
  tools::PlacementSection sec;
  ZAKO_WALK00 r{};
  r.tachido = -1;
  sec.set(TS_ZAKO_WALK00, std::vector<ZAKO_WALK00>{r});
  ZAKO_SHUTUGEN good = testutil::record(0x800, 0, 1000, 1010);
  good.option = 0;
  ZAKO_SHUTUGEN bad = testutil::record(0x800, 1, 1000, 1020);
  // The section holds a single row, so 0 is the last valid index and 1 is already outside.
  bad.option = 1;
  sec.set(TS_ZAKOSHUTUGEN, std::vector<ZAKO_SHUTUGEN>{good, bad});
  sec.lists[0] = {0, 1};
  start(one_area(sec));
  console([] { UgZakoJobMain(); });
  const auto walkers = objects(0x800);
  ASSERT_EQ(walkers.size(), 2u);
  // The job runs for both walkers. The one without a row must report it and go to ZW_HELD, while
  // its neighbour starts as usual.
  const std::string out = console([&] {
    for (OBJWORK* o : walkers) Z_Walk00(o);
  });
  EXPECT_TRUE(has_line(out, "Z_Walk00: no walker row 1")) << out;
  for (OBJWORK* o : walkers) EXPECT_EQ(o->bun0, o->option == 0 ? ZW_STANDBY : ZW_HELD);
}

}  // namespace
