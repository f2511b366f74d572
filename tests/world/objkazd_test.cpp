/*
 * Plays the wind bullet's life frame by frame through ObjKazd. The first frame creates its record,
 * after which it waits parked far below the stage. SetKazd requests a launch from the hero's aim;
 * the bullet then flies out until its range, time, a hit or a wall turns it round, homes in on the
 * hero and is ready again. Hero and bullet share hitram, which carries the launch request, the
 * hits and the ready state. The tests use a straight route, a hit map and a hero set up by hand,
 * and move the hero themselves.
 */
#include "world/objkazd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/common/globals_guard.h"
#include "tools/lib/hitmap_writer.h"
#include "tools/lib/route_writer.h"
#include "world/gim_route.h"
#include "world/gimsys.h"
#include "world/k_math.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

using Tris = std::vector<tools::HitTriangle>;

// Steps of the bullet.
constexpr s16 kOut = 1, kBack = 2, kWait = 4;
// Heights grow downward, so this is far below the stage.
constexpr float kPark = 28672.0f;

// Route 0 runs along +x from 0 and ends at x 200.
constexpr int kRouteEnd = 200;

// The hero, its bullet in the next slot as the stage set-up makes it, and
// the area's route and hit map.
class WindBullet : public testing::Test {
 protected:
  void SetUp() override {
    // Comes before everything else, because the route table, the hit map and the work records are
    // all taken from this memory.
    testutil::format_game_memory(true);
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    InitMichi(placed(tools::build_route_table({tools::route_from_points({{0, 0, 0}, {kRouteEnd, 0, 0}}, false)})));
    map({});

    hero = &ObjWorkBuff[0];
    hero->stat0 = 1;
    hero->stat1 = 1;
    hw = ee_ptr<HERO_WORK>(getmem(sizeof(HERO_WORK)));
    std::memset(hw, 0, sizeof *hw);
    hero->Work = hw;
    hero->bun1 = 1;
    // Action 6 is the standing shot; a rubber hit later shows itself by changing it.
    hero->bun0 = 6;
    set(hero->muki, 1, 0, 0);
    place_hero(100);
    GameGbl.pirwen = hero;

    bullet = &ObjWorkBuff[1];
    bullet->stat0 = 1;
    bullet->stat1 = 2;
    bullet->prty = 128;
    // Left empty on purpose: the bullet enters itself here on its first frame.
    GameGbl.kazd = nullptr;
    set(GameGbl.cam.posi, 100, -50, -500);
  }

  static void set(float* v, float x, float y, float z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = 1.0f;
  }
  // The hero on route 0 at whole-unit distance d, standing at y 0.
  void place_hero(int d) {
    SetRouteNo(&hero->rtw, 0);
    // Route distances have 12 fraction bits. Route and distance have to be set before MichiPosi,
    // which works out the position from them.
    SetMichinori(&hero->rtw, d << 12);
    MichiPosi(&hero->rtw, hero->posi);
    hero->posi[3] = 1.0f;
  }
  static u32* placed(const std::vector<uint8_t>& bytes) {
    u32* p = ee_ptr<u32>(getBuff(1, static_cast<int>(bytes.size()), nullptr, nullptr));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
  }
  static void map(Tris t) {
    // Without triangles of its own, a test gets a single one 5000 units away, so a map is loaded
    // but no flight comes near it.
    if (t.empty()) t.push_back({{{{5000, 0, 0}, {5100, 0, 0}, {5100, 0, 100}}}, 1});
    u32* m = placed(tools::build_hit_map(t));
    testutil::begin_capture();
    InitHitPoly(m);
    testutil::end_capture();
  }

  void frame() { ObjKazd(bullet); }
  // Created and parked, ready for a launch.
  void ready() {
    // The first frame creates the record and the second one parks the bullet.
    frame();
    frame();
    ASSERT_EQ(bullet->bun0, kWait);
    ASSERT_EQ(bullet->hitram, KAZD_HIT_READY);
  }
  // Launched with the hero's aim and flying its first frame out.
  void launch(u32 aim) {
    ready();
    // The aim has to be in place before SetKazd, which reads it for the launch.
    hw->buki_muki = aim;
    SetKazd(hero);
    frame();  // the wait step sees the request
    // After this the bullet is in its outward step but has not moved yet; the next frame brings
    // the first movement.
    frame();  // the start step
    ASSERT_EQ(bullet->bun0, kOut);
  }
  // Frames until the bullet turns back, at most `limit`.
  int fly(int limit = 40) {
    // The frame in which the bullet turns back is counted too. The limit keeps a flight that never
    // turns from hanging the test.
    int n = 0;
    while (bullet->bun0 == kOut && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
  BUKI_WORK* buki() { return static_cast<BUKI_WORK*>(bullet->Work.get()); }
  std::vector<float> anchor() { return {hero->posi[0], hero->posi[1] - 25.0f, hero->posi[2]}; }

  testutil::GlobalsGuard globals_{GameGbl, rvDG, SysGbl, ObjWorkBuff, HitMapInfo, pRoute};
  OBJWORK* hero = nullptr;
  HERO_WORK* hw = nullptr;
  OBJWORK* bullet = nullptr;
};

TEST_F(WindBullet, ItIsCreatedParkedAndReady) {
  bullet->posi[0] = 12;
  bullet->posi[2] = 34;
  frame();
  EXPECT_EQ(GameGbl.kazd.get(), bullet);
  ASSERT_NE(buki(), nullptr);
  EXPECT_EQ(bullet->hitram, KAZD_HIT_READY);
  EXPECT_EQ(bullet->bun0, kWait);
  EXPECT_EQ(bullet->Draw.get(), &DrawKazd);
  EXPECT_EQ(bullet->DrMir.get(), &DrawKazdMir);
  EXPECT_FALSE(bullet->Pers);
  frame();
  EXPECT_EQ(bullet->posi[1], kPark);
  // Parking changes only the height; x and z stay where they were.
  EXPECT_EQ(bullet->posi[0], 12.0f);
  EXPECT_EQ(bullet->posi[2], 34.0f);
}

TEST_F(WindBullet, WithoutABlockItWaitsInItsFirstStepAndIgnoresLaunches) {
  // Take every block the bullet's record could use.
  std::vector<u32> taken;
  testutil::begin_capture();
  // Takes blocks of the record's own size until getmem reports failure with 0xffffffff, so that
  // the bullet's request has to fail as well.
  for (u32 a; (a = getmem(sizeof(BUKI_WORK))) != 0xffffffffu;) taken.push_back(a);
  testutil::end_capture();
  ASSERT_FALSE(taken.empty());
  for (int f = 0; f < 2; ++f) {
    testutil::begin_capture();
    frame();
    EXPECT_NE(testutil::end_capture().find("ObjKazd: no block for the bullet's work\n"), std::string::npos);
    EXPECT_EQ(bullet->bun0, 0);
    EXPECT_FALSE(bullet->Work);
    EXPECT_EQ(bullet->hitram, KAZD_HIT_READY) << "at rest, so that no shot waits for it";
  }
  // A marker: an accepted launch would move the bullet to the hero's anchor and overwrite it.
  bullet->posi[1] = 7;
  SetKazd(hero);
  EXPECT_EQ(bullet->hitram, KAZD_HIT_READY);
  EXPECT_EQ(bullet->posi[1], 7.0f);
  // One free block is enough. The bullet has stayed in step 0 and asks again each frame, so the
  // next one completes its creation.
  freemem(ee_ptr<void>(taken.back()));
  frame();
  EXPECT_EQ(bullet->bun0, kWait);
  EXPECT_TRUE(bullet->Work);
}

TEST_F(WindBullet, AShotAlongTheRouteFliesToItsRangeAndComesBackInEightFrames) {
  ready();
  hw->buki_muki = 0;
  SetKazd(hero);
  EXPECT_EQ(bullet->hitram, KAZD_HIT_LAUNCH);
  EXPECT_EQ(bullet->reg7, 0);
  EXPECT_EQ(bullet->posi[0], 100.0f);
  EXPECT_EQ(bullet->posi[1], -25.0f) << "25 above the hero";
  frame();
  EXPECT_EQ(bullet->hitram, KAZD_HIT_NONE);
  EXPECT_EQ(bullet->posi[1], -25.0f) << "not parked once launched";
  frame();
  EXPECT_EQ(bullet->bun0, kOut);
  EXPECT_EQ(bullet->freg3, 48.0f);
  EXPECT_EQ(bullet->reg2, 20480);
  EXPECT_EQ(buki()->kaku_flag, 1);

  // 6 units a frame: the range of 48 is reached on the eighth frame.
  for (int f = 1; f <= 8; ++f) {
    frame();
    EXPECT_EQ(bullet->posi[0], 100.0f + 6 * f) << f;
    EXPECT_EQ(bullet->posi[1], -25.0f) << f;
    EXPECT_EQ(bullet->bun0, f < 8 ? kOut : kBack) << f;
  }
  // The return divides the distance still open by eight frames: 48 / 8 = 6 a frame.
  EXPECT_EQ(buki()->dx, 48.0f);
  EXPECT_EQ(buki()->modo_spd_x, 6.0f);

  // The return homes in on the hero, who walks on.
  for (int f = 1; f <= 8; ++f) {
    hero->posi[0] += 2;
    frame();
    EXPECT_NE(bullet->reg1 & KAZD_REG1_RETURN, 0);
    // The remaining offset shrinks by 6 a frame and is added to where the hero is now. On frame 3
    // the hero is at 106 and the bullet at 106 + 48 - 18 = 136; on frame 8 the offset is 0.
    EXPECT_NEAR(bullet->posi[0], hero->posi[0] + 48.0f - 6.0f * f, 1e-4) << f;
    EXPECT_EQ(bullet->bun0, f < 8 ? kBack : kWait) << f;
  }
  EXPECT_EQ(bullet->hitram, KAZD_HIT_READY);
  EXPECT_NEAR(bullet->posi[0], anchor()[0], 1e-4);
  EXPECT_NEAR(bullet->posi[1], anchor()[1], 1e-4);

  // Parked again where it came back.
  const float x = bullet->posi[0], z = bullet->posi[2];
  frame();
  EXPECT_EQ(bullet->posi[1], kPark);
  EXPECT_EQ(bullet->posi[0], x);
  EXPECT_EQ(bullet->posi[2], z);
}

TEST_F(WindBullet, ALaunchWhileBusyIsIgnored) {
  launch(0);
  frame();
  const float x = bullet->posi[0];
  // Aim and hero position both differ from the first launch, so an accepted second one would show
  // in reg7 and in the bullet's x.
  hw->buki_muki = 1;
  hero->posi[0] = 50;
  SetKazd(hero);
  EXPECT_EQ(bullet->hitram, KAZD_HIT_NONE);
  EXPECT_EQ(bullet->posi[0], x);
  EXPECT_EQ(bullet->reg7, 0);
}

TEST_F(WindBullet, AtTheEndOfItsRouteItWaitsOutItsThirtyFrames) {
  const struct {
    const char* what;
    int at;
    u32 aim;
    float stop_x;
  } cases[] = {
      {"forward to the end", kRouteEnd - 10, 0, kRouteEnd},
      {"backward to the start", 10, 1, 0},
  };
  for (const auto& c : cases) {
    // Each row starts from a fresh stage, since the flight before it left the bullet in its return
    // step.
    SetUp();
    place_hero(c.at);
    launch(c.aim);
    float farthest = 0;
    int frames = 0;
    // The route ends after 10 units, so the range of 48 is never reached and only the time limit
    // can turn the bullet. The bound of 40 leaves room to see a limit that is too long.
    while (bullet->bun0 == kOut && frames < 40) {
      frame();
      ++frames;
      farthest = std::max(farthest, std::fabs(bullet->posi[0] - hero->posi[0]));
    }
    EXPECT_EQ(frames, 30) << c.what;
    EXPECT_EQ(bullet->posi[0], c.stop_x) << c.what;
    EXPECT_EQ(farthest, 10.0f) << c.what << ": never past the route's end";
  }
}

TEST_F(WindBullet, TowardOrAwayFromTheCameraItFliesStraightWithTheLongerRange) {
  const struct {
    const char* what;
    u32 aim;
    float dz;
  } cases[] = {{"toward the camera", 2, -7}, {"away from it", 3, 7}};
  for (const auto& c : cases) {
    SetUp();
    launch(c.aim);
    EXPECT_EQ(bullet->freg3, 80.0f) << c.what;
    // Eleven frames make 77, still short of 80; the twelfth makes 84, and the bullet turns there
    // without being set back to 80.
    EXPECT_EQ(fly(), 12) << c.what << ": 7 a frame, 80 reached on the twelfth";
    EXPECT_NEAR(bullet->posi[2], 12 * c.dz, 1e-4) << c.what;
    EXPECT_EQ(bullet->posi[0], 100.0f) << c.what;
  }
}

TEST_F(WindBullet, InTheSideSlideItMovesWithTheHero) {
  // Thrown toward the camera, it drifts with the hero's speed.
  hero->bun1 = 2;
  set(hero->spd, 1.5f, 0, 0.5f);
  launch(2);
  frame();
  // The hero's speed is added to the bullet's own 7 toward the camera: x 100 + 1.5, z -7 + 0.5.
  EXPECT_NEAR(bullet->posi[0], 101.5f, 1e-4);
  EXPECT_NEAR(bullet->posi[2], -6.5f, 1e-4);

  // Along the route, the hero's route speed is added and the bullet runs
  // 41 above the route while the hero is on the ground.
  SetUp();
  hero->bun1 = 2;
  hw->mispd = 0x2800;
  launch(0);
  frame();
  // The bullet's own 0x6000 plus the hero's 0x2800 makes 8.5 units a frame.
  EXPECT_EQ(buki()->mispd, 0x8800);
  // The position uses whole units of the route distance: 108.5 gives 108 here, and the second
  // frame's 117.0 gives 117.
  EXPECT_EQ(bullet->posi[0], 108.0f);
  EXPECT_EQ(bullet->posi[1], -41.0f);
  hero->spd[1] = -3;
  frame();
  EXPECT_EQ(bullet->posi[0], 117.0f);
  EXPECT_EQ(bullet->posi[1], -41.0f) << "in the air only x and z follow the route";
}

TEST_F(WindBullet, OnAGimmicksRouteItFollowsTheGimmick) {
  OBJWORK* carrier = &ObjWorkBuff[5];
  carrier->stat0 = 1;
  GIMWORK* g = GetGimWork();
  sceVu0UnitMatrix(g->hpo_mat);
  // Moves the gimmick 300 along z. The route itself has z 0, so the 300 found on the bullet can
  // only come from this matrix.
  g->hpo_mat[3][2] = 300;
  carrier->gimmick = reinterpret_cast<u32*>(g);
  hero->reg0 = PIR_REG0_GIMROUTE;
  hw->okuyuka = carrier;
  launch(0);
  frame();
  EXPECT_EQ(bullet->posi[0], 106.0f);
  EXPECT_EQ(bullet->posi[2], 300.0f);
}

TEST_F(WindBullet, InTheBehindAndPipeSlidesItFliesAheadOfTheBoard) {
  hero->bun1 = 3;
  hero->rot[1] = 0.5f;
  hero->rot[0] = 0.25f;
  hero->freg1 = 0.125f;
  set(hero->spd, 1, 0, 2);
  // The button mask that counts as down for this hero; the later part of the test sets the same
  // bit in lvl.
  hw->down_move = 0x4000;
  launch(0);
  const float x = bullet->posi[0], y = bullet->posi[1], z = bullet->posi[2];
  frame();
  EXPECT_EQ(bullet->freg3, 112.0f);
  // The heading is rot[1] + freg1 = 0.5 + 0.125 = 0.625 at 14 units a frame, and the hero's own
  // speed of 1 in x and 2 in z is added. The pitch in rot[0] changes only the height.
  EXPECT_NEAR(bullet->posi[0] - x, 1 - 14 * _sin(0.625f), 1e-4);
  EXPECT_NEAR(bullet->posi[1] - y, 14 * _sin(0.25f), 1e-4);
  EXPECT_NEAR(bullet->posi[2] - z, 2 + 14 * _cos(0.625f), 1e-4);
  // Down held turns the shot round.
  hw->lvl = 0x4000;
  const float x2 = bullet->posi[0];
  frame();
  // Half a turn is added and freg1 now counts the other way, which gives about 3.517. That is past
  // pi, so a full turn is taken off; _sin does no range reduction and would give a different value
  // without it.
  const float yaw = 0.5f + 3.141592f - 0.125f - 6.283184f;
  EXPECT_NEAR(bullet->posi[0] - x2, 1 - 14 * _sin(yaw), 1e-4);

  // The pipe slide: straight down the board's own axis.
  SetUp();
  hero->bun1 = 4;
  set(hero->spd, 1, 0, 2);
  set(hw->slant, 0, -1, 0);
  launch(0);
  // The usual offset of -25 is scaled by the slant, so a slant of -1 in y puts the anchor at +25.
  EXPECT_EQ(bullet->posi[1], 25.0f) << "the anchor lies along the slant";
  frame();
  EXPECT_NEAR(bullet->posi[0], 101.0f, 1e-4);
  EXPECT_NEAR(bullet->posi[2], 2.0f - 14.0f, 1e-4);
}

TEST_F(WindBullet, AnUpsideDownHeroThrowsFromBelow) {
  hw->gimm_flag = PIR_GIMM_REVERSE;
  ready();
  SetKazd(hero);
  EXPECT_EQ(bullet->posi[1], 25.0f);
}

TEST_F(WindBullet, HitsTurnItBack) {
  const struct {
    const char* what;
    s16 hit;
    bool to_hero;  // the flight turns toward the hero's anchor
    s16 hero_action;
  } cases[] = {
      {"something hit", KAZD_HIT_HIT, false, 6},
      {"an enemy caught", KAZD_HIT_CATCH, true, 6},
      {"a rubber object", KAZD_HIT_RUBBER, true, 40},
  };
  for (const auto& c : cases) {
    SetUp();
    launch(0);
    frame();
    frame();
    // The test plays the part of the object that was hit: it writes the result into hitram, and
    // the bullet reacts on its next frame.
    bullet->hitram = c.hit;
    frame();
    EXPECT_EQ(bullet->bun0, kBack) << c.what;
    EXPECT_EQ(hero->bun0, c.hero_action) << c.what;
    if (c.to_hero) {
      EXPECT_EQ(bullet->reg1, 2) << c.what;
      // The bullet flew along +x, so -1 means that it now points back at the hero. After a plain
      // hit the direction stays at +1.
      EXPECT_NEAR(bullet->muki[0], -1.0f, 1e-5) << c.what;
    } else {
      EXPECT_EQ(bullet->muki[0], 1.0f) << c.what;
    }
    EXPECT_EQ(bullet->spd[0], 0.0f) << c.what;
  }
}

TEST_F(WindBullet, ACaughtEnemyIsHeldFromTheFirstFrameOfTheReturn) {
  launch(0);
  frame();
  bullet->hitram = KAZD_HIT_CATCH;
  // Two bits are set to show that the end of the return clears only the lowest and leaves the
  // other, turning 0x3 into 0x2.
  hw->spflag2 = 0x1 | 0x2;
  frame();
  EXPECT_EQ(hero->reg0 & 0x1, 0) << "not yet on the turn";
  for (int f = 1; f <= 8; ++f) {
    frame();
    EXPECT_EQ(hero->reg0 & 0x1, 0x1) << f;
    EXPECT_EQ(hw->spflag2, f < 8 ? 0x3 : 0x2) << f;
  }
  EXPECT_EQ(bullet->hitram, KAZD_HIT_READY);
  EXPECT_EQ(bullet->bun0, kWait);
}

TEST_F(WindBullet, AWallWithin30TurnsItBack) {
  Tris t;
  const double x = 140;  // hit along +x, across the bullet's height
  // Two triangles form a wall in the plane x = 140, from y -60 to 0. The bullet flies at y -25 and
  // z 0, so its path meets the wall.
  t.push_back({{{{x, -60, -50}, {x, -60, 50}, {x, 0, 50}}}, 2});
  t.push_back({{{{x, -60, -50}, {x, 0, 50}, {x, 0, -50}}}, 2});
  map(t);
  launch(0);
  EXPECT_EQ(fly(), 2) << "at 106 the wall is 34 away, at 112 28";
  EXPECT_EQ(bullet->posi[0], 112.0f);
}

}  // namespace
