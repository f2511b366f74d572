// The third boss on stage 23 of the sample disc, played by the game's own
// steps: its models, smoke texture and sound bank from the stage's data.
#include <gtest/gtest.h>

#include <set>

#include "bosses/dvboss03.h"
#include "bosses/dvgbl.h"
#include "bosses/dvgif.h"
#include "platform/console.h"
#include "render/sfxmot.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/sound.h"
#include "tests/bosses/arena_game.h"
#include "tests/common/console_capture.h"
#include "tools/lib/sample_boss3.h"

namespace {

class Boss3Arena : public bosstest::ArenaGame {
 protected:
  Boss3Arena() : ArenaGame(0x1700, dvBOSS_03) {}
};

TEST_F(Boss3Arena, TheStageBringsTheModelsSmokeAndSounds) {
  start();
  play(30);
  ASSERT_NE(boss, nullptr);
  dvBoss03Data* w = dvBoss03Work(boss);
  for (SFXOBJ* m :
       {w->p_boss.get(), w->p_core.get(), w->p_vernier.get(), w->p_tire.get(), w->p_tire_only.get(), w->p_homing.get()})
    EXPECT_NE(m, nullptr);
  // The smoke of slot 28 is a texture of its own, 32 x 32.
  ASSERT_TRUE(dvTexIndexOk(w->tex_smoke));
  EXPECT_EQ(texdeb[w->tex_smoke].pw, 32);
  EXPECT_EQ(texdeb[w->tex_smoke].ph, 32);
  // The route leaves room for both margins, and the engine sound plays.
  EXPECT_GT(w->rt_max, 4 * DV_B3_MARGIN);
  EXPECT_GE(SndData.stageTbl[tools::kBoss3SoundProgram], 0);
  EXPECT_EQ(w->se[0].f_used, 1);
  EXPECT_GE(w->se[0].n_obj, 0) << "the set-up sound found its tone";
  // The body's actions 1 to 15 last as the sample data says, all different.
  std::set<int> lengths;
  for (int k = 1; k <= 15; ++k) {
    SetActIp(w->p_boss, k);
    lengths.insert(static_cast<int>(GetActEndCnt(w->p_boss)));
  }
  EXPECT_EQ(lengths.size(), 15u);
}

}  // namespace
