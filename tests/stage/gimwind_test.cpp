// The wind slider and the updraft acting on the hero of the sample disc: the
// slider in stage 1 (whose stage bank holds the wind loop), the updraft in
// stage 2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stage/gimwind.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tests/common/globals_guard.h"
#include "tests/system/game_fixture.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/sample_sounds.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

// Separate bits of the pad word in lvl, so a row can hold both; in steps 1 and 20 both together
// give the same speed as right alone.
constexpr s32 kRight = 0x2000, kLeft = 0x8000;

// Calls the slider and updraft functions directly on the booted hero, with position, step and
// buttons written by hand. No game frame runs between calls, so whatever one call leaves in hero
// and h is what the next one sees.
class WindHero : public testing::Test {
 protected:
  // Its ASSERTs return only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // keep the test from going on with a null hero or h.
  void start(int vision) {
    testutil::begin_capture();
    testutil::boot_game(vision);
    testutil::load_stage();
    // The hero is made on the first frame of play.
    for (int i = 0; i < 2; ++i) testutil::play_frame();
    testutil::end_capture();
    hero = GameGbl.pirwen;
    ASSERT_NE(hero, nullptr);
    h = static_cast<HERO_WORK*>(hero->Work.get());
    ASSERT_NE(h, nullptr);
    // -1 is the value for no loop voice held, and a cleared gimm_flag makes the next slide inside
    // a zone count as the first frame there.
    h->se_id8 = -1;
    h->gimm_flag = 0;
  }
  // The hero on route rtn at whole distance d of area code vision.
  void place(int vision, int rtn, int d) {
    // Only the area code and the route words change; posi keeps its old value, so the updraft
    // tests set the height themselves.
    GameGbl.vision = vision;
    hero->rtw.rtn = static_cast<s16>(rtn);
    hero->rtw.mcn = d * FX12_ONE;
  }
  // One call stands for one frame of riding. The zone flag and loop voice carry over between
  // calls, so the order of slides within a test matters.
  void slide(s16 bun0, s32 lvl) {
    hero->bun0 = bun0;
    h->lvl = lvl;
    pwW_Slider(hero, h);
  }

  _objwork* hero = nullptr;
  HERO_WORK* h = nullptr;
  testutil::GlobalsGuard globals_{GameGbl.vision, SysGbl.irqc, fontDispID};
};

TEST_F(WindHero, TheSliderZonesAndTheirFirstFrame) {
  ASSERT_NO_FATAL_FAILURE(start(0x104));
  // Rows sit on either side of each limit: 2226 to 5692 inclusive on route 2 of 0x700, from 977 up
  // on route 3 of 0x104, and up to 2223 on its route 2, negative distances included. 0x004 and
  // 0x1104 show that the whole area code has to match, not just its low digits.
  const struct {
    int vision, route, d;
    bool in;
  } cases[] = {
      {0x700, 2, 2225, false}, {0x700, 2, 2226, true},  {0x700, 2, 5692, true},   {0x700, 2, 5693, false},
      {0x700, 3, 3000, false}, {0x104, 3, 976, false},  {0x104, 3, 977, true},    {0x104, 3, 100000, true},
      {0x104, 2, 2223, true},  {0x104, 2, 2224, false}, {0x104, 2, -5, true},     {0x104, 0, 1000, false},
      {0x105, 3, 1000, false}, {0x004, 3, 1000, false}, {0x1104, 3, 1000, false},
  };
  for (const auto& c : cases) {
    place(c.vision, c.route, c.d);
    // Without this, a row following one inside a zone would count as a later frame and get a
    // riding speed instead of 0.
    h->gimm_flag = 0;
    // A nonzero marker tells a speed set to 0 apart from one left alone outside the zones.
    h->mispd = 123;
    slide(1, kRight);
    const std::string what =
        std::to_string(c.vision) + " route " + std::to_string(c.route) + " at " + std::to_string(c.d);
    EXPECT_EQ(h->mispd, c.in ? 0 : 123) << what << ": the first frame in a zone stands still";
    EXPECT_EQ(h->gimm_flag & PIR_GIMM_WINDSLIDE, c.in ? PIR_GIMM_WINDSLIDE : 0u) << what;
  }
}

TEST_F(WindHero, TheSliderSpeedsByStepAndButtons) {
  ASSERT_NO_FATAL_FAILURE(start(0x104));
  // With no button the speed in steps 1 and 11 lies between left and right (14336, 18772, 22528),
  // while in step 20 left changes nothing: 3072 either way, and only right raises it, to 4416.
  const struct {
    s16 bun0;
    s32 lvl;
    s32 speed;
  } cases[] = {
      {1, kRight, 22528},         {1, kLeft, 14336}, {1, 0, 18772}, {1, kRight | kLeft, 22528}, {11, kRight, 22528},
      {11, kLeft, 14336},         {11, 0, 18772},    {20, 0, 3072}, {20, kRight, 4416},         {20, kLeft, 3072},
      {20, kRight | kLeft, 4416}, {2, kLeft, 6144},  {2, 0, 18772}, {2, kRight | kLeft, 22528},
  };
  place(0x104, 3, 1500);
  // It uses up the standstill frame; otherwise the first row would read 0 instead of 22528.
  slide(1, 0);  // the first frame in the zone
  for (const auto& c : cases) {
    slide(c.bun0, c.lvl);
    EXPECT_EQ(h->mispd, c.speed) << "step " << c.bun0 << " buttons " << c.lvl;
  }
}

// The loop starts on the second zone frame of steps 1 and 11 only, is keyed
// once, and is released at once on the first frame outside.
TEST_F(WindHero, TheWindLoopPlaysWhileRidingAndStopsOnLeaving) {
  ASSERT_NO_FATAL_FAILURE(start(0x104));
  testutil::begin_capture();
  place(0x104, 3, 1000);
  // Two calls, since the first only enters the zone: the second is a riding frame on which step 1
  // or 11 would start the loop, so silence here is due to the step.
  slide(2, kRight);
  slide(2, kRight);
  EXPECT_EQ(h->se_id8, -1) << "in the air: no loop";
  // Commands already pending may include key-ons, so the test looks for exactly one more and reads
  // the newest from the back.
  const size_t before = testutil::snd_only(testutil::snd_pending(), SNDCMD_KEYON).size();
  slide(1, kRight);
  // Kept in a local because leaving the zone puts se_id8 back to -1, while the sound slot is still
  // checked after that.
  const int voice = h->se_id8;
  ASSERT_GE(voice, 0);
  const auto keyed = testutil::snd_only(testutil::snd_pending(), SNDCMD_KEYON);
  ASSERT_EQ(keyed.size(), before + 1);
  EXPECT_EQ(keyed.back().arg[2], 1) << "the stage bank";
  EXPECT_EQ(keyed.back().arg[3], SndData.stageTbl[tools::kSliderWindProgram]);
  EXPECT_EQ(keyed.back().arg[4], tools::kSliderWindNote);
  slide(11, 0);
  EXPECT_EQ(h->se_id8, voice) << "keyed once";
  EXPECT_EQ(SeObj[voice].Flag & static_cast<s32>(SEOBJ_FADING), 0);

  // 970 is just short of the zone's start at 977. Step 1 and the right button stay as they were,
  // so only the position can end the loop.
  place(0x104, 3, 970);
  slide(1, kRight);
  testutil::end_capture();
  EXPECT_EQ(h->se_id8, -1);
  EXPECT_NE(SeObj[voice].Flag & static_cast<s32>(SEOBJ_FADING), 0) << "keyed off";
  EXPECT_EQ(h->gimm_flag & PIR_GIMM_WINDSLIDE, 0u);
}

TEST_F(WindHero, TheUpdraftLiftsTowardItsHeight) {
  ASSERT_NO_FATAL_FAILURE(start(0x203));
  // Up is negative. The lift is -8 but shrinks near height -500: from -495 only 5 units remain,
  // giving -5. A hero already rising at -10 is not slowed to -8. At -500 the flutter decides: a
  // fall of 20 drops to 16 at the crest and turns into the full -8 at the trough, 32 counts later.
  const struct {
    const char* what;
    int vision, route, d;
    float y, spd;
    u32 irqc;
    float after;  // spd.y
  } cases[] = {
      {"at its start", 0x203, 1, 592, 0.0f, 0.0f, 0, -8.0f},
      {"at its end", 0x203, 1, 752, 0.0f, 0.0f, 0, -8.0f},
      {"past its end", 0x203, 1, 753, 0.0f, 0.0f, 0, 0.0f},
      {"short of its start", 0x203, 1, 591, 0.0f, 0.0f, 0, 0.0f},
      {"at height 500", 0x203, 1, 600, 500.0f, 0.0f, 0, 0.0f},
      {"just above 500", 0x203, 1, 600, 499.5f, 0.0f, 0, -8.0f},
      {"near the top", 0x203, 1, 600, -495.0f, 0.0f, 0, -5.0f},
      {"the flutter's crest", 0x203, 1, 600, -500.0f, 20.0f, 16, 16.0f},
      {"the flutter's trough", 0x203, 1, 600, -500.0f, 20.0f, 48, -8.0f},
      {"rising faster already", 0x203, 1, 600, 0.0f, -10.0f, 0, -10.0f},
      {"another route", 0x203, 0, 600, 0.0f, 0.0f, 0, 0.0f},
      {"another area", 0x103, 1, 600, 0.0f, 0.0f, 0, 0.0f},
  };
  for (const auto& c : cases) {
    place(c.vision, c.route, c.d);
    hero->posi[1] = c.y;
    hero->spd[1] = c.spd;
    // A lifted row leaves step 2 behind, so each row starts again from step 1.
    hero->bun0 = 1;
    SysGbl.irqc = c.irqc;
    pwWindsBlowUp(hero, h);
    EXPECT_NEAR(hero->spd[1], c.after, 1e-3) << c.what;
    // The step should change only when the speed went further up: 0 to -8 gives step 2, while -10
    // staying -10 keeps step 1.
    EXPECT_EQ(hero->bun0, c.after < c.spd ? 2 : 1) << c.what << ": airborne when lifted";
  }
}

TEST_F(WindHero, TheUpdraftShowsItsSpeedsOnTheDebugScreen) {
  ASSERT_NO_FATAL_FAILURE(start(0x203));
  place(0x203, 1, 600);
  hero->posi[1] = 0.0f;
  hero->spd[1] = 0.0f;
  // The crest count from the lift table, which makes the flutter line's value predictable.
  SysGbl.irqc = 16;
  fontDispID = 1;
  pwWindsBlowUp(hero, h);
  // Reads the text straight from page 1's character buffer. The length is capped at the end of the
  // row, so a row without a terminator does not run on into the next.
  auto row = [](int y) {
    const char* r = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + 1;  // from column 1
    return std::string(r, strnlen(r, static_cast<size_t>(PDbuf[1].cols - 1)));
  };
  EXPECT_EQ(row(20), "ObjSpd = -8.000000");
  EXPECT_EQ(row(21), "Spd = -8.000000");
  // rfind from position 0 is a prefix test, leaving the digits after 4.0000 unchecked.
  EXPECT_EQ(row(22).rfind("Winds Blow Up 4.0000", 0), 0u) << row(22) << ": four times the flutter, at its crest";
}

}  // namespace
