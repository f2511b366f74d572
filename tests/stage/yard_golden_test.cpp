// Stage 1 area 1 played by the game's own frames: the hero walked past the
// yard's first objects stands between the item box and the first switch;
// the picture of the placed items and switches (a box, the bubble's heart,
// a switch on its base) is what differs from the same frames with their
// draws left out.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/display/display.h"
#include "stage/ugitemsub.h"
#include "system/gamework.h"
#include "tests/platform/gs_test_util.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"

namespace {

namespace s = tools::sample;

bool yard_object(const _objwork& o) { return o.stat0 == 3 && (o.stat1 == 0x4100 || o.stat1 == 0x4101); }

display::Image play(bool with_items) {
  platform::reset_console();
  testutil::begin_capture();
  testutil::start_stage_area(0x101);
  // Past each object's lead, so that all of them up to the first switch
  // are placed, then back between the box and the switch.
  for (int cnt : {s::kA1BoxCnt - 40, s::kA1BubbleCnt - 40, s::kA1TouchCnt - 40, s::kA1OneShotCnt - 40})
    testutil::hero_to(cnt);
  for (int f = 0; f < 40; ++f) {
    GameGbl.pirwen->Draw = nullptr;
    for (_objwork& o : ObjWorkBuff)
      if (!with_items && yard_object(o)) o.Draw = nullptr;
    testutil::hero_to(s::kA1BubbleCnt);
  }
  testutil::end_capture();
  return platform::console().display->picture();
}

TEST(YardFrames, TheBoxTheBubblesHeartAndASwitchOnItsBase) {
  const display::Image with = play(true);
  const display::Image without = play(false);
  int drawn = 0;
  const display::Image items = testutil::picture_difference(with, without, &drawn);
  EXPECT_GT(drawn, 1000);
  gstest::expect_golden(items, "stage/yard_items");
}

}  // namespace
