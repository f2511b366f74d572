// The moving platforms on the test stage's route 0: the moving floor's
// vertical shuttle, its fall and fade after being ridden and its size when
// spawned again, the walking block at a wall and over a gap and the
// swinging floor. (The floor carrying its own route wants the area's model
// set: the platform yard's headless run shows it.)
#include "stage/gimbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "stage/uggim.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "tests/stage/gimmick_fixture.h"
#include "tools/lib/hitmap_writer.h"
#include "tools/lib/sample_items.h"
#include "world/gimsys.h"
#include "world/raycrs.h"

namespace {

using testutil::GimmickStage;
using testutil::zako_hero_work;

// Shared base of the platform tests. A test writes one parameter row, spawns a platform that reads
// it and calls its step function directly, so one call is one frame.
struct Platforms : GimmickStage {
  void TearDown() override {
    // movebox is global and would otherwise still point at a platform of the finished test when
    // the next one starts.
    zako_hero_work.movebox = nullptr;
    GimmickStage::TearDown();
  }

  OBJWORK* platform(s16 stat1, int tekipic, int cnt, float y = 0.0f) { return gimmick(stat1, tekipic, cnt, y); }
  // The hero stands on o for the next step (or on nothing).
  void ride(OBJWORK* o) { zako_hero_work.movebox = o; }

  // A floor with both targets at 1000, the place where the tests spawn it, so it has no way to go
  // along the route. Tests change single fields before they hand the row to table().
  static GIMM_BASE10 floor10(s16 type) {
    GIMM_BASE10 r{};
    r.zgene.herootno = -1;
    r.walkspd = 0x1000;
    r.type = type;
    r.scale = 4096;
    r.target0 = r.target1 = 1000;
    r.wait = 10;
    r.dcnt = 10;
    return r;
  }
};

TEST_F(Platforms, AFloorWithOneTargetShuttlesBetweenItsTwoHeights) {
  for (s16 dcnt : {10, 0}) {
    GIMM_BASE10 r = floor10(0);
    r.ypos0 = -30.0f;
    r.ypos1 = -90.0f;
    r.dcnt = dcnt;  // 0 eases over one frame
    table(r, &tekidata.gimm_base10);
    OBJWORK* o = platform(0x2005, 0, 1000, -30.0f);
    float lo = 1e9f, hi = -1e9f;
    int ends = 0;
    for (int f = 0; f < 600; ++f) {
      const s16 before = o->bun0;
      G_Base10(o);
      ASSERT_EQ(o->stat0, 3);
      lo = std::min(lo, o->posi[1]);
      hi = std::max(hi, o->posi[1]);
      // Counts entries into GB10_STOP, not the frames spent there, so a long pause at one end is
      // still one end. Three entries prove that the floor went there and back.
      ends += before != GB10_STOP && o->bun0 == GB10_STOP;
      EXPECT_NEAR(o->posi[0], 1000.0f, 1.0f) << "frame " << f;
    }
    EXPECT_GE(ends, 3) << "dcnt " << dcnt;
    EXPECT_NEAR(lo, -90.0f, 2.0f) << "dcnt " << dcnt;
    EXPECT_NEAR(hi, -30.0f, 6.0f) << "dcnt " << dcnt << ": the start's vibration shakes it";
    UgKillObj(o, UgGimDel);
  }
}

TEST_F(Platforms, ARiddenFallingFloorStaysSixtyFramesThenFallsFasterByAQuarter) {
  // Both hit-map kinds: the species model on the shared map, and a floor of
  // its own model.
  for (int model : {87, 0}) {
    table(floor10(GB10_FALL), &tekidata.gimm_base10);
    OBJWORK* o = platform(0x2005, model, 1000);
    // Lets the floor finish its start before anyone steps on it; the assertion below makes sure
    // that it did.
    for (int f = 0; f < 50; ++f) G_Base10(o);
    ASSERT_EQ(o->reg2, GB10_STEADY);
    ride(o);
    G_Base10(o);
    // The hero is on the floor for a single step. That is enough to set off the fall, and it goes
    // on without him.
    ride(nullptr);
    ASSERT_EQ(o->reg2, GB10_FALLING) << "model " << model;
    const float y0 = o->posi[1];
    // The step that set off the fall is the first still frame, so only GB10_FALL_STILL - 1 are
    // left here. The next step is the first that moves.
    for (int f = 1; f < GB10_FALL_STILL; ++f) G_Base10(o);
    EXPECT_FLOAT_EQ(o->posi[1], y0) << "model " << model;
    float expect = y0, v = 0.0f;
    for (int f = 0; f < 5; ++f) {
      G_Base10(o);
      // The speed grows before it is added to the height. With the quarter of the test's name the
      // floor is 0.25, 0.75, 1.5, 2.5 and 3.75 below y0 after the five frames.
      v += GB10_FALL_ACCEL;
      expect += v;
      EXPECT_FLOAT_EQ(o->posi[1], expect) << "model " << model << " frame " << f;
    }
    UgKillObj(o, UgGimDel);
  }
}

TEST_F(Platforms, AFadingFloorIsBackAfter120FramesOr240WhenSmall) {
  // The depths repeat the integer division of the scale: 4096 / 10 is 409, so the normal floor
  // gets 1636 / 4096, about 0.399, and the small one 3272 / 4096, about 0.799. Writing 0.4 and 0.8
  // would miss the float comparison.
  const struct {
    s16 type;
    int frames;
    float depth;
  } cases[] = {{GB10_FADE, 120, 4096 / 10 * 4 / 4096.0f}, {GB10_FADE | GB10_SMALL, 240, 4096 / 10 * 8 / 4096.0f}};
  for (const auto& c : cases) {
    table(floor10(c.type), &tekidata.gimm_base10);
    OBJWORK* o = platform(0x2005, 0, 1000);
    G_Base10(o);
    GIMWORK* g = GimWorkOf(o);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->scale[1], 0.5f) << "half height from the start";
    EXPECT_FLOAT_EQ(g->scale[2], c.depth);
    for (int f = 0; f < 50; ++f) G_Base10(o);
    ride(o);
    G_Base10(o);
    ride(nullptr);
    ASSERT_EQ(o->reg2, GB10_FADING);
    // Starts at 1 for the step that began the fade. The loop then adds one for each fading step,
    // so a fade of 120 ends with n at 121. The limit of 1000 keeps a floor that never comes back
    // from hanging the test.
    int n = 1;
    float least = 1.0f;
    while (o->reg2 == GB10_FADING && n < 1000) {
      G_Base10(o);
      least = std::min(least, g->scale[0]);
      ++n;
    }
    EXPECT_EQ(n, c.frames + 1) << "type " << c.type;
    EXPECT_LT(least, 1e-6f) << "gone in the middle";
    EXPECT_FLOAT_EQ(g->scale[0], 1.0f);
    EXPECT_FLOAT_EQ(g->scale[1], 0.5f);
    EXPECT_FLOAT_EQ(g->scale[2], c.depth);
    UgKillObj(o, UgGimDel);
  }
}

TEST_F(Platforms, ASmallFloorSpawnedAgainHasItsFirstSize) {
  GIMM_BASE10* r = table(floor10(GB10_SMALL), &tekidata.gimm_base10);
  float depth[2] = {};
  // Both floors are made from the same row. If the set-up wrote its reduced size back into the
  // row, the second floor would be reduced twice and the depths would differ.
  for (float& d : depth) {
    OBJWORK* o = platform(0x2005, 0, 1000);
    G_Base10(o);
    ASSERT_NE(GimWorkOf(o), nullptr);
    d = GimWorkOf(o)->scale[2];
    UgKillObj(o, UgGimDel);
  }
  EXPECT_FLOAT_EQ(depth[0], 4096 / 10 * 8 / 4096.0f);
  EXPECT_FLOAT_EQ(depth[1], depth[0]);
  EXPECT_EQ(r->scale, 4096) << "the record stays as placed";
}

TEST_F(Platforms, AFloorWithoutAHitMapRecordNeitherDrawsNorCarries) {
  table(floor10(0), &tekidata.gimm_base10);
  OBJWORK* o = platform(0x2005, 0, 1000);
  // Takes every free record, so that the floor's request for one fails. They have to be given back
  // at the end, or later tests would find the pool empty.
  std::vector<GIMWORK*> taken;
  while (GIMWORK* g = GetGimWork()) taken.push_back(g);
  testutil::begin_capture();
  for (int f = 0; f < 60; ++f) G_Base10(o);
  testutil::end_capture();
  EXPECT_EQ(o->gimmick.get(), nullptr);
  EXPECT_EQ(zako_hero_work.gimspd, 0);
  // Drawing has to cope with the null record too; reaching the next line is the check.
  GimDraw(o);
  for (GIMWORK* g : taken) freemem(g);
  UgKillObj(o, UgGimDel);
}

// ---- the walking block

struct WalkingBlock : Platforms {
  // The row is kept in a member so that a test can still change it before it spawns the block, as
  // the gap test does.
  void SetUp() override {
    Platforms::SetUp();
    GIMM_BASE00 r{};
    r.zgene.herootno = -1;
    r.walkspd = -0x2000;  // its first state turns it forward
    r.jumphigh = 40;
    r.jumptime = 20;
    r.target0 = r.target1 = -1;
    row = table(r, &tekidata.gimm_base00);
  }
  // Route 0 flat to x 1000, then on at height `step` (a wall up where it
  // is negative, a drop where positive): two segments that do not meet.
  static void stepped_route(double step) {
    const std::vector<ROUTE> r = {tools::route_segment({0, 0, 0}, {1, 0, 0}, 1000),
                                  tools::route_segment({1000, step, 0}, {1, 0, 0}, 2000),
                                  tools::route_close({3000, step, 0}, ROUTE_END)};
    const auto t = tools::build_route_table({r});
    // The finished table is copied into game memory before InitMichi gets its address, because the
    // route code reads it from there.
    const u32 at = getBuff(1, static_cast<int>(t.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), t.data(), t.size());
    InitMichi(ee_ptr<u32>(at));
  }
  GIMM_BASE00* row = nullptr;
};

TEST_F(WalkingBlock, AWallTurnsItBackAtOnce) {
  stepped_route(-200);
  OBJWORK* o = platform(0x2004, 46, 900);
  int turned_at = -1;
  for (int f = 0; f < 200 && turned_at < 0; ++f) {
    // The speed before the step is compared with the speed after it, so the turn is caught in the
    // very frame it happens. The first two frames are left out because the block sets its starting
    // direction there.
    const s32 v = work(o)->wspd;
    G_Base00(o);
    if (f > 1 && v > 0 && work(o)->wspd < 0) turned_at = work(o)->michinori >> 12;
  }
  EXPECT_GT(turned_at, 950);
  EXPECT_LT(turned_at, 1000) << "before the wall";
  for (int f = 0; f < 30; ++f) G_Base00(o);
  EXPECT_LT(work(o)->michinori >> 12, turned_at) << "walking back";
  UgKillObj(o, UgGimDel);
}

TEST_F(WalkingBlock, AtAGapItJumpsAndBouncesWithHalvingSpeed) {
  row->mizo = 1;
  stepped_route(200);
  // Two triangles form a flat floor at height 200 from x 900 to 3000, level with the lower part of
  // the route. Without it the block would have nothing to land on.
  std::vector<tools::HitTriangle> floor;
  const tools::HitPoint a{900, 200, -50}, b{3000, 200, -50}, c{3000, 200, 50}, d{900, 200, 50};
  floor.push_back({{a, b, c}, 1});
  floor.push_back({{a, c, d}, 1});
  const auto bytes = tools::build_hit_map(floor);
  u32* m = ee_ptr<u32>(getBuff(1, static_cast<int>(bytes.size()), nullptr, nullptr));
  std::memcpy(m, bytes.data(), bytes.size());
  testutil::begin_capture();
  InitHitPoly(m);
  testutil::end_capture();

  OBJWORK* o = platform(0x2004, 46, 900);
  std::vector<float> bounces;
  bool jumped = false;
  for (int f = 0; f < 600; ++f) {
    const s16 before = o->bun0;
    const float w = o->spd[3];
    G_Base00(o);
    if (before == GB00_MOVE && o->bun0 == GB00_JUMP && !jumped) {
      jumped = true;
      EXPECT_FLOAT_EQ(o->spd[3], -work(o)->jumpspd);
      EXPECT_EQ(o->reg5, work(o)->wspd) << "twice as fast in the air";
    }
    // While the block is in the air spd[3] keeps its value, so a change means it has touched the
    // floor. The new value is the next bounce, negative because up is negative.
    if (before == GB00_JUMP && o->spd[3] != w) bounces.push_back(o->spd[3]);
  }
  ASSERT_TRUE(jumped);
  // With fewer than two bounces the loop below would compare nothing and pass. A bounce of -8 has
  // to be followed by -4, then -2.
  ASSERT_GE(bounces.size(), 2u);
  for (size_t i = 1; i < bounces.size(); ++i) EXPECT_FLOAT_EQ(bounces[i], bounces[i - 1] / 2.0f);
  EXPECT_GT(bounces.back(), -work(o)->juryoku) << "it settles once the bounce is below gravity";
  EXPECT_EQ(o->bun0, GB00_MOVE);
  EXPECT_NEAR(o->posi[1], 200.0f, 1.0f);
  UgKillObj(o, UgGimDel);
}

// ---- the swinging floor

TEST_F(Platforms, TheSwingingFloorSwingsAboutItsPivotOrStaysStillWithoutAPeriod) {
  // The full swing reaches 150 * sin(45 degrees), about 106, to each side. A time of 0 or a limit
  // of 0 has to leave the floor hanging straight down.
  const struct {
    s32 time, lim;
    float reach;  // the swing's half-width
  } cases[] = {{120, 4 << 12, 150.0f * std::sin(3.141592f / 4.0f)}, {0, 4 << 12, 0.0f}, {120, 0, 0.0f}};
  for (const auto& c : cases) {
    GIMM_BASE12 r{};
    r.r = 150;
    r.time = c.time;
    r.lim = c.lim;
    table(r, &tekidata.gimm_base12);
    OBJWORK* o = platform(0x2007, 0, 1000);
    float lo = 1e9f, hi = -1e9f;
    for (int f = 0; f < 240; ++f) {
      G_Base12(o);
      ASSERT_EQ(o->stat0, 3);
      // The first step sets the floor up, so its position is not measured.
      if (f > 0) {
        lo = std::min(lo, o->posi[0]);
        hi = std::max(hi, o->posi[0]);
        // The pivot is 150 above the spawn height, at y -150. At rest the floor is at y 0; at full
        // reach it is 106 to the side and 106 below the pivot, near y -44, still 150 away.
        const float dx = o->posi[0] - 1000.0f, dy = o->posi[1] - (0.0f - 150.0f);
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 150.0f, 1.0f) << "on its rope";
      }
    }
    EXPECT_NEAR(hi - 1000.0f, c.reach, 1.5f) << "time " << c.time << " lim " << c.lim;
    EXPECT_NEAR(1000.0f - lo, c.reach, 1.5f);
    UgKillObj(o, UgGimDel);
  }
}

}  // namespace
