// Stage 1 of the sample disc played headless by the game's own frames: the
// HUD in every frame of play, a run into area 1's pit with its black-out,
// restart and fade-in, and the route link's wipe-out and fade-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/pad/pads.h"
#include "render/hud.h"
#include "render/vpm.h"
#include "render/wipe.h"
#include "system/gamework.h"
#include "tests/system/game_fixture.h"
#include "world/objpir0.h"

namespace {

struct Frame {
  int vision = 0;
  int action = -1, count = -1;
  bool hearts = false;
  int filter_type = 0;
  float filter_cnt = 0.0f;
  int outtime = 0;
  int flag = 0;
  int wipes = 0;           // rvDrawWipe calls
  bool map_drawn = false;  // the map's pass ran and found blocks in view
};

class StagePlay : public testing::Test {
 protected:
  void start(const std::string& script, int vision, int opflag = 0) {
    platform::reset_console();
    std::string error;
    ASSERT_TRUE(platform::console().pads->load_script_text(script, &error)) << error;
    testutil::begin_capture();
    testutil::boot_game(vision);
    rvDG.opflag |= opflag;
    testutil::load_stage();
    testutil::end_capture();
    ASSERT_EQ(SysGbl.smode, 2);
  }
  // Plays until `stop` holds after a frame, at most `limit` frames.
  template <class F>
  void play(int limit, F stop) {
    testutil::begin_capture();
    for (int f = 0; f < limit; ++f) {
      testutil::StepTrace trace;
      testutil::play_frame();
      Frame fr;
      fr.vision = GameGbl.vision;
      if (const OBJWORK* hero = GameGbl.pirwen.get()) {
        fr.action = hero->bun0;
        if (const auto* h = static_cast<const HERO_WORK*>(hero->Work.get())) {
          fr.count = h->count;
        }
      }
      fr.hearts = rvGSShown.hearts;
      fr.filter_type = GameGbl.filter_type;
      fr.filter_cnt = GameGbl.filter_cnt;
      fr.outtime = GameGbl.wipe.outtime;
      fr.flag = GameGbl.flag;
      fr.wipes = trace.count("rvDrawWipe");
      fr.map_drawn = trace.has("tsMainDraw") && VpmInfo.block_list[0] > 0;
      seen.push_back(fr);
      if (stop(fr)) break;
    }
    testutil::end_capture();
  }
  static display::Image picture() { return platform::console().display->picture(); }
  std::vector<Frame> seen;
};

TEST_F(StagePlay, EveryFrameOfPlayShowsTheHeartsAndTheCounters) {
  start("0 1 hold right\n", 0x0100);
  play(90, [](const Frame&) { return false; });
  for (size_t f = 0; f < seen.size(); ++f) EXPECT_TRUE(seen[f].hearts) << f;
  // The heart panel's rim, at the top of the panel, is in the picture shown.
  const display::Image img = picture();
  // The picture shows the 224 lines doubled: the rim lies on lines 24 to 27.
  bool rim = false;
  for (int y = 20; y < 30; ++y) {
    const u32 c = img.at(100, y);
    rim |= (c & 0xff) > 0xa0u && ((c >> 8) & 0xff) > 0xa0u && ((c >> 16) & 0xff) > 0xa0u;
  }
  EXPECT_TRUE(rim);
}

// A run started in area 1 restarts where it started there; one that came
// over the link from area 0 restarts at the stage's start point in area 0.
// Either way the map is drawn again once the area has faded in.
TEST_F(StagePlay, ARunIntoThePitBlacksOutRestartsAndFadesIn) {
  const struct {
    const char* what;
    int vision, restart_vision;
  } cases[] = {
      {"started in area 1", 0x0101, 0x0101},
      {"entered over the link", 0x0100, 0x0100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    start("0 1 hold right\n", c.vision, 0x2);  // restart points on, as the program's boot sets them
    play(1500, [](const Frame& f) { return f.action == 12; });
    ASSERT_EQ(seen.back().action, 12) << "the hero never fell into the pit";
    ASSERT_EQ(seen.back().vision, 0x0101);
    const size_t miss = seen.size() - 1;
    const int lives = GameGbl.pirZanki[0];  // area 0's extra life is taken on the way over the link
    play(200, [](const Frame& f) { return f.action != 12 && f.count > 5; });
    const size_t restart = seen.size() - 1;

    ASSERT_GT(restart, miss);
    bool black_seen = false;
    for (size_t f = miss; f < restart; ++f) {
      if (seen[f].count >= 61 && seen[f].count < 120) {
        EXPECT_EQ(seen[f].flag & 3, 3) << "map and objects off at count " << seen[f].count;
        black_seen = true;
      }
    }
    EXPECT_TRUE(black_seen);
    // From count 60 the picture is black but for the hero.
    EXPECT_EQ(GameGbl.pirZanki[0], lives - 1);
    // After the restart the area fades in from black over 30 frames, and
    // from then on the map is drawn.
    play(40, [](const Frame&) { return false; });
    int fade = 0;
    for (size_t f = restart; f < seen.size(); ++f) fade += seen[f].filter_type == 2 && seen[f].filter_cnt > 0.0f;
    EXPECT_GE(fade, 29);
    EXPECT_LE(fade, 31);
    for (size_t f = seen.size() - 5; f < seen.size(); ++f) {
      EXPECT_EQ(seen[f].flag & 3, 0) << f;
      EXPECT_TRUE(seen[f].map_drawn) << "frame " << f - restart << " after the restart";
    }
    EXPECT_EQ(seen.back().vision, c.restart_vision);
    EXPECT_NE(seen.back().action, 12) << "playing again";
  }
}

TEST_F(StagePlay, TheRouteLinkWipesOutOver64FramesThenFadesIn) {
  start("0 1 hold right\n", 0x0100);
  play(900, [](const Frame& f) { return f.vision == 0x0101; });
  ASSERT_EQ(seen.back().vision, 0x0101) << "the run never reached area 1";
  int wipes = 0;
  for (const Frame& f : seen) wipes += f.wipes;
  EXPECT_EQ(wipes, 64);
  play(40, [](const Frame&) { return false; });
  int fade = 0;
  for (size_t f = seen.size() - 40; f < seen.size(); ++f) fade += seen[f].filter_type == 2;
  EXPECT_GE(fade, 29);
}

}  // namespace
