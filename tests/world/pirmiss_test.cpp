// The miss entries, the two miss actions and the restart they lead to, on
// the hero built by its own set-up.
#include "world/pirmiss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/filter.h"
#include "stage/ugrestart.h"
#include "tests/common/console_capture.h"
#include "tests/world/hero_fixture.h"

namespace {

// The search resumes one character after the last hit, so overlapping occurrences count
// separately: "aa" is found twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Sets a restart point with recognisable values (route 4, 120 units, height -30, area 0x0101), so
// that whatever a miss copies out of it can be told from the hero's own start. The helpers call
// entries and action steps directly, so a test picks the frame number itself.
class Miss : public herotest::HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    // restartData is a global that the next lines overwrite, so the copy must come first; TearDown
    // puts it back.
    saved_ = restartData;
    restartData.rno = 4;
    restartData.mcn = 120;
    restartData.ypos = -30.0f;
    restartData.pirmode = 1;
    restartData.pirdir = 1;
    restartData.vision = 0x0101;
    GameGbl.non_pause_flag = 0;
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
  }
  void TearDown() override {
    restartData = saved_;
    HeroTest::TearDown();
  }
  // The action's step at `count`, as the hero's frame calls it.
  void step_at(int count) {
    h->count = count;
    if (hero->bun0 == 12) Hero_Dead_Sub(hero, h);
    if (hero->bun0 == 34) Hero_LifeLost_Sub(hero, h);
  }
  // Filter control objects in the pool.
  static int filters() {
    int n = 0;
    // The && yields 0 or 1, which is added directly. Freeing a filter in these tests clears stat0
    // and leaves its kind in stat1, so both words have to be tested.
    for (int i = 0; i < OBJ_POOL_SIZE; ++i) n += ObjWorkBuff[i].stat0 == 1 && ObjWorkBuff[i].stat1 == OBJR_FILTER;
    return n;
  }
  // Starts the miss of `action` from its entry.
  void miss(int action) {
    // Action 12 starts from the pit entry here; the drowning entry would also start a filter and
    // set yarare_bun to 2.
    if (action == 12) rvPirPhCode01(hero, h);
    if (action == 34) rvPirNoLife(hero, h);
  }
  RESTARTDATA saved_{};
  testutil::GlobalsGuard sys_{SysGbl};
};

TEST_F(Miss, EachEntryStartsItsActionWithTheSavedRestartPoint) {
  const struct {
    const char* what;
    void (*entry)(OBJWORK*, HERO_WORK*);
    int action, filters;
  } cases[] = {
      {"health out", rvPirNoLife, 34, 1},
      {"pit floor", rvPirPhCode01, 12, 0},
      {"drowning floor", rvPirPhCode03, 12, 1},
  };
  for (const auto& c : cases) {
    // Filters left by the row before are freed first. Otherwise the pit row would count the one
    // started by the health row and miss its expected 0.
    for (int i = 0; i < OBJ_POOL_SIZE; ++i) {
      if (ObjWorkBuff[i].stat1 == OBJR_FILTER) ObjWorkBuff[i].stat0 = 0;
    }
    // Action 1 lies outside the miss, so the entry starts afresh. The count and speeds are
    // non-zero so that the zeros checked below must come from the entry.
    hero->bun0 = 1;
    h->count = 33;
    h->mispd = h->michispd = 0x2000;
    h->da_muteki = 0;
    testutil::begin_capture();
    c.entry(hero, h);
    testutil::end_capture();
    EXPECT_EQ(hero->bun0, c.action) << c.what;
    EXPECT_EQ(h->count, 0) << c.what;
    EXPECT_EQ(h->mispd, 0) << c.what;
    EXPECT_EQ(h->michispd, 0) << c.what;
    EXPECT_EQ(h->da_muteki, 0x1000) << c.what;
    EXPECT_EQ(GameGbl.Re_st_rtn, 4) << c.what;
    // The saved position is in whole units while Re_st_mcn has 12 fraction bits: 120 << 12 =
    // 491520.
    EXPECT_EQ(GameGbl.Re_st_mcn, 120 << 12) << c.what;
    EXPECT_EQ(GameGbl.Re_st_vision, 0x0101) << c.what;
    EXPECT_FLOAT_EQ(GameGbl.Re_st_height, -30.0f) << c.what;
    EXPECT_EQ(filters(), c.filters) << c.what << ": the fade to black starts at once";
  }
}

TEST_F(Miss, RepeatedFloorCallsOnlyStopTheFallFromFrame60) {
  for (auto entry : {rvPirPhCode01, rvPirPhCode03}) {
    hero->bun0 = 1;
    h->yarare_bun = 0;
    testutil::begin_capture();
    entry(hero, h);
    const std::string first = testutil::end_capture();
    EXPECT_EQ(count_of(first, "yPirwenDead ...\n"), 1);
    // 59 and 60 sit on either side of the limit: the fall speed of 4 survives at 30 and 59 and
    // becomes 0 at 60 and 90.
    for (const int count : {30, 59, 60, 90}) {
      h->count = count;
      // 7 differs from the 0x1000 that a starting miss writes, so a second start would show.
      h->da_muteki = 7;
      hero->spd[1] = 4.0f;
      testutil::begin_capture();
      entry(hero, h);
      const std::string said = testutil::end_capture();
      EXPECT_EQ(h->count, count) << "nothing starts again";
      EXPECT_EQ(h->da_muteki, 7);
      EXPECT_EQ(hero->spd[1], count >= 60 ? 0.0f : 4.0f) << count;
      EXPECT_EQ(said.find("yPirwenDead"), std::string::npos) << "no second death sound";
    }
  }
}

TEST_F(Miss, TheDrowningSoundKeysOnceWhileTheHeroDrowns) {
  hero->bun0 = 1;
  testutil::begin_capture();
  rvPirPhCode03(hero, h);
  hero->bun0 = 1;  // a fresh miss while still drowning keys nothing
  rvPirPhCode03(hero, h);
  const std::string said = testutil::end_capture();
  EXPECT_EQ(count_of(said, "pattern=2\n"), 1);
  EXPECT_EQ(h->yarare_bun, 2);
}

// Letting go writes the enemy's own state word; its slot stays the enemy's,
// so the filter the miss starts on the same frame takes another one.
TEST_F(Miss, AHeldEnemyIsLetGoOnlyInTheLifeLostMissAtFrame61) {
  for (const int action : {12, 34}) {
    _objwork* held = claim(5);
    // A non-zero state word makes the release visible, since letting go writes 0 to it.
    held->stat = 7;
    hero->reg0 |= PIR_R0_HOLD;
    h->mochifuku = held;
    hero->bun0 = 1;
    std::vector<bool> let_go;
    testutil::begin_capture();
    miss(action);
    for (int count = 58; count <= 61; ++count) {
      step_at(count);
      let_go.push_back((hero->reg0 & PIR_R0_HOLD) == 0 && held->stat == 0);
      EXPECT_EQ(held->stat0, 1) << action << " at " << count << ": the enemy keeps its slot";
      EXPECT_EQ(held->stat1, 5) << action << " at " << count << ": no filter in the enemy's slot";
    }
    testutil::end_capture();
    // The entries stand for counts 58 to 61, so the last one is frame 61, where action 34 expects
    // true and action 12 false.
    const std::vector<bool> want = {false, false, false, action == 34};
    EXPECT_EQ(let_go, want) << action;
    EXPECT_EQ(h->mochifuku.get(), held) << "the pointer still names the enemy";
    held->stat0 = 0;
  }
}

TEST_F(Miss, ALifeGoesAtFrame61AndTheRestartFollows) {
  const struct {
    int action, bun1, restart_at, pause_refused;
  } cases[] = {
      {12, 1, 120, 0},
      {34, 1, 220, 1},
      {34, 2, 170, 1},
      {34, 4, 170, 1},
  };
  for (const auto& c : cases) {
    GameGbl.pirZanki[0] = 3;
    GameGbl.pirLife[0] = 3;
    // Starts at 0 because the loop below takes the first non-zero value as the restart.
    GameGbl.init_vision = 0;
    GameGbl.non_pause_flag = 0;
    hero->bun0 = 1;
    hero->bun1 = static_cast<s16>(c.bun1);
    testutil::begin_capture();
    miss(c.action);
    int lost_at = -1, restart_at = -1;
    // 230 lies past the latest expected restart, 220, so the loop ends even if none comes, and
    // restart_at then stays -1.
    for (int count = 0; count <= 230 && restart_at < 0; ++count) {
      const int before = GameGbl.pirZanki[0];
      step_at(count);
      if (GameGbl.pirZanki[0] != before && lost_at < 0) lost_at = count;
      if (GameGbl.init_vision != 0) restart_at = count;
    }
    const std::string said = testutil::end_capture();
    EXPECT_EQ(lost_at, 61) << c.action;
    EXPECT_EQ(GameGbl.pirZanki[0], 2) << c.action;
    EXPECT_EQ(restart_at, c.restart_at) << c.action << "/" << c.bun1;
    EXPECT_EQ(GameGbl.init_vision, 0x0101) << "the restart point's area";
    EXPECT_EQ(GameGbl.pirLife[0], 3);
    EXPECT_EQ(GameGbl.non_pause_flag, c.pause_refused) << c.action;
    EXPECT_NE(said.find("Init_Restart End\n"), std::string::npos);
  }
}

TEST_F(Miss, TheDeadStepDrainsHealthAndPrintsItsLines) {
  hero->bun0 = 12;
  h->f_phcode = 0xff0000;
  // Three steps from 2 give 1, 0 and 0 again, which reaches the lower limit.
  GameGbl.pirLife[0] = 2;
  testutil::begin_capture();
  step_at(5);
  step_at(6);
  step_at(7);
  testutil::end_capture();
  EXPECT_EQ(GameGbl.pirLife[0], 0) << "one a frame, never below 0";
  EXPECT_EQ(screen1_at(15, 20).substr(0, 12), "RAKKA MISS!!");
  EXPECT_EQ(screen1_at(2, 17).substr(0, 8), "DEAD = 7");

  // 2 is the value the drowning entry leaves. With it the step halves the fall speed, here from 8
  // to 4.
  h->yarare_bun = 2;
  hero->spd[1] = 8.0f;
  testutil::begin_capture();
  step_at(8);
  testutil::end_capture();
  EXPECT_EQ(hero->spd[1], 4.0f);
  EXPECT_EQ(screen1_at(2, 16).substr(0, 6), "SUI SI");
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY);
}

TEST_F(Miss, WithTheRestartSwitchOffTheDeadActionNeverEnds) {
  // With bit 0x2 clear, 400 steps run far past frames 61 and 120, where this action otherwise
  // takes a life and restarts.
  rvDG.opflag &= ~0x2;
  hero->bun0 = 12;
  testutil::begin_capture();
  for (int count = 0; count < 400; ++count) step_at(count);
  testutil::end_capture();
  EXPECT_EQ(GameGbl.pirZanki[0], 3);
  EXPECT_EQ(GameGbl.init_vision, 0);
}

TEST_F(Miss, TheLastLifeLeadsToTheStagesEndScreen) {
  testutil::begin_capture();
  testutil::start_link();  // the sound that a game over stops
  testutil::end_capture();
  GameGbl.vision = 0x0102;
  GameGbl.pirZanki[0] = 1;
  hero->bun0 = 1;
  testutil::begin_capture();
  miss(12);
  // Count 120 has to be included: it is the frame in which action 12 restarts.
  for (int count = 0; count <= 120; ++count) step_at(count);
  testutil::end_capture();
  EXPECT_EQ(GameGbl.pirZanki[0], 0);
  // The high byte of the current area 0x0102 is kept and the low byte becomes 0xee; the restart
  // point's 0x0101 is not used.
  EXPECT_EQ(GameGbl.init_vision, 0x01ee);
}

TEST_F(Miss, ARestartRouteOfMinusOneLeavesTheStartPoint) {
  for (const int rno : {-1, 4}) {
    restartData.rno = rno;
    // Both values are written again on each pass, so the second pass does not start from what the
    // first one left.
    GameGbl.st_rtn = herotest::kFlat;
    GameGbl.st_mcn = herotest::kStartUnits * FX12_ONE;
    hero->bun0 = 1;
    testutil::begin_capture();
    rvPirPhCode01(hero, h);
    for (int count = 0; count <= 120; ++count) step_at(count);
    testutil::end_capture();
    EXPECT_EQ(GameGbl.st_rtn, rno == -1 ? herotest::kFlat : 4) << rno;
    EXPECT_EQ(GameGbl.st_mcn, rno == -1 ? herotest::kStartUnits * FX12_ONE : 120 << 12) << rno;
  }
}

}  // namespace
