/*
 * Checks what survives when the hero is lost and an area starts again. UgSaveforReStart records a
 * point together with the out-flags, item flags and counter of the stage; UgReStartJob then arms a
 * trigger, and UgZakoInitArea uses it up and puts the saved state back. The flag buffers are kept
 * per area, so the tests write to them directly and look at areas other than the one being
 * entered. The getters give the saved point back to the caller, and a new stage start discards it.
 */
#include "stage/ugrestart.h"

#include <gtest/gtest.h>

#include <string>

#include "stage/ugout.h"
#include "tests/stage/zako_fixture.h"

namespace {

class Restart : public testutil::ZakoStage {
 protected:
  void SetUp() override {
    ZakoStage::SetUp();
    // Three empty areas give every zoutflgBufp and ioutflgBufp index used below a buffer, and no
    // record can change a flag by itself.
    start(tools::build_placement_block({{}, {}, {}}), 0);
  }
  // The area start after the hero was lost.
  std::string restart_in(int area) {
    UgReStartJob();
    GameGbl.vision = 0x100 | area;
    return console([] { UgZakoInitArea(); });
  }
};

// A kill in area 1 and the counter both stay as they are, because there is no saved state to go
// back to.
TEST_F(Restart, WithoutASaveOnlyTheHandsAreEmptied) {
  zoutflgBufp[1][4] = 0xf1;
  UgDebDPcnt = 12;
  LastBalloonPic = 9;
  const std::string out = restart_in(1);
  EXPECT_EQ(LastBalloonPic, -1);
  EXPECT_EQ(ugRestartTrg, 0) << "consumed by the area start";
  EXPECT_EQ(zoutflgBufp[1][4], 0xf1);
  EXPECT_EQ(UgDebDPcnt, 12);
  EXPECT_EQ(out.find("restart!"), std::string::npos);
  EXPECT_EQ(UgReStartJobMain(), 1);
}

TEST_F(Restart, ASaveWithRouteMinusOneCopiesTheHero) {
  hero_at(1, 700, -35.5f);
  hero->rtw.cnt += 0x800;  // half a unit: whole units are kept
  hero->bun1 = 4;
  // Route -1 takes the route, position, height and mode from the hero, so 99, 1.0f and 2 are
  // ignored; the direction 3 is still used. The hero's 700.5 units are stored as 700.
  const std::string out = console([] { UgSaveforReStart(-1, 99, 1.0f, 2, 3); });
  EXPECT_EQ(restartData.flag, 1);
  EXPECT_EQ(restartData.rno, 1);
  EXPECT_EQ(restartData.mcn, 700);
  EXPECT_EQ(restartData.ypos, -35.5f);
  EXPECT_EQ(restartData.pirmode, 4);
  EXPECT_EQ(restartData.pirdir, 3);
  EXPECT_EQ(restartData.vision, 0x100);
  const auto lines = testutil::lines_of(out);
  EXPECT_EQ(lines.front(), "restart save" + std::string(61, '\''));
  EXPECT_EQ(lines.back(), "restart save" + std::string(58, '\'') + "end");

  // A second save replaces the first, and with a real route number the arguments count instead of
  // the hero.
  console([] { UgSaveforReStart(2, 340, -8.0f, 5, 1); });
  EXPECT_EQ(restartData.rno, 2);
  EXPECT_EQ(restartData.mcn, 340);
  EXPECT_EQ(restartData.ypos, -8.0f);
  EXPECT_EQ(restartData.pirmode, 5);
}

TEST_F(Restart, GettersGiveThePointBackAndSayEachValueTwice) {
  console([] { UgSaveforReStart(2, 340, -8.0f, 5, 1); });
  int mcn = 0;
  const std::string out = console([&] { mcn = UgReStartPirMichinori(); });
  // The stored value is in whole units and the result in 4096ths, while the printed line shows the
  // stored 340 in hex, as 154.
  EXPECT_EQ(mcn, 340 << 12);
  EXPECT_EQ(out, "restartData.mcn 154\nrestartData.mcn 154\n");
  std::string lines = console([] {
    EXPECT_EQ(UgReStartPirRouteNo(), 2);
    EXPECT_EQ(UgReStartPirYposition(), -8.0f);
    EXPECT_EQ(UgPirMode(), 5);
    EXPECT_EQ(UgReStartVision(), 0x100);
    EXPECT_EQ(UgReStartPirDir(), 1);
  });
  EXPECT_EQ(testutil::lines_of(lines),
            (std::vector<std::string>{"restartData.rno 2", "restartData.rno 2", "restartData.ypos -8.000000",
                                      "restartData.ypos -8.000000", "restartData.pirmode 5", "restartData.pirmode 5",
                                      "restartData.vision 100", "restartData.vision 100", "restartData.pirdir 1",
                                      "restartData.pirdir 1"}));
  EXPECT_EQ(UgReStartFlag(), 1);
}

TEST_F(Restart, KillsInEveryAreaAfterTheSaveAreUndone) {
  zoutflgBufp[0][3] = 0x01;  // alive at the save
  zoutflgBufp[2][8] = 0xf1;  // killed before the save
  ioutflgBufp[1][0] = 0x5;
  UgDebDPcnt = 40;
  ugitemKeyflag = 6;
  // Everything set above is part of the snapshot and everything below happens after it. Item flags
  // go back from 0x7 to 0x5, so an item taken since the save is available again.
  console([] { UgSaveforReStart(0, 10, 0.0f, 0, 0); });
  zoutflgBufp[0][5] = 0xf1;  // killed since, in this area
  zoutflgBufp[2][9] = 0xf1;  // and in another
  ioutflgBufp[1][0] = 0x7;
  UgDebDPcnt = 55;
  ugitemKeyflag = 0;
  const std::string out = restart_in(0);
  EXPECT_NE(out.find("restart!!!!!!!!!!!!!!!!!!!!!\n"), std::string::npos);
  // The snapshot holds 0x01 here, but no object outlives the restart, so the area start turns it
  // into 0 and the record can spawn.
  EXPECT_EQ(zoutflgBufp[0][3], 0) << "alive at the save: spawns again";
  EXPECT_EQ(zoutflgBufp[0][5], 0);
  EXPECT_EQ(zoutflgBufp[2][8], 0xf1);
  EXPECT_EQ(zoutflgBufp[2][9], 0);
  EXPECT_EQ(ioutflgBufp[1][0], 0x5);
  EXPECT_EQ(UgDebDPcnt, 40);
  EXPECT_EQ(ugitemKeyflag, 0) << "keys come back only through ReStartItemFlagSet";
  ReStartItemFlagSet();
  EXPECT_EQ(ugitemKeyflag, 6);
}

// The restart is armed as well as saved, so this also shows that a pending trigger does not leak
// into the new stage.
TEST_F(Restart, AStageStartForgetsTheSave) {
  console([] { UgSaveforReStart(0, 10, 0.0f, 3, 0); });
  UgReStartJob();
  start(tools::build_placement_block({{}}), 0);
  EXPECT_EQ(restartData.flag, 0);
  EXPECT_EQ(restartData.pirmode, -1);
  EXPECT_EQ(ugRestartTrg, 0);
}

}  // namespace
