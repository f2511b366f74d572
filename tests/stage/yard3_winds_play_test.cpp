// Stage 1 area 3 played from its input script through the winds' stretch:
// the whirlwind throws the hero up and along, the stands hop and throw it,
// the updraft lifts it over its pit, the struck switch opens the door, and
// the rubber ball carries it over the last pit and lets it go beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/pad/pads.h"
#include "stage/gimgum.h"
#include "stage/gimwind.h"
#include "stage/ugswitch.h"
#include "stage/ugzmot.h"
#include "system/gamework.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_yard3_winds.h"
#include "world/objpir0.h"

namespace {

namespace s = tools::sample;

_objwork* find(s16 type, float x) {
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 3 && o.stat1 == type && o.posi[0] > x - 1.0f && o.posi[0] < x + 1.0f) return &o;
  return nullptr;
}
_objwork* find(s16 type) {
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 3 && o.stat1 == type) return &o;
  return nullptr;
}

bool has_line(const std::string& text, const std::string& line) {
  const auto l = testutil::lines_of(text);
  return std::find(l.begin(), l.end(), line) != l.end();
}

TEST(Yard3Winds, TheHeroCrossesTheWindsStretch) {
  platform::reset_console();
  std::string error;
  ASSERT_TRUE(
      platform::console().pads->load_script_file(std::string(PW_SOURCE_DIR) + "/tests/data/yard3-winds.input", &error))
      << error;
  testutil::begin_capture();
  testutil::boot_game(0x103);
  testutil::load_stage();
  int thrown_at = -1, hop_frames = 0, door_open_at = -1, past_door_at = -1, hanging_at = -1;
  float whirl_top = 0.0f, draft_top = 0.0f, stand_throw = 0.0f, released_x = 0.0f;
  for (int f = 0; f < 2300; ++f) {
    testutil::play_frame();
    _objwork* h = GameGbl.pirwen;
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->bun0, 12) << "lost at frame " << f << ", x " << h->posi[0];
    const float x = h->posi[0], y = h->posi[1];
    auto* hw = static_cast<HERO_WORK*>(h->Work.get());
    if (h->bun0 == WND_HERO_ACTION) {
      if (thrown_at < 0) thrown_at = f;
      whirl_top = std::min(whirl_top, y);
    }
    if (_objwork* hop = find(0x2000, s::kY3HopCnt); hop && hop->bun0 == JMP_NORI) ++hop_frames;
    if (x > s::kY3ThrowCnt - 60 && x < s::kY3ThrowCnt + 20) stand_throw = std::min(stand_throw, h->spd[1]);
    if (x > s::kY3UpFrom && x < s::kY3UpTo) draft_top = std::min(draft_top, y);
    if (_objwork* door = find(0x2009); door && door_open_at < 0) {
      const u32 mot = static_cast<u32>(UgGetMotStat(static_cast<ZAKO_WORK*>(door->Work.get())));
      if (mot == DOOR_MOT_OPENING) door_open_at = f;
    }
    if (past_door_at < 0 && x > s::kY3DoorCnt + 30) past_door_at = f;
    if (_objwork* ball = find(0x2002)) {
      if (ball->bun1 == GUM_HANGING && hw->mochifuku.get() == ball && hanging_at < 0) hanging_at = f;
      if (ball->bun1 == GUM_LET_GO && released_x == 0.0f) released_x = x;
    }
  }
  const std::string out = testutil::end_capture();
  _objwork* h = GameGbl.pirwen;
  // Thrown high by the whirlwind, hopped a while on the first stand, thrown
  // by the second, lifted over the updraft's pit.
  EXPECT_GT(thrown_at, 0);
  EXPECT_LT(whirl_top, -150.0f);
  EXPECT_TRUE(has_line(out, "wnd snd rq"));
  EXPECT_GT(hop_frames, JMP_HOP_AT);
  EXPECT_LT(stand_throw, -8.5f);
  EXPECT_LT(draft_top, -250.0f);
  // The switch opens the door; only then does the hero get past it.
  EXPECT_TRUE(has_line(out, "switch id 14"));
  ASSERT_GT(door_open_at, 0);
  EXPECT_GT(past_door_at, door_open_at);
  // Hanging from the ball, let go over its pit's far end, on the ground beyond.
  EXPECT_GT(hanging_at, past_door_at);
  EXPECT_GT(released_x, s::kY3BallEnd1 - 20.0f);
  EXPECT_GT(h->posi[0], s::kY3BallPitX1 + 50.0);
  EXPECT_EQ(h->posi[1], 0.0f);
  ugitemSwitchID = 0;  // the struck switch's event word, for the plays after this one
}

}  // namespace
