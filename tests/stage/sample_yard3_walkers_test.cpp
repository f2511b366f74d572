// Stage 1 area 3 played from its input script through the route walkers'
// stretch: the pacer paces turned across the route, the hopper hops between
// its limits, the charger charges and turns at its limits (the three on a
// line beside the hero's way), the board rider leans into its bend, and the vacuum enemy swallows the hero
// and spits it out onto route 1 at 1697 (x 9497).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/pad/pads.h"
#include "stage/ugsub.h"
#include "stage/ugzmot.h"
#include "stage/zflic.h"
#include "stage/zwalkvar.h"
#include "system/gamework.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_yard3_walkers.h"
#include "world/objpir0.h"

namespace {

namespace s = tools::sample;

_objwork* find(int stat1) {
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 3 && o.stat1 == stat1) return &o;
  return nullptr;
}
int motion(_objwork* o) { return UgGetMotStat(static_cast<ZAKO_WORK*>(o->Work.get())); }

TEST(Yard3Walkers, TheHeroMeetsTheWalkersAndIsSpatOutOntoRoute1) {
  platform::reset_console();
  std::string error;
  ASSERT_TRUE(platform::console().pads->load_script_file(std::string(PW_SOURCE_DIR) + "/tests/data/yard3-walkers.input",
                                                         &error))
      << error;
  testutil::begin_capture();
  testutil::boot_game(0x103);
  testutil::load_stage();
  float pace_lo = 1e9f, pace_hi = -1e9f, hop_lo = 1e9f, hop_hi = -1e9f, swell = 0.0f;
  bool sideways = false, hopped = false, charged = false, turned = false, leaned = false, seized = false;
  float landed_x = 0.0f, landed_z = 0.0f;
  int landed_rtn = -1;
  for (int f = 0; f < 4200; ++f) {
    testutil::play_frame();
    _objwork* h = GameGbl.pirwen;
    ASSERT_NE(h, nullptr);
    if (_objwork* o = find(0x808); o && o->bun0 >= ZW4_MOVE) {
      pace_lo = std::min(pace_lo, o->posi[0]);
      pace_hi = std::max(pace_hi, o->posi[0]);
      sideways |= std::fabs(o->rot[1]) < 0.05f;  // its route runs along x: heading -pi/2
    }
    if (_objwork* o = find(0x80C); o && o->bun0 >= ZW5_TURN) {
      hop_lo = std::min(hop_lo, o->posi[0]);
      hop_hi = std::max(hop_hi, o->posi[0]);
      hopped |= o->bun0 == ZW5_JUMP && o->posi[1] < -30.0f;
    }
    if (_objwork* o = find(0x80D)) {
      charged |= o->bun0 == ZW6_MOVE && std::abs(o->reg3) == std::abs(s::kY3ChargeSpeed);
      turned |= o->bun0 == ZW6_TURN;
    }
    if (_objwork* o = find(0x80B)) leaned |= motion(o) >= 0x20 && motion(o) <= 0x23;
    if (_objwork* o = find(0x80A)) {
      seized |= (static_cast<HERO_WORK*>(h->Work.get())->gimm_flag & PIR_GIMM_HIDDEN) != 0;
      swell = std::max(swell, o->freg0);
      if (o->bun0 == ZV_SPIT_BACK && landed_rtn < 0) {
        landed_x = h->posi[0];
        landed_z = h->posi[2];
        landed_rtn = h->rtw.rtn;
      }
    }
  }
  const std::string out = testutil::end_capture();
  EXPECT_EQ(out.find("yPirwenDead"), std::string::npos);
  // The pacer: its reach either side and the drift of its turn and stop.
  EXPECT_TRUE(sideways);
  EXPECT_LT(pace_lo, s::kY3PacerCnt - s::kY3PacerReach);
  EXPECT_GT(pace_hi, s::kY3PacerCnt + s::kY3PacerReach);
  EXPECT_GT(pace_lo, s::kY3PacerCnt - s::kY3PacerReach - 60);
  EXPECT_LT(pace_hi, s::kY3PacerCnt + s::kY3PacerReach + 60);
  EXPECT_TRUE(hopped);
  EXPECT_GT(hop_lo, s::kY3HopperFrom - 60);
  EXPECT_LT(hop_hi, s::kY3HopperTo + 60);
  EXPECT_TRUE(charged);
  EXPECT_TRUE(turned);
  EXPECT_TRUE(leaned);
  EXPECT_TRUE(seized);
  EXPECT_GT(swell, 1.5f * UgZakoDefScale(s::kY3VacuumSpecies));
  const size_t at = out.find("atackikou\n");
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(out.find("atackikou\n", at + 1), std::string::npos) << "once";
  EXPECT_EQ(landed_rtn, 1);
  EXPECT_NEAR(landed_x, s::kY3Route1X0 + kZVLandAt / 4096, 0.5f);
  EXPECT_NEAR(landed_z, s::kY3Route1Z, 0.5f);
  // He stops beside the vacuum's route, out of its reach.
  EXPECT_EQ(GameGbl.pirwen->rtw.rtn, 1);
  EXPECT_LT(GameGbl.pirwen->posi[0], s::kY3Route1X1);
  EXPECT_EQ(GameGbl.pirwen->posi[1], 0.0f);
}

}  // namespace
