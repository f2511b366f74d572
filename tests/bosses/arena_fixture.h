// The enemy stage of balloon_fixture.h set out as a boss arena: route 0 the
// arena's loop of radius 700 about the origin (more routes may follow), a
// floor of two triangles at y = 0 across the arena, the hero on route 0, the
// group's generator seeded, and a stage sound bank whose programs are their
// own bank programs, so that every sound word with a program keys on; the
// key-ons are read back by note.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bosses/dvgbl.h"
#include "stage/ugsub.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tests/common/globals_guard.h"
#include "tests/stage/balloon_fixture.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_world.h"
#include "world/route.h"

namespace bosstest {

class ArenaStage : public testutil::BalloonStage {
 protected:
  void SetUp() override {
    BalloonStage::SetUp();
    lay_routes({});
    map(floor(0));
    hero_at(0, 1000);
    dvInitRand(921);
    SndData.stageBank = 1;
    for (int i = 0; i < 1024; ++i) SndData.stageTbl[i] = static_cast<s16>(i & 0x7f);
  }

  // A floor at height y across the arena, hit from above.
  static Tris floor(double y, double half = 3000) {
    return {{{{{-half, y, -half}, {half, y, -half}, {half, y, half}}}, 1},
            {{{{-half, y, -half}, {half, y, half}, {-half, y, half}}}, 1}};
  }

  // The area's routes: the arena's loop, then these.
  static void lay_routes(const std::vector<std::vector<ROUTE>>& more) {
    std::vector<std::vector<ROUTE>> routes = {
        tools::route_from_points(tools::sample::boss_arena().routes[0].points, true)};
    routes.insert(routes.end(), more.begin(), more.end());
    const auto table = tools::build_route_table(routes);
    const u32 at = getBuff(1, static_cast<int>(table.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), table.data(), table.size());
    InitMichi(ee_ptr<u32>(at));
  }

  // The notes keyed on since the last call (the packet is emptied).
  std::vector<int> keyed() {
    std::vector<int> out;
    for (const auto& c : testutil::snd_only(testutil::snd_pending(), SNDCMD_KEYON)) out.push_back(c.arg[4]);
    SndData.Pk = SndPacket + 2;
    SndData.PkNum = 0;
    return out;
  }
  // Runs f for n frames, gathering the notes keyed on.
  template <class F>
  std::vector<int> frames_keyed(int n, F f) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      f();
      for (int k : keyed()) out.push_back(k);
    }
    return out;
  }

  // A captured enemy in state bun0 at (x, y, z).
  OBJWORK* captured_at(float x, float y, float z, int bun0 = BLN_STEP_THROWN) {
    OBJWORK* o = enemy(1, 0);
    UgInitBalloon(o);
    o->stat1 = BLN_TYPE_NORMAL;
    o->bun0 = static_cast<s16>(bun0);
    set(o->posi, x, y, z);
    return o;
  }

  static int count_type(s16 type, int bun0 = -1) {
    int n = 0, next = 0;
    while (OBJWORK* o = UgGetOBJWORKD(DV_FAMILY, type, next, &next)) n += bun0 < 0 || o->bun0 == bun0;
    return n;
  }

  testutil::GlobalsGuard snd_{SndData};
};

}  // namespace bosstest
