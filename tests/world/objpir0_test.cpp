/*
 * Tests the hero object one frame at a time with GoogleTest: set-up, restart, damage, ground and
 * air speeds, jumps, shots, area changes and sounds. A typical test places the hero on a route,
 * sets flags or pad bits, runs frame or air_frame, then reads the object (hero), its work block
 * (h), the sounds keyed and the text on screen one. Route distances and route speeds are fixed
 * point with 4096 to a unit, and y grows downward, so a negative spd[1] rises. Much of the input
 * is global state (GameGbl, rvDG, tspt_flag) that outlives a table row, so loops must put back
 * what an earlier row changed.
 */
#include "world/objpir0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/world/hero_fixture.h"
#include "world/herosub.h"
#include "world/objpir1.h"
#include "world/objpir2.h"

namespace {

using herotest::HeroTest;
using herotest::kDownhill;
using herotest::keyed_of;
using herotest::kFlat;
using herotest::kStartUnits;
using herotest::kUphill;

// Sound words, compared whole through was_keyed and keyed_of. Actions that look alike can differ
// only here, such as a plain and a boosted super jump.
constexpr u64 kSeJump = 0x4B04B00CA10001;
constexpr u64 kSeFlutter = 0x4B04B00CA10004;
constexpr u64 kSeShot = 0x4B04B00CA10000;
constexpr u64 kSeSuperJump = 0x4B04B00CA2010F;
constexpr u64 kSeSuperJumpBoost = 0x4B04B00CA20113;
constexpr u64 kSeBoostedJump = 0x4B04B00CA20104;
constexpr u64 kSeDamage = 0x4B04B00CA20117;
constexpr u64 kSeThrowSide = 0x4B04B00CA20110;
constexpr u64 kSeFallWind = 0x4B04B00DA30205;
constexpr u64 kSeFallWindHiss = 0x4B04B00DA30202;

constexpr s32 R = PAD_RIGHT, L = PAD_LEFT, X = PAD_CROSS, O = PAD_CIRCLE;
constexpr float G = 0.5110887f;

using Hero = HeroTest;

TEST_F(Hero, SetUpStartsIdleOnFootAtTheStartPoint) {
  EXPECT_EQ(hero->bun0, 11);
  EXPECT_EQ(hero->bun1, 1);
  EXPECT_EQ(hero->prty, 0);
  EXPECT_EQ(hero->Draw.get(), &DrawPirwen);
  EXPECT_EQ(hero->DrMir.get(), &DrawPirMir);
  EXPECT_EQ(hero->posi[0], static_cast<float>(kStartUnits));
  EXPECT_EQ(hero->posi[1], 0.0f);
  EXPECT_EQ(hero->muki[0], 1.0f);
  EXPECT_EQ(h->con, 0);
  EXPECT_EQ(h->jumpspd_limit, 8.0f);
  // -1 marks a sound slot with nothing playing. Later tests preset a slot with another number to
  // stand for a running loop.
  for (s32 id : {h->se_id, h->se_id2, h->se_id3, h->se_id4, h->se_id5, h->se_id6, h->se_id7, h->se_id8})
    EXPECT_EQ(id, -1);
  EXPECT_EQ(h->yuka_hit_old, 2);
  EXPECT_EQ(std::vector<float>(h->Scale, h->Scale + 4), (std::vector<float>{1, 1, 1, 0}));
  EXPECT_EQ(std::vector<float>(h->slant, h->slant + 4), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(GameGbl.st_flag, 0);
}

// Runs set-up again for each start mode. Only the two DrawPirBhd modes turn the start direction
// into held pad directions, and only for a direction they map: mode 3 with direction 0 leaves both
// moves at 0.
TEST_F(Hero, SetUpHandsOverToTheStartModeAndHeight) {
  const struct {
    const char* what;
    int pirmode, muki, re_rtn, st_flag;
    int bun1;
    const void* draw;
    float limit, y;
    s32 mispd, right_move, up_move;
    const char* said;
  } cases[] = {
      {"on foot", 0, 0, -1, 0, 1, reinterpret_cast<const void*>(&DrawPirwen), 8.0f, 0.0f, 0, 0, 0, ""},
      {"side slide", 2, 0, -1, 0, 2, reinterpret_cast<const void*>(&DrawPirSide), 8.0f, 0.0f, 0x2800, 0, 0, ""},
      {"behind slide", 3, 3, -1, 0, 3, reinterpret_cast<const void*>(&DrawPirBhd), 20.0f, 0.0f, 0, PAD_RIGHT, PAD_UP,
       ""},
      {"mirrored pipe", 4, 4, -1, 0, 4, reinterpret_cast<const void*>(&DrawPirBhd), 20.0f, 0.0f, 0, PAD_LEFT, PAD_DOWN,
       ""},
      {"slide, no mapping", 3, 0, -1, 0, 3, reinterpret_cast<const void*>(&DrawPirBhd), 20.0f, 0.0f, 0, 0, 0, ""},
      {"restart height", 0, 0, 2, 0, 1, reinterpret_cast<const void*>(&DrawPirwen), 8.0f, -150.0f, 0, 0, 0,
       "GameGbl.st_height = -150.000000\n"},
      {"asked height", 0, 0, -1, 0x8, 1, reinterpret_cast<const void*>(&DrawPirwen), 8.0f, -150.0f, 0, 0, 0,
       "GameGbl.st_height = -150.000000\n"},
  };
  for (const auto& c : cases) {
    GameGbl.st_pirmode = c.pirmode;
    GameGbl.st_muki = c.muki;
    GameGbl.Re_st_rtn = c.re_rtn;
    GameGbl.st_flag = c.st_flag;
    // Every row offers the height -150, so a row that ends at y 0 shows it was ignored. It counts
    // only with a restart route (Re_st_rtn other than -1) or with bit 0x8 in st_flag.
    GameGbl.st_height = -150.0f;
    // Zero in both action fields is what makes the next ObjPir call run set-up.
    hero->bun0 = hero->bun1 = 0;
    testutil::begin_capture();
    ObjPir(hero);
    const std::string said = testutil::end_capture();
    if (*c.said) {
      EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    } else {
      EXPECT_EQ(said.find("st_height"), std::string::npos) << c.what << ": " << said;
    }
    // Set-up stores a block in Work again, so the fixture's pointer has to be read anew before h
    // is used.
    h = static_cast<HERO_WORK*>(hero->Work.get());
    EXPECT_EQ(hero->bun1, c.bun1) << c.what;
    EXPECT_EQ(hero->bun0, 11) << c.what;
    EXPECT_EQ(reinterpret_cast<const void*>(hero->Draw.get()), c.draw) << c.what;
    EXPECT_EQ(h->jumpspd_limit, c.limit) << c.what;
    EXPECT_EQ(hero->posi[1], c.y) << c.what;
    EXPECT_EQ(h->mispd, c.mispd) << c.what;
    EXPECT_EQ(h->right_move, c.right_move) << c.what;
    EXPECT_EQ(h->up_move, c.up_move) << c.what;
    // Set-up uses the request up: the row that came in with 0x8 must also end at 0, or the height
    // would apply again at the next start.
    EXPECT_EQ(GameGbl.st_flag, 0) << c.what;
  }
}

TEST_F(Hero, SetUpWithoutABlockWaitsInModeZeroAndTriesAgain) {
  testutil::begin_capture();
  std::vector<u32> taken;
  // getmem answers 0xffffffff once no block of this size is left, so the loop drains the heap. The
  // addresses are kept because the last one is freed below to let the second try succeed.
  for (u32 b; (b = getmem(sizeof(HERO_WORK))) != 0xffffffff;) taken.push_back(b);
  testutil::end_capture();
  hero->bun0 = hero->bun1 = 0;
  testutil::begin_capture();
  ObjPir(hero);
  const std::string said = testutil::end_capture();
  EXPECT_NE(said.find("ObjInit: no block for the hero's work; set-up waits a frame\n"), std::string::npos) << said;
  // bun1 staying 0 is what makes the retry work: the next ObjPir call enters set-up again instead
  // of running a hero without work.
  EXPECT_EQ(hero->bun1, 0);
  EXPECT_EQ(hero->Work.get(), nullptr);
  DrawPirwen(hero);  // reads no work
  freemem(ee_ptr<void>(taken.back()));
  ObjPir(hero);
  EXPECT_EQ(hero->bun1, 1);
  EXPECT_EQ(hero->Work.get(), ee_ptr<void>(taken.back()));
}

TEST_F(Hero, DamageKnocksTheHeroAwayFromTheHitSide) {
  const struct {
    s16 hitram;
    s32 reg3;
    u32 buki_muki;
  } cases[] = {{0x2, 0x3000, 1}, {0x1, -0x3000, 0}, {0x2 | 0x4, -0x3000, 0}, {0x2 | 0x40, -0x3000, 0}};
  for (const auto& c : cases) {
    hero->hitram = c.hitram;
    // A height other than 0, so that yarare_yposi can be seen to record where the hero was when
    // hit.
    hero->posi[1] = -40.0f;
    InitDamageJump(hero, h);
    EXPECT_EQ(hero->reg3, c.reg3) << c.hitram;
    EXPECT_EQ(h->michispd, c.reg3) << c.hitram;
    EXPECT_EQ(h->buki_muki, c.buki_muki) << c.hitram;
    EXPECT_EQ(hero->spd[1], -6.5f);
    EXPECT_EQ(hero->bun0, 10);
    EXPECT_EQ(h->da_muteki, 60);
    EXPECT_EQ(h->yarare_yposi, -40.0f);
  }
}

TEST_F(Hero, HitsHurtOnlyWithTheDamageSwitchAndNotWhileInvincible) {
  // Bit 0x4 of opflag is the damage switch, so 0x2 leaves it off and 0x6 turns it on.
  rvDG.opflag = 0x2;
  hero->hitram = 0x1;
  frame(0);
  EXPECT_EQ(hero->bun0, 11) << "the damage switch is off";
  // With the switch off the hit bits are not cleared. The next frame sets no new hit: this
  // leftover 0x1 is what hurts once the switch is on.
  EXPECT_EQ(hero->hitram, 0x1);

  rvDG.opflag = 0x6;
  frame(0);
  EXPECT_EQ(hero->bun0, 10);
  EXPECT_EQ(hero->hitram, 0);
  EXPECT_EQ(GameGbl.pirLife[0], 2);
  EXPECT_EQ(h->tenmetu, 60);
  EXPECT_TRUE(was_keyed(kSeDamage));

  // A second hit from the other side, one frame after the first. It costs no health and keys no
  // sound, since the hero is still blinking from the first.
  hero->hitram = 0x2;
  air_frame(0);
  EXPECT_EQ(hero->hitram, 0) << "the hit bits are cleared all the same";
  EXPECT_EQ(GameGbl.pirLife[0], 2);
  EXPECT_FALSE(was_keyed(kSeDamage));
}

TEST_F(Hero, RestartReturnsToTheRestartPointOrEndsTheStage) {
  testutil::begin_capture();
  testutil::start_link();  // the sound that a game over stops
  testutil::end_capture();
  GameGbl.vision = 0x0103;
  // No health and no lives left is the game over path: the low byte of the vision becomes 0xEE,
  // health is refilled to 3, and the hero keeps its state.
  GameGbl.pirLife[0] = 0;
  GameGbl.pirZanki[0] = 0;
  testutil::begin_capture();
  Init_Restart();
  std::string said = testutil::end_capture();
  EXPECT_EQ(GameGbl.init_vision, 0x01EE);
  EXPECT_NE(said.find("ySndReset ...\n"), std::string::npos) << said;
  EXPECT_TRUE(said.ends_with("Init_Restart End\n")) << "the line ends game over too: " << said;
  EXPECT_EQ(GameGbl.pirLife[0], 3);
  EXPECT_EQ(hero->bun1, 1) << "the hero is not set up again";

  const struct {
    int re_rtn;
    int st_rtn;  // the start point afterwards
  } cases[] = {{2, 2}, {-1, kFlat}};
  // With a life left, Re_st_rtn decides the start point. Route 2 copies the saved restart values
  // over the start values; -1 means no restart point, so the start values set here (kFlat,
  // distance 5) must survive.
  for (const auto& c : cases) {
    GameGbl.init_vision = 0;
    GameGbl.pirZanki[0] = 2;
    GameGbl.st_rtn = kFlat;
    GameGbl.st_mcn = 5;
    GameGbl.Re_st_vision = 0x0101;
    GameGbl.Re_st_rtn = c.re_rtn;
    GameGbl.Re_st_mcn = 77 * FX12_ONE;
    GameGbl.Re_st_muki = 1;
    GameGbl.Re_st_height = -20.0f;
    GameGbl.Re_st_pirmode = 2;
    hero->bun0 = 11;
    hero->bun1 = 1;
    testutil::begin_capture();
    Init_Restart();
    said = testutil::end_capture();
    EXPECT_NE(said.find("Init_Restart End\n"), std::string::npos) << said;
    // The vision comes from Re_st_vision in both rows, even when no restart route is saved.
    EXPECT_EQ(GameGbl.init_vision, 0x0101);
    // Clearing the draw functions and both action fields leaves the hero undrawn until ObjPir sets
    // it up again.
    EXPECT_EQ(hero->Draw.get(), nullptr);
    EXPECT_EQ(hero->DrMir.get(), nullptr);
    EXPECT_EQ(hero->bun0, 0);
    EXPECT_EQ(hero->bun1, 0);
    EXPECT_EQ(GameGbl.st_rtn, c.st_rtn);
    EXPECT_EQ(GameGbl.st_mcn, c.re_rtn == -1 ? 5 : 77 * FX12_ONE);
    if (c.re_rtn != -1) {
      EXPECT_EQ(GameGbl.st_muki, 1);
      EXPECT_EQ(GameGbl.st_height, -20.0f);
      EXPECT_EQ(GameGbl.st_pirmode, 2);
    }
  }
}

TEST_F(Hero, ExternalInputDrivesTheHeroInsteadOfThePad) {
  SetPirwenPadData(R, 0, 1);
  // The call only stores the external pad. It takes effect once PIR_GIMM_EXINPUT is set, which the
  // next frame shows by still following the real pad.
  EXPECT_EQ(h->ex_lvl, R);
  frame(L);
  EXPECT_LT(h->mispd, 0) << "without the bit the pad drives";
  place(kFlat, kStartUnits);
  h->gimm_flag |= PIR_GIMM_EXINPUT;
  frame(L);
  EXPECT_EQ(h->lvl, R);
  // 0x2819 is the start speed 0x2800 plus the 25 a frame gained from a held direction, the usual
  // first frame of a run on flat ground.
  EXPECT_EQ(h->mispd, 0x2819);
  SetPirwenPadData(R, X, 0);
  frame(L);
  EXPECT_EQ(hero->bun0, 2) << "its pressed word jumps";
}

TEST_F(Hero, NoInputWithoutHealthWhileRestartsAreOn) {
  GameGbl.pirLife[0] = 0;
  hero->hitram = 0x1;
  frame(R, X);
  EXPECT_EQ(h->mispd, 0);
  EXPECT_EQ(hero->spd[1], 0.0f);
  EXPECT_EQ(hero->bun0, 11) << "and no damage";
  // This leaves bit 0x2 out, so restarts are off. Health is still 0, yet the pad moves the hero
  // again.
  rvDG.opflag = 0x4;
  frame(R);
  EXPECT_EQ(h->mispd, 0x2819);
}

// Two kinds of hold: an event scene and the front end stop the frame before the pad is read, while
// the developer stop and a pending flip still take the pad into lvl but move nothing.
TEST_F(Hero, HeldBackFramesLeaveTheHeroWhereItIs) {
  const struct {
    const char* what;
    void (*set)();
    bool reads_pad;
  } cases[] = {
      {"event scene", [] { tspt_flag = 2; }, false},
      {"front end", [] { GameGbl.vision = 0x1e00; }, false},
      {"developer stop", [] { DebTestOn = 1; }, true},
      {"flip pending", [] { GameGbl.reverse_cnt = 3.0f; }, true},
  };
  for (const auto& c : cases) {
    place(kFlat, kStartUnits);
    // Cleared so that a level read in an earlier row cannot pass for one read in this row.
    h->lvl = 0;
    c.set();
    frame(R, X);
    EXPECT_EQ(hero->rtw.mcn, kStartUnits * FX12_ONE) << c.what;
    EXPECT_EQ(hero->spd[1], 0.0f) << c.what;
    EXPECT_EQ(h->lvl, c.reads_pad ? R : 0) << c.what;
    // All four switches go back to rest after each row, so that the next row is held by its own
    // switch alone.
    tspt_flag = 0;
    GameGbl.vision = 0x0100;
    DebTestOn = 0;
    GameGbl.reverse_cnt = 0.0f;
  }
}

TEST_F(Hero, EventScriptJumpAndRouteSetters) {
  // The first argument picks the sound: 1 the jump, 2 the super jump, 0 none. The second is the
  // vertical speed and is stored as given, with no gravity added because no frame runs.
  EXPECT_EQ(PtPirwenJump(1, -3.0f), 2);
  EXPECT_EQ(hero->spd[1], -3.0f);
  EXPECT_EQ(keyed(), std::vector<herotest::Keyed>{keyed_of(kSeJump)});
  // Empties what was keyed so far, so that the next comparison of the whole list sees only its own
  // call.
  empty_packet();
  PtPirwenJump(2, -4.0f);
  EXPECT_EQ(keyed(), std::vector<herotest::Keyed>{keyed_of(kSeSuperJump)});
  empty_packet();
  PtPirwenJump(0, -5.0f);
  EXPECT_TRUE(keyed().empty());

  // SetRtwPirwen takes the height from the route, here above -90 at 500 units up the climb.
  // SetRtwPirwenY gives the same x but keeps the height passed in.
  SetRtwPirwen(kUphill, 500, 1);
  EXPECT_EQ(hero->rtw.rtn, kUphill);
  EXPECT_EQ(GetMichinori(&hero->rtw), 500 * FX12_ONE);
  float want[4];
  MichiPosi(&hero->rtw, want);
  EXPECT_EQ(hero->posi[1], want[1]);
  EXPECT_LT(hero->posi[1], -90.0f);
  EXPECT_LT(hero->muki[1], 0.0f) << "the climbing route's direction";
  EXPECT_EQ(h->door_muki, 1u);
  EXPECT_EQ(h->buki_muki, 1u);
  SetRtwPirwenY(kUphill, 500, 0, -7.0f);
  EXPECT_EQ(hero->posi[0], want[0]);
  EXPECT_EQ(hero->posi[1], -7.0f);

  // The debug step walks the routes and wraps.
  for (int want_rtn : {kDownhill, kFlat}) {
    // Each pass starts on the route before the wanted one: kUphill steps to kDownhill, and
    // kDownhill, the last, wraps to kFlat. The distance starts over at 0 each time.
    hero->rtw.rtn = static_cast<s16>(want_rtn == kFlat ? kDownhill : kUphill);
    rvRouteJump(hero);
    EXPECT_EQ(hero->rtw.rtn, want_rtn);
    EXPECT_EQ(GetMichinori(&hero->rtw), 0);
    EXPECT_EQ(hero->posi[0], 0.0f);
  }
}

// Route speeds of the ground and the air, frame by frame. A pad request
// below the start speed starts there at once; the next frame on flat ground
// jumps to the pad speed (the start test and the pad-speed test exclude
// each other: a speed is tested against the pad speed only from the start
// speed on).
struct SpeedCase {
  const char* what;
  int route;
  std::vector<std::pair<int, s32>> pads;  // frames of a held pad
  std::vector<s32> tail;                  // mispd of the last frames
};

class HeroSpeed : public HeroTest {
 protected:
  // Places the hero, holds each pad for its number of frames and notes mispd after every frame.
  // Only the last tail.size() values come back, so a case has to run at least as many frames as
  // its tail has entries.
  std::vector<s32> run(const SpeedCase& c) {
    place(c.route, kStartUnits);
    std::vector<s32> out;
    for (const auto& [frames, pad] : c.pads)
      for (int i = 0; i < frames; ++i) {
        frame(pad);
        out.push_back(h->mispd);
      }
    return std::vector<s32>(out.end() - static_cast<long>(c.tail.size()), out.end());
  }
};

// Letting go below 0x3400 stops at once; from 0x3400 the hero loses 0x200 a frame, so 0 comes
// after 26 frames. Braking takes 0x319 a frame: 0x3400, 0x30E7, 0x2DCE, 0x2AB5. The next step
// would be 0x279C, below the start speed, so the hero turns round at 0x2800 the other way.
TEST_F(HeroSpeed, GroundSpeedFollowsThePadAndTheSlope) {
  // Downhill the first frame gains another 0x80, giving 0x2899. Past the pad speed the hero gains
  // 153 a frame up to 0x5000, and braking is weaker by the same 153: 0x319 - 0x99 = 0x280.
  const SpeedCase cases[] = {
      {"flat, right from rest", kFlat, {{4, R}}, {0x2819, 0x3400, 0x3400, 0x3400}},
      {"flat, left from rest", kFlat, {{3, L}}, {-0x2819, -0x3400, -0x3400}},
      {"released below the pad speed", kFlat, {{1, R}, {2, 0}}, {0x2819, 0, 0}},
      {"released at the pad speed", kFlat, {{3, R}, {3, 0}}, {0x3200, 0x3000, 0x2E00}},
      {"coasting ends at 0", kFlat, {{3, R}, {27, 0}}, {0x200, 0, 0}},
      {"left while running right brakes",
       kFlat,
       {{3, R}, {6, L}},
       {0x3400, 0x30E7, 0x2DCE, 0x2AB5, -0x2800, -0x3400, -0x3400}},
      {"right while running left brakes", kFlat, {{3, L}, {5, R}}, {-0x30E7, -0x2DCE, -0x2AB5, 0x2800, 0x3400}},
      {"downhill gains the slope's share", kDownhill, {{4, R}}, {0x2899, 0x3400, 0x3400 + 153, 0x3400 + 306}},
      {"downhill tops out", kDownhill, {{60, R}}, {0x5000, 0x5000}},
      {"braking downhill less the slope", kDownhill, {{60, R}, {2, L}}, {0x5000 - 0x280, 0x5000 - 0x500}},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c), c.tail) << c.what;
}

// On the first frame 0x2800 + 25 - 0x80 would fall below the start speed and is held there. After
// that the gain is 25 a frame.
TEST_F(HeroSpeed, UphillStartsAtTheStartSpeedAndGains25AFrame) {
  place(kUphill, kStartUnits);
  frame(R);
  EXPECT_EQ(h->mispd, 0x2800) << "the slope's loss is held at the start speed";
  for (int k = 2; k <= 124; ++k) {
    frame(R);
    ASSERT_EQ(h->mispd, 0x2800 + 25 * (k - 1)) << "frame " << k;
  }
  // Frame 124 is the first above the pad speed 0x3400: 0x2800 + 25 * 123 = 13315 = 0x3403.
  EXPECT_EQ(h->mispd, 0x3403);
  // Above the pad speed the climb takes its 0x80 back, below it gains 25.
  for (int k = 0; k < 20; ++k) {
    frame(R);
    // The speed now swings around 0x3400. A loss starts at or above it and takes at most 0x80, and
    // a gain starts below it and adds 25, which gives the two bounds.
    EXPECT_GE(h->mispd, 0x3400 - 0x80);
    EXPECT_LT(h->mispd, 0x3400 + 25);
  }
}

TEST_F(HeroSpeed, AirSpeedStartsAt0x1000AndStepsTowardThePadSpeed) {
  // Released in the air, the route speed is 0 at once.
  for (int i = 0; i < 3; ++i) frame(R);
  frame(R, X);
  EXPECT_EQ(h->mispd, 0x3400) << "the jump frame still runs on the ground";
  air_frame(0);
  EXPECT_EQ(h->mispd, 0);
  // From a standing jump, right held in the air.
  place(kFlat, kStartUnits);
  frame(0, X);
  std::vector<s32> got;
  // The speed starts at 0x1000 and gains 0x200 a frame, so entry i is 0x1200 + 0x200 * i. Entry 17
  // reaches the pad speed 0x3400, and entry 19 shows that it stays there.
  for (int i = 0; i < 20; ++i) {
    air_frame(R);
    got.push_back(h->mispd);
  }
  EXPECT_EQ(got[0], 0x1200);
  EXPECT_EQ(got[1], 0x1400);
  EXPECT_EQ(got[17], 0x3400);
  EXPECT_EQ(got[19], 0x3400);
}

TEST_F(HeroSpeed, TheRouteMovesByTheSpeedAndItsReportIsCoarse) {
  frame(R);
  EXPECT_EQ(hero->rtw.mcn, kStartUnits * FX12_ONE + 0x2819);
  // 0x2819 is about 2.5 units. The route distance keeps the fraction, while posi[0] shows whole
  // units only, hence + 2; spd[0] is built from the same whole number.
  EXPECT_EQ(hero->posi[0], static_cast<float>(kStartUnits + 2));
  EXPECT_EQ(hero->spd[0], 2.0f / 4096.0f);
  EXPECT_EQ(screen1_at(2, 24), "herow->mispd = 10265");
}

TEST_F(Hero, UpsideDownMovesUpAndExchangesLeftAndRight) {
  h->gimm_flag |= PIR_GIMM_REVERSE;
  // Left now gives the speed that right gives when upright.
  frame(L);
  EXPECT_EQ(h->mispd, 0x2819);
  hero->spd[1] = 3.0f;
  const float y = hero->posi[1];
  air_frame(0);
  // The speed itself still grows by gravity as usual; only its sign flips when applied to the
  // position, so falling moves the hero toward smaller y.
  EXPECT_FLOAT_EQ(hero->posi[1], y - (3.0f + G));
}

TEST_F(Hero, JumpFromStandingRisesAtMinus975AndFallsNoFasterThan8) {
  frame(0, X);
  EXPECT_TRUE(was_keyed(kSeJump));
  EXPECT_EQ(hero->bun0, 2);
  double want = -9.75 + G, y = want;
  EXPECT_FLOAT_EQ(hero->spd[1], static_cast<float>(want));
  // From -9.75 + G the cap of 8 is reached on frame 35, so 45 frames cover the rise, the fall and
  // several frames at the limit.
  for (int k = 2; k <= 45; ++k) {
    air_frame(0);
    want = std::min(want + G, 8.0);
    y += want;
    ASSERT_NEAR(hero->spd[1], want, 1e-4) << "frame " << k;
    ASSERT_NEAR(hero->posi[1], y, 2e-3) << "frame " << k;
    ASSERT_FALSE(was_keyed(kSeJump));
  }
  EXPECT_EQ(hero->spd[1], 8.0f);
}

TEST_F(Hero, BounceFloorsJumpHigher) {
  const struct {
    const char* what;
    s32 reg7;
    float spd;  // before the press
    float want;
  } cases[] = {
      {"bounce", 0, 0.0f, -14.625f},
      {"bounce floor", 1, 0.0f, -29.25f},
      {"bounce in the air", 0, 3.0f, -14.625f},
  };
  for (const auto& c : cases) {
    place(kFlat, kStartUnits);
    hero->bun0 = 11;
    hero->reg7 = c.reg7;
    hero->spd[1] = c.spd;
    h->spflag = PIR_SP_BOUNCE;
    // Only the row that already falls at 3 runs without a floor. Its speed is replaced by the
    // bounce, not added to it.
    frame(0, X, c.spd == 0.0f);
    EXPECT_FLOAT_EQ(hero->spd[1], c.want + G) << c.what;
    EXPECT_EQ(h->spflag & (PIR_SP_BOUNCE | PIR_SP_HIGHJUMP), PIR_SP_HIGHJUMP)
        << c.what << ": the bounce mark lasts one frame";
    EXPECT_FALSE(was_keyed(kSeJump)) << c.what;
  }
}

TEST_F(Hero, AFullFlutterSinksSlowlyThenRisesOncePerJump) {
  frame(0, X);
  int f = 0;
  // Jump stays held until the fall is fast enough for action 20. The limit of 40 frames ends the
  // loop if the flutter never starts.
  while (hero->bun0 != 20 && f < 40) {
    air_frame(X);
    ++f;
  }
  ASSERT_EQ(hero->bun0, 20);
  EXPECT_TRUE(was_keyed(kSeFlutter));
  EXPECT_EQ(h->spflag2 & PIR_SP2_FLUTTERED, PIR_SP2_FLUTTERED);
  double want = 1.0483398 - 0.0065521;
  EXPECT_NEAR(hero->spd[1], want, 1e-5);
  for (int n = 2; n <= 50; ++n) {
    air_frame(X);
    // The first 30 flutter frames each take 0.0065521 off the speed, which leaves a slow sinking
    // of about 0.85. The next 20 take 0.195 each and turn it into a rise: 1.0483 - 0.1966 - 3.9 is
    // about -3.05.
    want -= n <= 30 ? 0.0065521 : 0.195;
    ASSERT_NEAR(hero->spd[1], want, 1e-4) << "flutter frame " << n;
    ASSERT_EQ(hero->bun0, 20) << "flutter frame " << n;
  }
  EXPECT_NEAR(hero->spd[1], -3.05, 0.005);
  air_frame(X);
  EXPECT_EQ(hero->bun0, 2);
  // On the 51st frame the flutter is over and normal gravity applies to the speed it left, so the
  // hero goes on rising for a while.
  EXPECT_NEAR(hero->spd[1], want + G, 1e-4);
  // Falling fast again with jump still held: no second flutter.
  for (int i = 0; i < 30; ++i) {
    air_frame(X);
    ASSERT_FALSE(was_keyed(kSeFlutter));
  }
  EXPECT_GT(hero->spd[1], 2.0f);
  EXPECT_EQ(hero->bun0, 2);
}

// Hero with an enemy in hand. Holding takes both parts, the PIR_R0_HOLD bit and the pointer in
// mochifuku, and both can be set only after the base SetUp has made hero and h.
class HeroHolding : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    enemy = claim(3);
    enemy->stat0 = 2;
    enemy->posi[1] = -30.0f;
    hero->reg0 |= PIR_R0_HOLD;
    h->mochifuku = enemy;
  }
  _objwork* enemy = nullptr;
};

TEST_F(HeroHolding, ASecondPressInTheAirStartsTheSuperJump) {
  // With an enemy held, a ground jump is action 15 instead of 2. The super jump needs a new press
  // once in the air.
  frame(0, X);
  EXPECT_EQ(hero->bun0, 15) << "the press of the ground jump starts nothing more";
  EXPECT_FALSE(was_keyed(kSeSuperJump));
  air_frame(0, X);
  EXPECT_TRUE(was_keyed(kSeSuperJump));
  ASSERT_EQ(hero->bun0, 27);
  float last = hero->posi[1];
  // Counts from 2 because the press above already ran the first frame of the super jump.
  for (int k = 2; k <= 14; ++k) {
    air_frame(0);
    ASSERT_EQ(hero->bun0, 27) << "frame " << k;
    ASSERT_LT(hero->posi[1], last) << "rises on frame " << k;
    last = hero->posi[1];
  }
  air_frame(0);
  EXPECT_EQ(hero->bun0, 2) << "ends on the 15th frame";
  // Exactly -9.75 with no G added: the last frame sets the launch speed without a gravity step,
  // unlike a ground jump.
  EXPECT_EQ(hero->spd[1], -9.75f);
  EXPECT_EQ(enemy->reg2 & 0x10, 0x10) << "the enemy is let go";
  EXPECT_EQ(hero->reg0 & PIR_R0_HOLD, 0);
  EXPECT_EQ(h->sjump_flag, 28672.0f);
  EXPECT_EQ(h->spflag & PIR_SP_HIGHJUMP, PIR_SP_HIGHJUMP);
  EXPECT_EQ(h->spflag2 & PIR_SP2_FLUTTERED, 0) << "a new flutter is allowed";
}

TEST_F(HeroHolding, ABoostedSuperJumpHangsUntilTimer35) {
  h->gimm_flag |= PIR_GIMM_BOOST;
  frame(0, X);
  air_frame(0, X);
  EXPECT_TRUE(was_keyed(kSeSuperJumpBoost));
  // Read after the press frame, so only the movement of the following frames is measured.
  const float enemy_y = enemy->posi[1];
  int frames = 1;
  while (hero->bun0 == 27 && frames < 60) {
    air_frame(0);
    ++frames;
  }
  // The press frame has timer 0, so the frame with timer 35 is the 36th.
  EXPECT_EQ(frames, 36) << "its last frame has timer 35";
  // The boosted launch is 1.9 times the usual -9.75. The boost is used up in the same step: BOOST
  // is cleared and BOOSTED set.
  EXPECT_EQ(hero->spd[1], -18.525f);
  EXPECT_EQ(h->gimm_flag & (PIR_GIMM_BOOST | PIR_GIMM_BOOSTED), PIR_GIMM_BOOSTED);
  // Timers 14 to 34 give the squares of 26 down to 6. Their sum is 6146, so the enemy moves down
  // about 15.4 units.
  EXPECT_TRUE(was_keyed(kSeBoostedJump));
  // The hold frames (timer 14 to 34) move the enemy by (40 - timer)^2 / 400.
  EXPECT_NEAR(enemy->posi[1] - enemy_y, 6146.0 / 400.0, 1e-3);
}

TEST_F(HeroHolding, AForcedSuperJumpStartsFasterWithoutItsStepThatFrame) {
  // The request bit starts the super jump with no press at all. Both bits set here are cleared by
  // the same frame, so it starts only once.
  hero->reg0 |= PIR_R0_SJ_FORCE | PIR_R0_AIR;
  frame(0);
  EXPECT_EQ(hero->bun0, 27);
  EXPECT_TRUE(was_keyed(kSeSuperJump));
  EXPECT_EQ(h->sjump_yspd, -8.666667f);
  EXPECT_EQ(hero->spd[1], -1.0f);
  EXPECT_EQ(hero->reg0 & (PIR_R0_SJ_FORCE | PIR_R0_AIR), 0);
}

TEST_F(Hero, AStandingHeroWithNoFloorFallsOnTheSixthFrame) {
  // Action 11 falls into 2, while the ground shot 6 becomes the air shot 7, so losing the floor
  // does not cut the shot short.
  const struct { s16 action, then; } cases[] = {{11, 2}, {6, 7}};
  for (const auto& c : cases) {
    place(kFlat, kStartUnits);
    hero->bun0 = c.action;
    h->noyukatime = 0;
    kazd->hitram = 0;  // a shot keeps its action while the bullet is out
    for (int k = 1; k <= 5; ++k) {
      air_frame(0);
      ASSERT_EQ(hero->spd[1], 0.0f) << c.action << " frame " << k;
      ASSERT_EQ(hero->posi[1], 0.0f) << c.action << " frame " << k;
    }
    air_frame(0);
    // The fall starts at a fixed 5 with no gravity added, and the count of floorless frames goes
    // back to 0 for the next time.
    EXPECT_EQ(hero->spd[1], 5.0f) << c.action;
    EXPECT_EQ(hero->bun0, c.then) << c.action;
    EXPECT_EQ(h->noyukatime, 0);
  }
}

TEST_F(Hero, ShotsAndThrowsByFloorAndHeldEnemy) {
  _objwork* enemy = claim(3);
  const struct {
    const char* what;
    bool held, air, noshot;
    s32 pad;
    s16 action;
    u64 word;  // 0 none
  } cases[] = {
      {"shot", false, false, false, 0, 6, kSeShot},
      {"shot disabled", false, false, true, 0, 11, 0},
      {"throw standing", true, false, false, 0, 8, kSeThrowSide},
      {"throw running", true, false, false, R, 18, kSeThrowSide},
      {"shot in the air", false, true, false, 0, 7, kSeShot},
      {"throw in the air", true, true, false, 0, 9, kSeThrowSide},
  };
  for (const auto& c : cases) {
    place(kFlat, kStartUnits);
    hero->bun0 = 11;
    hero->reg0 = c.held ? PIR_R0_HOLD : 0;
    h->mochifuku = c.held ? enemy : nullptr;
    // The throw marks the enemy with 0x40. All rows share this enemy, so the mark is cleared or it
    // would show in rows that throw nothing.
    enemy->reg2 = 0;
    h->gimm_flag = c.noshot ? u32{PIR_GIMM_NOSHOT} : 0u;
    kazd->hitram = 0;  // launched: it is out
    if (c.air) {
      // With speed 0 a hero without a floor counts as standing for five frames, so a rising speed
      // is needed to get the air actions 7 and 9.
      hero->spd[1] = -3.0f;
      air_frame(c.pad, O);
    } else {
      frame(c.pad, O);
    }
    EXPECT_EQ(hero->bun0, c.action) << c.what;
    EXPECT_EQ(c.word != 0 && was_keyed(c.word), c.word != 0) << c.what;
    EXPECT_EQ(enemy->reg2 & 0x40, c.held ? 0x40 : 0) << c.what;
  }
}

TEST_F(Hero, AStandingShotHoldsTheHeroUntilTheBulletIsBack) {
  kazd->hitram = 0;  // launched by the press
  frame(0, O);
  ASSERT_EQ(hero->bun0, 6);
  for (int i = 0; i < 5; ++i) {
    frame(R);
    ASSERT_EQ(hero->bun0, 6);
    ASSERT_EQ(h->mispd, 0);
  }
  // A hitram of 8 on the bullet means it is back. That frame only returns the hero to action 11;
  // the held direction starts the run one frame later.
  kazd->hitram = 8;
  frame(R);
  EXPECT_EQ(hero->bun0, 11);
  frame(R);
  EXPECT_EQ(hero->bun0, 1);
  EXPECT_EQ(h->mispd, 0x2819);
}

TEST_F(Hero, HiddenInAGimmickItShrinksThenGrows) {
  h->gimm_flag = PIR_GIMM_HIDDEN | PIR_GIMM_SHRINK;
  const s32 mcn = hero->rtw.mcn;
  std::vector<float> got;
  // The first frame still shows 1.0, then each takes 0.1 off down to 0.1, where it stays. The
  // comparison is exact, so rounding errors piling up from frame to frame would fail it.
  for (int i = 0; i < 12; ++i) {
    frame(R, X);
    got.push_back(h->Scale[0]);
  }
  EXPECT_EQ(got, (std::vector<float>{1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f, 0.1f}));
  EXPECT_EQ(hero->rtw.mcn, mcn) << "nothing else runs";
  EXPECT_EQ(hero->spd[1], 0.0f);
  // GROW is added while SHRINK is still set and wins over it. The size restarts at 0 and gains
  // 1/16 a frame, so full size comes on the 17th frame, which also clears both bits.
  h->gimm_flag |= PIR_GIMM_GROW;
  got.clear();
  for (int i = 0; i < 18; ++i) {
    frame(0);
    if (i == 0) {
      EXPECT_TRUE(was_keyed(0x20030CA20101));
      EXPECT_NE(h->se_id, -1);
    }
    got.push_back(h->Scale[1]);
  }
  for (int t = 0; t < 16; ++t) EXPECT_EQ(got[t], t / 16.0f) << t;
  EXPECT_EQ(got[16], 1.0f);
  EXPECT_EQ(h->gimm_flag, u32{PIR_GIMM_HIDDEN});
  h->gimm_flag = 0;
  frame(0);
  EXPECT_EQ(h->se_id, -1) << "the loop stops once out";
}

// Walking out reads outtime and imuki, walking in reads intime and omuki. Directions 1 and 2 move
// along the route by 0x2000, two units a frame; 3 and 4 only turn the hero.
TEST_F(Hero, AnAreaChangeWalksTheHeroOutAndIn) {
  const struct {
    const char* what;
    bool out;
    int dir, flag;
    s32 moved;
    u32 Muki, door;
    float muki_x;
  } cases[] = {
      {"out forward", true, 1, 0, 0x2000, 0, 9, 1.0f},     {"out backward", true, 2, 0, -0x2000, 0, 9, -1.0f},
      {"out into the picture", true, 3, 0, 0, 2, 3, 1.0f}, {"out toward the viewer", true, 4, 0, 0, 1, 2, 1.0f},
      {"in backward", false, 2, 0, -0x2000, 0, 1, -1.0f},  {"in forward", false, 1, 0, 0x2000, 0, 0, 1.0f},
      {"in from the picture", false, 3, 0, 0, 3, 3, 1.0f}, {"in from the viewer", false, 4, 0, 0, 1, 2, 1.0f},
  };
  for (const auto& c : cases) {
    place(kFlat, kStartUnits);
    h->Muki = 0;
    // No direction writes 9, so a 9 left afterwards shows that door_muki was not touched.
    h->door_muki = 9;
    // Off the route on purpose: only walking in should pull the hero back to height 0.
    hero->posi[1] = 50.0f;
    GameGbl.wipe = {};
    if (c.out) {
      GameGbl.wipe.outtime = 40;
      GameGbl.wipe.imuki = c.dir;
    } else {
      GameGbl.wipe.intime = 40;
      GameGbl.wipe.omuki = c.dir;
    }
    frame(R, X);
    EXPECT_EQ(hero->rtw.mcn - kStartUnits * FX12_ONE, c.moved) << c.what;
    EXPECT_EQ(hero->posi[0], kStartUnits + c.moved / 4096) << c.what;
    EXPECT_EQ(hero->posi[1], c.out ? 50.0f : 0.0f) << c.what << ": walking in puts it on the route";
    EXPECT_EQ(h->Muki, c.Muki) << c.what;
    EXPECT_EQ(h->door_muki, c.door) << c.what;
    EXPECT_EQ(hero->muki[0], c.muki_x) << c.what;
    EXPECT_EQ(hero->spd[1], 0.0f) << c.what << ": the jump is not read";
  }
  // A falling link sounds the falling wind and walks nowhere; a height link
  // does not walk in.
  place(kFlat, kStartUnits);
  GameGbl.wipe = {};
  GameGbl.wipe.outtime = 60;
  GameGbl.wipe.flag = 0x4;
  frame(R);
  EXPECT_TRUE(was_keyed(kSeFallWind));
  EXPECT_TRUE(was_keyed(kSeFallWindHiss));
  EXPECT_EQ(h->mispd, 0x2819);
  GameGbl.wipe = {};
  GameGbl.wipe.intime = 40;
  GameGbl.wipe.omuki = 1;
  GameGbl.wipe.flag = 0x8;
  frame(R);
  // The second held frame of a normal run, after the 0x2819 above. The pad is still in charge, so
  // no walk took over.
  EXPECT_EQ(h->mispd, 0x3400);
  // The walk's steps sound at motion frames 10 and 30.
  GameGbl.wipe = {};
  GameGbl.wipe.outtime = 40;
  GameGbl.wipe.imuki = 1;
  h->motcnt = 30.0f;
  frame(0);
  EXPECT_TRUE(was_keyed(0x4B04B018A10009));
}

TEST_F(Hero, FallingWindPitchFollowsTheFallingSpeed) {
  const struct {
    float spd;
    const char* shown;
  } cases[] = {{7.9f, "SE VAG_KAZEHOJO pitch = -420"}, {25.0f, "SE VAG_KAZEHOJO pitch = -1200"}};
  for (const auto& c : cases) {
    // Screens are cleared so that the pitch line of the first row cannot be read as the result of
    // the second.
    for (u8* s : scr_p) UgFontScreenClr(s);
    h->se_id5 = 3;
    hero->spd[1] = c.spd;
    air_frame(0);
    // Both speeds would end at the fall limit of 8, yet the pitches differ, so the pitch follows
    // the speed before it is held to the limit.
    EXPECT_EQ(screen1_at(2, 12), c.shown);
  }
}

TEST_F(Hero, BouncesKeyTheirVoicesInTurn) {
  h->se_id4 = 7;
  std::vector<herotest::Keyed> voices;
  for (int i = 0; i < 4; ++i) {
    // The frame clears this mark, so it has to be set again for each bounce.
    h->gimm_flag |= PIR_GIMM_BOUNCED;
    frame(0);
    EXPECT_EQ(h->gimm_flag & PIR_GIMM_BOUNCED, 0u);
    // Keeps the bounce voices apart from the loop sound that the first bounce also keys.
    for (const auto& k : keyed_now)
      if (k.program == 1) voices.push_back(k);
    EXPECT_EQ(was_keyed(0x4B04B00DA30204), i == 0) << "the bounce loop starts once";
  }
  EXPECT_EQ(voices, (std::vector<herotest::Keyed>{keyed_of(0x4B04B00CA20111), keyed_of(0x4B04B00CA20112),
                                                  keyed_of(0x4B04B00CA20103), keyed_of(0x4B04B00CA20111)}));
  // The count runs on past the three voices, and the fourth bounce wraps to the first voice again.
  // The slot preset to 7 ends at -1, so its old loop was stopped.
  EXPECT_EQ(h->dai_se_cnt, 4);
  EXPECT_EQ(h->se_id4, -1);
}

TEST_F(Hero, AreaTwoTwoFallsFasterOnItsLongDrop) {
  const struct {
    int units;
    float limit;
  } cases[] = {{2368, 8.0f}, {2369, 12.0f}, {63496, 12.0f}, {63497, 8.0f}};
  GameGbl.vision = 0x0202;
  for (const auto& c : cases) {
    place(kFlat, c.units);
    // Needed in each row because leaving the drop does not lower the limit again, as the last
    // check shows.
    h->jumpspd_limit = 8.0f;
    frame(0);
    EXPECT_EQ(h->jumpspd_limit, c.limit) << c.units;
  }
  place(kFlat, 3000);
  frame(0);
  place(kFlat, 100);
  frame(0);
  EXPECT_EQ(h->jumpspd_limit, 12.0f) << "not set back in the area";
}

TEST_F(Hero, ACarriedHeroIsAction14AndNeverAtRest) {
  h->spflag |= PIR_SP_CARRIED;
  frame(R);
  EXPECT_EQ(hero->bun0, 14);
  // A tiny speed instead of 0, so that code testing for a speed of exactly 0 does not take a
  // carried hero for one at rest.
  EXPECT_EQ(hero->spd[1], static_cast<float>(0.0 + 1.0e-7));
  EXPECT_EQ(hero->posi[1], hero->spd[1]) << "no gravity step";
}

TEST_F(Hero, DrawShowsThePositionAndRouteOnScreenOne) {
  DrawPirwen(hero);
  EXPECT_EQ(screen1_at(37, 26), "posi x : 1000");
  EXPECT_EQ(screen1_at(37, 27), "     y : 0");
  EXPECT_EQ(screen1_at(37, 28), "     z : 0");
  EXPECT_EQ(screen1_at(0, 4), "RouteCnt = 000003E8");
  EXPECT_EQ(screen1_at(0, 5), "RouteNo = 0");
  EXPECT_EQ(screen1_at(0, 6), "Life = 3");
  EXPECT_EQ(screen1_at(0, 7), "");
  _objwork* gim = claim(4);
  SetRouteNo(&gim->rtw, kUphill);
  SetMichinori(&gim->rtw, 77 * FX12_ONE);
  // With this bit set, the route shown is that of the object in okuyuka. Row 4 then shows its
  // distance 77 (0x4D), and the hero's own 1000 (0x3E8) moves to row 7, which was empty before.
  hero->reg0 |= PIR_R0_GIMROUTE;
  h->okuyuka = gim;
  DrawPirwen(hero);
  EXPECT_EQ(screen1_at(0, 4), "RouteCnt = 0000004D");
  EXPECT_EQ(screen1_at(0, 7), "PirRtCnt = 000003E8");
  DrawPirMir(hero);
  EXPECT_EQ(screen1_at(2, 17), "PIR MIRROR!!");
}

}  // namespace
