// The first boss in the enemy stage of balloon_fixture.h, on routes of its
// own: route 0 the arena's loop of radius 700 about the origin, route 1
// running outward from (0, 25, -850), so that the flung balls' floor is 25.
// The boss is spawned by its own setter; a boss step is four frames of its
// step function.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bosses/dvboss01.h"
#include "bosses/dvgbl.h"
#include "stage/zballoon.h"
#include "tests/common/console_capture.h"
#include "tests/stage/balloon_fixture.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_world.h"
#include "world/route.h"

namespace boss1test {

constexpr float kFloor1 = 25.0f;
constexpr float kRoute1Radius = 850.0f;

class Boss1Stage : public testutil::BalloonStage {
 protected:
  void SetUp() override {
    BalloonStage::SetUp();
    const tools::sample::Area& arena = tools::sample::boss_arena();
    const auto table = tools::build_route_table(
        {tools::route_from_points(arena.routes[0].points, true),
         tools::route_from_points({{0, kFloor1, -kRoute1Radius}, {0, kFloor1, -kRoute1Radius - 150}}, false)});
    const u32 at = getBuff(1, static_cast<int>(table.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), table.data(), table.size());
    InitMichi(ee_ptr<u32>(at));
    hero_at(0, 1000);
    dvInitRand(921);
  }

  // The boss, spawned; null when the setter made none.
  OBJWORK* spawn() {
    testutil::begin_capture();
    boss = dvSetBoss01();
    testutil::end_capture();
    w = boss ? dvBoss01Work(boss) : nullptr;
    return boss;
  }
  // Spawned and through its one-step set-up, in sub-state bun1.
  void spawn_in(int bun1) {
    ASSERT_NE(spawn(), nullptr);
    frames(4);
    ASSERT_EQ(boss->bun0, dv1MAIN);
    boss->bun1 = static_cast<s16>(bun1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) dvBoss01(boss);
  }
  void steps(int n) { frames(4 * n); }

  // A captured enemy in state bun0 at p (plus offsets).
  OBJWORK* captured(const float* p, float dx = 0, float dy = 0, float dz = 0, int bun0 = BLN_STEP_THROWN) {
    OBJWORK* o = enemy(1, 0);
    UgInitBalloon(o);
    o->stat1 = BLN_TYPE_NORMAL;
    o->bun0 = static_cast<s16>(bun0);
    set(o->posi, p[0] + dx, p[1] + dy, p[2] + dz);
    return o;
  }
  static bool ended(const OBJWORK* o) { return o->stat0 == 0; }

  OBJWORK* boss = nullptr;
  dvBoss01Data* w = nullptr;
};

}  // namespace boss1test
