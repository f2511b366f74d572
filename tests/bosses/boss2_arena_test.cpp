// The second boss on stage 22 of the sample disc, played by the game's own
// steps, and stage 26's moving floor pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "bosses/dvboss02.h"
#include "bosses/dvgbl.h"
#include "bosses/dvgif.h"
#include "bosses/dvitem.h"
#include "render/sfxmot.h"
#include "system/gamework.h"
#include "system/sound.h"
#include "tests/bosses/arena_game.h"
#include "tools/lib/sample_boss2.h"
#include "world/gimsys.h"

namespace {

// Logs what the boss does in each frame, so that a test can play hundreds of frames and judge the
// whole run afterwards from the counters.
class Boss2Arena : public bosstest::ArenaGame {
 protected:
  Boss2Arena() : ArenaGame(0x1600, dvBOSS_02) {}
  void on_frame() override {
    // A state is added only when it differs from the last one, so rows holds the order of the
    // states without their lengths; a state entered again later appears again.
    if (rows.empty() || rows.back() != boss->bun0) rows.push_back(boss->bun0);
    if (boss->bun0 == dv2MAIN && main_at < 0) main_at = frame;
    ++frame;
    frames_in[boss->bun0] += 1;
    // Up is negative y, so the smallest value is the highest point of the flight.
    if (boss->bun0 == dv2RKT || boss->bun0 == dv2RKT_STOP) top = std::min(top, boss->posi[1]);
    if (boss->bun0 == dv2MAIN) {
      dvBoss02Data* w = dvBoss02Work(boss);
      for (EEPtr<OBJWORK>& c : w->bunsin) {
        // Empty slots and clones not yet in dv2B_MAIN are passed over, since only a clone in its
        // main state is expected to share the boss's speed.
        if (c && c->bun0 == dv2B_MAIN && dvBoss02Work(c.get())->walk_spd != w->walk_spd) ++disagree;
      }
    }
  }
  std::vector<int> rows;
  int frames_in[DV_B2_ROWS] = {};
  float top = 0.0f;
  int disagree = 0;
  int frame = 0, main_at = -1;
};

TEST_F(Boss2Arena, TheStageBringsTheModelsAndSounds) {
  start();
  play(30);
  ASSERT_NE(boss, nullptr);
  dvBoss02Data* w = dvBoss02Work(boss);
  for (SFXOBJ* m : {w->sfx_boss.get(), w->sfx_boss_armor.get(), w->sfx_armor.get(), w->sfx_armor_no.get(),
                    w->sfx_anchor.get(), w->sfx_chain.get()})
    EXPECT_NE(m, nullptr);
  EXPECT_GE(SndData.stageTbl[tools::kBoss2SoundProgramA], 0);
  EXPECT_GE(SndData.stageTbl[tools::kBoss2SoundProgramB], 0);
  // The actions last as the sample data says, all different within a model.
  const auto lengths = [](SFXOBJ* m, int n, const int* want) {
    // Actions count from 1, so want[0] is not read. Equal lengths collapse in the set, so a size
    // of n proves that all n differ; the tolerance of 1 alone would not show that.
    std::set<int> seen;
    for (int k = 1; k <= n; ++k) {
      SetActIp(m, k);
      const int got = static_cast<int>(GetActEndCnt(m));
      seen.insert(got);
      EXPECT_NEAR(got, want[k], 1) << k;
    }
    return seen.size();
  };
  EXPECT_EQ(lengths(w->sfx_boss, 33, tools::kBoss2BodyFrames), 33u);
  EXPECT_EQ(lengths(w->sfx_boss_armor, 30, tools::kBoss2ArmoredFrames), 30u);
  EXPECT_EQ(lengths(w->sfx_armor, 4, tools::kBoss2ArmorFrames), 4u);
}

TEST_F(Boss2Arena, WithNoInputItRocketsAndFallsBackWithThreeHoppingClones) {
  start();
  play(720);
  ASSERT_NE(boss, nullptr);
  // The boss is found after its first frame (step 1).
  const std::vector<int> want = {dv2WAIT_RKT,   dv2RKT,        dv2RKT_STOP,    dv2CRT_DUMMY, dv2SET_DUMMY,
                                 dv2SET_DUMMY2, dv2SET_DUMMYE, dv2SET_DUMMYE2, dv2MAIN_INIT, dv2MAIN};
  // Must stop the test when the list is too short, as the next line builds a range of want.size()
  // entries from it.
  ASSERT_GE(rows.size(), want.size());
  EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + static_cast<long>(want.size())), want);
  EXPECT_LT(top, -400.0f);
  EXPECT_EQ(frames_in[dv2RKT_STOP], 61);
  dvBoss02Data* w = dvBoss02Work(boss);
  EXPECT_EQ(w->flg_bunsin, 3);
  // main_at stays -1 if the state is never reached and would pass here; the comparison above,
  // which ends in dv2MAIN, rules that out.
  EXPECT_LT(main_at, 400);
  EXPECT_EQ(disagree, 0) << "all four bodies hop the boss's way";
}

// The script's first throw: the hit at field 840 and the long roll after it.
TEST_F(Boss2Arena, TheFightScriptsFirstThrowStartsALongRoll) {
  start("boss2-fight.input");
  play(1000);
  ASSERT_NE(boss, nullptr);
  dvBoss02Data* w = dvBoss02Work(boss);
  EXPECT_EQ(w->hit_damage, 1);
  EXPECT_EQ(boss->bun0, dv2MOV_ROLL);
  // The sign is the direction of the roll, which the test leaves open.
  EXPECT_EQ(std::abs(w->walk_spd), 16384);
  EXPECT_GT(frames_in[dv2MOV_ROLL], 100);
}

class Boss6Floor : public bosstest::ArenaGame {
 protected:
  Boss6Floor() : ArenaGame(0x1a00, dvBOSS_GIMM) {}
};

TEST_F(Boss6Floor, TheStagesDataCarryTheFloorsPieces) {
  start();
  play(2);
  FVECTOR pos = {0, 0, 0, 1}, rot = {0, 0, 0, 0};
  OBJWORK* f = dvUgoYukaSet(pos, rot, 0);
  ASSERT_NE(f, nullptr);
  // Gives the new piece frames of its own, in which it has to get its work, its packet data and
  // its main state.
  play(2);
  ASSERT_NE(GimWorkOf(f), nullptr);
  EXPECT_NE(GimWorkOf(f)->hpo.get(), nullptr);
  EXPECT_TRUE(GimWorkOf(f)->vpo.dmatag);
  EXPECT_EQ(f->bun0, dvYUKA_MAIN);
}

}  // namespace
