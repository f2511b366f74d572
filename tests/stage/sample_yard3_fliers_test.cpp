// Stage 1 area 3's stretch of fliers, cacti and the spawner, played by the
// game's own frames with the hero walking right through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/console.h"
#include "stage/gimfix.h"
#include "stage/ugdraw.h"
#include "stage/zalc.h"
#include "stage/zfly.h"
#include "stage/zwalk34.h"
#include "system/gamework.h"
#include "system/pad.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_yard3_fliers.h"
#include "world/objpir0.h"

namespace {

namespace s = tools::sample;

// Returns the first match in slot order, or null. Work is read as ZAKO_WORK only when a species is
// asked for, after family and type have matched. Callers look again every frame because objects
// spawn and retire along the walk.
_objwork* find(int stat1, int species = -1) {
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 3 && o.stat1 == stat1 && (species < 0 || static_cast<ZAKO_WORK*>(o.Work.get())->tekipic == species))
      return &o;
  return nullptr;
}

TEST(Yard3Fliers, TheHeroWalksThroughTheFliersCactiAndSpawner) {
  testutil::start_stage_area(0x103);
  testutil::hero_to(s::kY3FlyFrom - 290);  // just beyond the rubber ball's pit, near the first spawn point
  // Reversed limits, so the first position seen replaces both.
  float fly0_lo = 1e9f, fly0_hi = -1e9f;
  // These latch with |= in the loop: each state may last only a few frames, and its object may be
  // gone by the end.
  bool bumped = false, rose = false, broke = false, vpo_stands = false;
  std::set<int> cactus_states;
  std::vector<int> births;  // the frame of each new child
  int alive = 0, most = 0;
  for (int f = 0; f < 900; ++f) {
    testutil::main_frame(PAD_RIGHT);
    if (_objwork* o = find(0x801)) {
      fly0_lo = std::min(fly0_lo, o->posi[0]);
      fly0_hi = std::max(fly0_hi, o->posi[0]);
    }
    if (_objwork* o = find(0x802)) bumped |= o->bun1 == 1;
    if (_objwork* c = find(0x200A, s::kY3CactusSpecies)) {
      rose |= c->bun0 == GF_RISE;
      broke |= c->bun0 == GF_FALL;
    }
    if (_objwork* c = find(0x200A, s::kY3CactusVpoSpecies)) vpo_stands |= c->Draw.get() == &UgDrawHrVpo;
    if (_objwork* sp = find(UG_SPAWNER_TYPE)) {
      const int n = CheckMyChildlen(sp);
      // A birth is a rise in the child count over the last frame the spawner was found: counts 0,
      // 1, 1, 2 record two births. A falling count only lowers the base for the next rise.
      if (n > alive) births.push_back(f);
      alive = n;
      most = std::max(most, n);
    }
  }
  // A full swing spans twice the reach ahead; 20 units of slack allow for turning short.
  EXPECT_GT(fly0_hi - fly0_lo, 2.0f * s::kY3Fly0Ahead - 20.0f) << "to and fro about its start";
  EXPECT_TRUE(bumped);
  EXPECT_TRUE(rose);
  EXPECT_TRUE(broke) << "the hero walked into the risen cactus";
  EXPECT_TRUE(vpo_stands);
  ASSERT_EQ(births.size(), 3u);
  EXPECT_EQ(most, s::kY3SpawnMost);
  // Compares neighbouring births, so the three children may not appear together.
  for (size_t i = 1; i < births.size(); ++i) EXPECT_GE(births[i] - births[i - 1], s::kY3SpawnWait) << "one by one";
  EXPECT_GT(GameGbl.pirLife[0], 0);
}

}  // namespace
