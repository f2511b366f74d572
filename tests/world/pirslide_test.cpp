// The hero's board modes: the side slide along the route, the behind slide
// steered freely over a wide floor and the pipe slide whose gravity turns
// with the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/packet.h"
#include "tests/platform/gs_trace.h"
#include "tests/world/hero_fixture.h"
#include "tools/lib/hitmap_writer.h"
#include "world/herosub.h"
#include "world/objpir1.h"
#include "world/objpir2.h"
#include "world/pirpipe.h"
#include "world/pirslide.h"

namespace {

using herotest::HeroTest;
using herotest::kDownhill;
using herotest::kFlat;
using herotest::kStartUnits;
using herotest::kUphill;
using P = tools::HitPoint;
using Tris = std::vector<tools::HitTriangle>;

constexpr s32 R = PAD_RIGHT, L = PAD_LEFT, U = PAD_UP, D = PAD_DOWN, X = PAD_CROSS, O = PAD_CIRCLE;
// Added to the vertical speed each frame; positive y points down, so a jump speed is negative.
constexpr float G = 0.5110887f;
constexpr u64 kSeBoardJump = 0x4B04B00CA19F04;
constexpr u64 kSeSkidSnow = 0x1900640EA0A001;

// The corners must go round the edge in order: the two triangles share the diagonal from a to c,
// and a crossed order would make them overlap.
void quad(Tris& t, P a, P b, P c, P d, uint32_t attr = 1) {
  t.push_back({{a, b, c}, attr});
  t.push_back({{a, c, d}, attr});
}
// A level floor at height y over x0..x1, z0..z1, hit by rays going down.
void floor_at(Tris& t, double x0, double x1, double z0, double z1, double y, uint32_t attr = 1) {
  // This corner order fixes the facing: the cross product of the first two edges is (0, -dx * dz,
  // 0), which points up because y grows downward.
  quad(t, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, attr);
}

class Board : public HeroTest {
 protected:
  // The board words live in the stage bank: every stage program plays.
  void SetUp() override {
    HeroTest::SetUp();
    rvInitDma();  // the pipe slide draws its debug line
    SndData.stageBank = 1;
    // Maps every sound number to itself, so the table sends no word elsewhere.
    for (int i = 0; i < 1024; ++i) SndData.stageTbl[i] = static_cast<s16>(i);
  }
  // The area's hit map.
  void map(const Tris& t) {
    const std::vector<uint8_t> bytes = tools::build_hit_map(t);
    // The built map is a local vector that is gone on return, so the hit code is given a copy in a
    // buffer of the same size.
    u32* at = ee_ptr<u32>(getBuff(1, static_cast<int>(bytes.size()), nullptr, nullptr));
    std::memcpy(at, bytes.data(), bytes.size());
    testutil::begin_capture();
    InitHitPoly(at);
    testutil::end_capture();
  }
  // A wide floor under the flat route. A far piece higher up keeps the
  // floor off the grid's top face, where probes from above miss it.
  void flat_floor(uint32_t attr = 1) {
    Tris t;
    floor_at(t, -100, 20100, -2000, 2000, 0, attr);
    floor_at(t, 30000, 30100, 0, 100, -400);
    map(t);
  }
  // The hero in board mode `mode` on `route` at whole units, standing.
  void board(int mode, int imuki = 3, int route = kFlat, int units = kStartUnits) {
    place(route, units);
    // The mode goes in after the hero is placed and before InitPirwen, so that the set-up runs
    // with both in effect.
    hero->bun1 = static_cast<s16>(mode);
    InitPirwen(hero, imuki);
  }
  void run(int frames, s32 held, s32 pressed = 0) {
    // The pressed buttons go to the first frame alone, as a real press would, while the held ones
    // go to every frame.
    for (int i = 0; i < frames; ++i) frame(held, i == 0 ? pressed : 0, false);
  }
  // Distance moved in x and z over one frame.
  float step(s32 held) {
    // Runs a frame itself, so a call also moves the hero on; the height is left out of the
    // distance.
    const float x = hero->posi[0], z = hero->posi[2];
    frame(held, 0, false);
    return std::hypot(hero->posi[0] - x, hero->posi[2] - z);
  }
};

// ---- side slide

using SideSlide = Board;

TEST_F(SideSlide, BoardSpeedSettlesByThePad) {
  const struct {
    const char* what;
    s32 held;
    s32 lo, hi;  // board speed after the run
    float move;  // units a frame
  } cases[] = {
      {"no input", 0, 0x4000, 0x4100, 7.0f},
      {"right pushes", R, 0x6800, 0x6800, 9.5f},
      {"left brakes on the ground", L, 0x2000, 0x2000, 5.0f},
  };
  for (const auto& c : cases) {
    flat_floor();
    board(2);
    // 0x4800 lies above the resting range without input and between the two limits with it, so
    // each row has to move to reach its result.
    h->mispd_buf = 0x4800;
    run(120, c.held);
    EXPECT_GE(h->mispd_buf, c.lo) << c.what;
    EXPECT_LE(h->mispd_buf, c.hi) << c.what;
    // The move follows from the two speeds with 12 fraction bits: 0x3000 + 0x6800 = 0x9800, which
    // is 9.5 units, and braking gives 0x5000, which is 5.
    EXPECT_EQ(hero->spd[1], 0.0f) << c.what << ": rides the floor";
    // The route speed is held at 0x3000 and the board speed rides on it.
    EXPECT_GE(step(c.held), c.move - 0.1f) << c.what;
    const std::string said = screen1_at(2, 14);
    ASSERT_EQ(said.substr(0, 8), "Speed = ") << c.what;
    // Skips the 8 characters of "Speed = " and reads the number as hexadecimal.
    EXPECT_EQ(std::strtol(said.c_str() + 8, nullptr, 16), 0x3000 + h->mispd_buf) << c.what;
    EXPECT_EQ(h->buki_muki, c.held == L ? 1u : 0u) << c.what;
  }
}

TEST_F(SideSlide, TheSpeedLimitFollowsTheSlope) {
  const struct {
    int route;
    s32 limit;
  } cases[] = {
      {kFlat, 0x3000},
      // muki.y is 2000 / 10198: 2 x 0.19612 x 4096 = 1606.
      {kDownhill, 0x3000 + 1606},
      {kUphill, 0x3000 - 1606},
  };
  for (const auto& c : cases) {
    board(2, 3, c.route);
    frame(0);
    char want[32];
    // Printed in hexadecimal: 12288 + 1606 = 13894 shows as 3646 downhill, and 12288 - 1606 =
    // 10682 as 29ba uphill.
    std::snprintf(want, sizeof want, "spdlimit = %x", c.limit);
    EXPECT_EQ(screen1_at(2, 16).substr(0, std::strlen(want)), want) << c.route;
  }
}

TEST_F(SideSlide, TheFlutterHasItsOwnSpeedRuleFor25Frames) {
  board(2);  // no floor: the hero stays in the air
  // The hero is already falling, so the button starts the flutter, action 20, in this very frame.
  hero->spd[1] = 3.0f;
  h->mispd = 0x3000;
  frame(X | R);
  ASSERT_EQ(hero->bun0, 20);
  EXPECT_EQ(h->mispd_buf, 0x200);
  int frames = 1;
  while (h->count < 25) {
    frame(X);
    ++frames;
    ASSERT_EQ(hero->bun0, 20);
    // The frame that brings the count to 25 is left out of the check; the frame after the loop
    // must show 0x4000.
    if (h->count < 25) {
      EXPECT_NE(h->mispd, 0x4000);
    }
  }
  EXPECT_EQ(frames, 25);
  frame(X);
  EXPECT_EQ(h->mispd_buf, 0);
  EXPECT_EQ(h->mispd, 0x4000);
}

TEST_F(SideSlide, AJumpKeysTheBoardJumpAndAThrowKeepsItsAction) {
  flat_floor();
  board(2);
  run(3, 0);
  frame(0, X);
  EXPECT_TRUE(was_keyed(kSeBoardJump));
  EXPECT_EQ(hero->bun0, 2);
  // Gravity is added in the frame of the jump itself: -9.75 + 0.5110887 = -9.2389.
  EXPECT_FLOAT_EQ(hero->spd[1], -9.75f + G);

  // The route speed decides the throw: 0 gives action 8, standing, and 0x3000 gives action 18. The
  // board is set up again on each pass so that the first throw does not carry over.
  for (const s32 michispd : {0, 0x3000}) {
    board(2);
    run(3, 0);
    _objwork* enemy = claim(3);
    hero->reg0 |= PIR_R0_HOLD;
    h->mochifuku = enemy;
    h->michispd = michispd;
    frame(0, O);
    const int act = michispd == 0 ? 8 : 18;
    EXPECT_EQ(hero->bun0, act);
    EXPECT_EQ(enemy->reg2 & 0x40, 0x40);
    run(40, 0);
    EXPECT_EQ(hero->bun0, act) << "only 6, 10 and 27 end in this mode";
  }
}

TEST_F(SideSlide, DamageHurtsFor92FramesWith120OfInvincibility) {
  flat_floor();
  board(2);
  hero->hitram = 0x2;
  frame(0);
  EXPECT_EQ(hero->bun0, 10);
  EXPECT_EQ(h->da_muteki, 120);
  EXPECT_EQ(GameGbl.pirLife[0], 2);
  EXPECT_EQ(hero->hitram, 0);
  // The frame of the hit and these 91 make 92 frames of action 10; the next one returns to 11. The
  // 120 set at the hit outlast that, so the second hit costs no health.
  run(91, 0);
  EXPECT_EQ(hero->bun0, 10);
  frame(0);
  EXPECT_EQ(hero->bun0, 11);
  hero->hitram = 0x1;
  frame(0);
  EXPECT_EQ(GameGbl.pirLife[0], 2) << "still invincible";
}

TEST_F(SideSlide, AMissedFloorRayKeepsTheLastNormal) {
  board(2);
  // The odd values 0.25 and 0.75 show whether anything was written: they survive without a floor,
  // and the level floor added afterwards replaces them with 0 and 1.
  h->slant[0] = 0.25f;
  h->slant[1] = 0.75f;
  frame(0);
  EXPECT_EQ(h->slant[0], 0.25f);
  EXPECT_EQ(h->slant[1], 0.75f);
  flat_floor();
  board(2);
  frame(0);
  EXPECT_EQ(h->slant[0], 0.0f);
  EXPECT_FLOAT_EQ(h->slant[1], 1.0f);
}

TEST_F(SideSlide, SurfaceSoundAndDustNeedAFloorUnderAFallingBoard) {
  const struct {
    const char* what;
    s32 yuka_hit;
    float spd_y;
    u32 phcode;
    int stage;
    bool loud, dust;
  } cases[] = {
      {"on a floor", 2, 0.0f, 0, 5, true, true}, {"in the air", 0, 0.0f, 0, 5, false, false},
      {"rising", 2, -1.0f, 0, 5, false, false},  {"silent floor", 2, 0.0f, 0xFFFF, 5, false, false},
      {"stage 1", 2, 0.0f, 0, 1, true, false},
  };
  for (const auto& c : cases) {
    board(2);
    GameGbl.vision = c.stage << 8;
    // The loop needs a sound that is already playing, so one is keyed and its id checked before
    // the volume is asked for.
    h->se_id7 = ySeKeyOn(0x4B04B00DA19F02, hero->posi, 0);
    ASSERT_NE(h->se_id7, -1);
    h->yuka_hit = c.yuka_hit;
    hero->spd[1] = c.spd_y;
    h->f_phcode = c.phcode;
    hero->spd[0] = 8.0f;  // t = (400 - 360) / 220
    const float vol = pirslide::surface_loop(hero, h, 8.0f, 0x4B04B00DA19F02);
    EXPECT_EQ(vol != 0.0f, c.loud) << c.what;
    if (c.loud) {
      // 40 / 220 = 0.1818, and half of that on top of 0.5 gives a volume of 0.5909.
      EXPECT_FLOAT_EQ(vol, 40.0f / 220.0f * 0.5f + 0.5f) << c.what;
    }
    // Dust has a rule of its own: on stage 1 the board is loud but raises none.
    EXPECT_EQ(pirslide::dusty(hero, h), c.dust) << c.what;
  }
}

// ---- behind slide

using BehindSlide = Board;

TEST_F(BehindSlide, SpeedOnTheFlatSettlesByThePad) {
  const struct {
    s32 held;
    float speed;
  } cases[] = {{0, 0.32f / 0.03f}, {U, 0.35f / 0.03f}, {D, 0.22f / 0.03f}};
  // The speed settles where a friction of 0.03 of it equals the thrust: 0.32 / 0.03 = 10.67. After
  // 400 frames 0.97 to the power 400, about 0.000005, of the first gap is left, well within the
  // tolerance.
  for (const auto& c : cases) {
    flat_floor();
    board(3, 3);
    run(400, c.held);
    EXPECT_NEAR(std::hypot(hero->spd[0], hero->spd[2]), c.speed, 0.01f) << c.held;
    // The hero moves by the stored speed plus one thrust, so the step is longer than spd says:
    // 10.67 + 0.32 = 10.99 without input.
    EXPECT_NEAR(step(c.held), c.speed + (c.held == U ? 0.35f : c.held == D ? 0.22f : 0.32f), 0.02f) << c.held;
    EXPECT_NEAR(hero->posi[2], 0.0f, 0.01f) << "straight along the route";
    EXPECT_GT(hero->posi[0], kStartUnits + 2000.0f) << "forward";
  }
}

TEST_F(BehindSlide, SteeringReachesItsLimitIn6FramesAndReturnsIn24) {
  flat_floor();
  board(3, 3);
  // Five frames must fall short and the sixth land on the limit, 0.6283184, a tenth of a full
  // turn. Right is negative with imuki 3 and positive with 4.
  run(5, R);
  EXPECT_GT(hero->freg1, -0.6283184f);
  frame(R);
  EXPECT_FLOAT_EQ(hero->freg1, -0.6283184f);
  run(23, 0);
  EXPECT_NE(hero->freg1, 0.0f);
  frame(0);
  EXPECT_EQ(hero->freg1, 0.0f);
  // The mirrored mapping steers the other way.
  board(3, 4);
  run(6, R);
  EXPECT_FLOAT_EQ(hero->freg1, 0.6283184f);
}

TEST_F(BehindSlide, AJumpNeedsAFloorFacingUpEnough) {
  for (const float ny : {0.4f, 0.41f}) {
    board(3, 3);  // no floor: the ray misses and the last normal stands
    h->slant[1] = ny;
    frame(0, X);
    // The comparison is strict: a normal of exactly 0.4 gives no jump, while 0.41 does.
    EXPECT_EQ(hero->spd[1]<0.0f, ny> 0.4f) << ny;
    EXPECT_EQ(was_keyed(kSeBoardJump), ny > 0.4f) << ny;
  }
}

TEST_F(BehindSlide, CenterTimeBringsTheHeroOntoTheRouteInItsFrames) {
  flat_floor();
  board(3, 3);
  hero->posi[2] = 120.0f;
  // The first frame closes a tenth of the gap, 120 / 10 = 12, which leaves 108; the tenth frame
  // closes the rest.
  h->center_time = 10.0f;
  std::vector<float> gap;
  for (int i = 0; i < 10; ++i) {
    frame(0);
    gap.push_back(hero->posi[2]);
  }
  EXPECT_NEAR(gap.back(), 0.0f, 1e-3f);
  EXPECT_EQ(h->center_time, 0.0f);
  EXPECT_NEAR(gap[0], 108.0f, 0.5f) << "a tenth of the gap first";
}

TEST_F(BehindSlide, TheFlutterLiftsOnlyInTheBehindSlide) {
  for (const int mode : {3, 4}) {
    board(mode, 3);
    hero->bun0 = 20;
    h->count = 5;
    h->lvl = X;
    hero->spd[1] = 1.0f;
    // Called directly, without a frame, so the buttons are set by hand. From a speed of 1 the
    // result is 1.0234 with the lift and 1.5111 with gravity alone.
    sbbHero_Jump_Sub(hero, h);
    if (mode == 3) {
      EXPECT_EQ(hero->bun0, 20);
      EXPECT_FLOAT_EQ(hero->spd[1], 1.0f + G - 0.4876408f);
    } else {
      EXPECT_EQ(hero->bun0, 2) << "the pipe's flutter ends at once";
      EXPECT_FLOAT_EQ(hero->spd[1], 1.0f + G);
    }
  }
  hero->reg0 |= PIR_R0_HOLD;
  hero->bun0 = 20;
  sbbHero_Todomari_Sub(hero, h);
  EXPECT_EQ(hero->bun0, 15);
}

TEST_F(BehindSlide, TheSkidPlaysEveryFifthFrameOffStageOne) {
  board(3, 3);
  // 10 is a multiple of 5 and 11 is not; the third row repeats the frame that plays, now on stage
  // 1, where it must stay silent.
  const struct {
    int stage;
    u32 irqc;
    bool keyed;
  } cases[] = {{2, 10, true}, {2, 11, false}, {1, 10, false}};
  for (const auto& c : cases) {
    GameGbl.vision = c.stage << 8;
    SysGbl.irqc = c.irqc;
    empty_packet();
    rvPirPsslwt(hero);
    keyed_now = keyed();
    EXPECT_EQ(was_keyed(kSeSkidSnow), c.keyed) << c.stage << " " << c.irqc;
  }
}

TEST(BoardDebug, TheTriangleGoesOutAsOnePackedGifPacket) {
  FVECTOR p[3] = {{0, 0, 0, 1}, {-32, -64, 0, 1}, {32, -64, 0, 1}};
  FVECTOR pos = {100, 200, 50, 1};
  FVECTOR rot = {0, 0, 0, 0};
  u_int rgba[4] = {128, 32, 255, 0x40};
  // This test has no fixture to restore GameGbl, whose wsm matrix it overwrites.
  testutil::GlobalsGuard keep{GameGbl};
  rvInitDma();
  // World x, y land on screen pixels (offset 1728, 1936).
  sceVu0UnitMatrix(GameGbl.wsm);
  // The last row is a plain offset, so the first corner lands at 100 + 1728 = 1828 and 200 + 1936
  // = 2136, and the second at 68 + 1728 = 1796 and 136 + 1936 = 2072.
  GameGbl.wsm[3][0] = 1728;
  GameGbl.wsm[3][1] = 1936;
  testutil::GsTrace t;
  _rvSbDrawTTriangle(&p[0], &p[1], &p[2], &pos, &rot, rgba);
  using testutil::GsWrite;
  // The four colour bytes fill the low half, red lowest; the high half holds Q as the bits of the
  // float 1.0.
  const uint64_t colour = 128 | 32 << 8 | 255 << 16 | 0x40ull << 24 | uint64_t{0x3f800000} << 32;
  // Screen coordinates are in sixteenths of a pixel, x in the low 16 bits and y in the next 16,
  // with the depth from bit 32.
  auto xyz = [](uint64_t x, uint64_t y) { return x * 16 | (y * 16) << 16 | 0xffffull << 32; };
  EXPECT_EQ(t.writes, (std::vector<GsWrite>{{SCE_GS_PRIM, 0x24b},
                                            {SCE_GS_RGBAQ, colour},
                                            {SCE_GS_XYZ2, xyz(1828, 2136)},
                                            {SCE_GS_RGBAQ, colour},
                                            {SCE_GS_XYZ2, xyz(1796, 2072)},
                                            {SCE_GS_RGBAQ, colour},
                                            {SCE_GS_XYZ2, xyz(1860, 2072)}}));
  EXPECT_EQ(p[1][0], -32.0f) << "the caller's points stay";
}

// ---- pipe slide

using PipeSlide = Board;

TEST_F(PipeSlide, SpeedAlongTheHeadingSettlesByThePad) {
  // The thrust and friction alone set the speed along the heading; the
  // hero rides in the air here, falling along gravity.
  const struct {
    s32 held;
    float speed;
  } cases[] = {{0, 0.4f / 0.03f}, {U, 0.43f / 0.03f}, {D, 0.3f / 0.03f}};
  // The same balance as in the behind slide with larger thrusts: 0.4 / 0.03 = 13.33, 14.33 with up
  // and 10 with down.
  for (const auto& c : cases) {
    board(4, 3);
    run(400, c.held);
    EXPECT_NEAR(std::hypot(hero->spd[0], hero->spd[2]), c.speed, 0.01f) << c.held;
    EXPECT_NEAR(hero->posi[2], 0.0f, 0.01f) << "straight along the route";
    EXPECT_GT(hero->posi[0], kStartUnits + 2000.0f) << "forward";
  }
}

TEST_F(PipeSlide, GravityTurnsToTheWallUnderTheHeroAndKeepsItAfterAMiss) {
  // A wall leaning 45 degrees, its normal (0, 1, 1) / sqrt 2 toward the hero's down.
  Tris t;
  // y grows by 200 while z goes from -100 to 100, so the perpendicular is (0, 1, -1) / sqrt 2 and
  // gravity must become (0, 0.7071, -0.7071). At z = 0 the wall lies 100 below the hero.
  quad(t, {-100, 0, -100}, {20100, 0, -100}, {20100, 200, 100}, {-100, 200, 100});
  map(t);
  board(4, 3);
  hero->posi[1] = 0.0f;
  hero->posi[2] = 0.0f;
  frame(0);
  const float k = 1.0f / std::sqrt(2.0f);
  EXPECT_NEAR(pwpJyuVec[0], 0.0f, 1e-5f);
  EXPECT_NEAR(pwpJyuVec[1], k, 1e-5f);
  EXPECT_NEAR(pwpJyuVec[2], -k, 1e-5f);
  // Far from any floor the ray misses: gravity stays.
  hero->posi[1] = -5000.0f;
  frame(0);
  EXPECT_NEAR(pwpJyuVec[1], k, 1e-5f);
  EXPECT_NEAR(pwpJyuVec[2], -k, 1e-5f);
  EXPECT_EQ(screen1_at(2, 11).substr(0, 6), "NO HIT");
  rvKpInitJyuryoku();
  EXPECT_EQ(pwpJyuVec[1], 1.0f);
}

TEST_F(PipeSlide, R1JumpsInTheAirAndR2LetsTheHeroFallThrough) {
  flat_floor();
  board(4, 3);
  // Off the floor and falling, so the jump cannot depend on standing; it replaces the fall speed
  // of 3 instead of adding to it.
  hero->posi[1] = -100.0f;  // in the air
  hero->spd[1] = 3.0f;
  frame(0, PAD_R1);
  EXPECT_FLOAT_EQ(hero->spd[1], -9.75f + G);
  EXPECT_FALSE(was_keyed(kSeBoardJump)) << "no jump sound in the pipe";

  board(4, 3);
  // R2 is held, not just pressed: the hit map flag is 1 while the button is down and back to 0 in
  // the first frame without it.
  run(5, PAD_R2);
  EXPECT_EQ(rvDG.hitmap_flag, 1);
  EXPECT_GT(hero->posi[1], 1.0f) << "fell through the floor";
  frame(0);
  EXPECT_EQ(rvDG.hitmap_flag, 0);
}

TEST_F(PipeSlide, AFlutterEndsInTheFrameItStarts) {
  board(4, 3);
  hero->spd[1] = 3.0f;
  hero->posi[1] = -500.0f;
  frame(X);
  EXPECT_EQ(hero->bun0, 2);
  // The action is back at 2, so this flag is what still shows that a flutter began in the frame.
  EXPECT_EQ(h->spflag2 & PIR_SP2_FLUTTERED, PIR_SP2_FLUTTERED);
  EXPECT_FLOAT_EQ(hero->spd[1], 1.0483398f + G);
}

}  // namespace
