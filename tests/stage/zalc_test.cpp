/*
 * Steps one enemy object frame by frame through Z_FAlc00, Z_JAlc00 or Z_WAlc00 and checks its
 * state number in bun0, its position and its motion. A row builder fills the cleared block,
 * publishes it through tekidata and gives the object the matching type, so it has to run before
 * the first step. Tests then change single row fields or move the hero to pick a branch. Height is
 * negative upward, so the top of an arc is the smallest posi[1].
 */
#include "stage/zalc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "stage/ugsub.h"
#include "stage/ugzmot.h"
#include "tests/stage/kind_fixture.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;

constexpr int kAt = 5000;

// One child of each kind at route 0 kAt, its row in a local table.
struct Child : ZakoStage {
  // The base set-up comes first because the object and the hero need the pool and the routes. The
  // hero starts at 3000, well short of the walker's trigger at 5300.
  void SetUp() override {
    ZakoStage::SetUp();
    ZAKODataBuffp = nullptr;
    o = testutil::kind_object(9, 0x804, kAt);
    o->posi[1] = -20.0f;
    hero_at(0, kAt - 2000);
    rows = testutil::cleared_block<u8>();
  }
  // tekidata is global, so a row pointer left set would carry over into the next test.
  void TearDown() override {
    tekidata.zako_jalc00 = nullptr;
    tekidata.zako_falc00 = nullptr;
    tekidata.zako_walc00 = nullptr;
    ZakoStage::TearDown();
  }
  // From (5000, -20, 0) to the target is 90 along x, 130 up and 30 along z in 30 frames. The three
  // builders share one block, so a test can use one row kind at a time.
  ZAKO_FALC00* flyer() {
    auto* r = reinterpret_cast<ZAKO_FALC00*>(rows);
    r->zgene.herootno = -1;
    r->pad2 = -1;
    r->time = 30;
    r->juryoku = 1;
    r->posi[0] = kAt + 90;
    r->posi[1] = -150;
    r->posi[2] = 30;
    tekidata.zako_falc00 = r;
    o->stat1 = 0x804;
    static_cast<ZAKO_COMMON*>(o->Work.get())->tekipic = 43;
    return r;
  }
  ZAKO_JALC00* jumper() {
    auto* r = reinterpret_cast<ZAKO_JALC00*>(rows);
    r->zgene.herootno = -1;
    r->pad0 = -1;
    r->juryoku = 0.5f;
    r->time = 30;
    r->posi[0] = kAt + 200;
    r->posi[1] = 0;
    tekidata.zako_jalc00 = r;
    o->stat1 = 0x803;
    static_cast<ZAKO_COMMON*>(o->Work.get())->tekipic = 21;
    return r;
  }
  ZAKO_WALC00* walker() {
    auto* r = reinterpret_cast<ZAKO_WALC00*>(rows);
    r->zgene.herootno = 0;
    r->zgene.heroot = kAt + 300;
    r->zgene.turnint = 4;
    r->walkpara.walkspd = 0x1000;
    r->walkpara.jumphigh = 40;
    r->walkpara.jumptime = 20;
    r->walkpara.tachido = -1;
    r->test = 1;
    tekidata.zako_walc00 = r;
    o->stat1 = 0x805;
    static_cast<ZAKO_COMMON*>(o->Work.get())->tekipic = 44;
    return r;
  }
  // Runs f on the object n times and drops whatever it prints.
  void step(void (*f)(OBJWORK*), int n = 1) {
    console([&] {
      for (int i = 0; i < n; ++i) f(o);
    });
  }

  OBJWORK* o = nullptr;
  u8* rows = nullptr;
};

TEST_F(Child, AFlyerWithoutBulgeStopsExactlyOnItsTarget) {
  ZAKO_FALC00* r = flyer();
  step(Z_FAlc00);  // set-up
  step(Z_FAlc00);  // the trigger passes at once
  ASSERT_EQ(o->bun0, ZC_FLY_WAIT);
  // The cap of 100 ends the loop if hovering does not come, and the assert after it reports that.
  int n = 0;
  while (o->bun0 != ZC_FLY_HOVER && n < 100) {
    step(Z_FAlc00);
    ++n;
  }
  ASSERT_EQ(o->bun0, ZC_FLY_HOVER);
  EXPECT_EQ(n, r->time + 1) << "the launch frame and time frames of flight";
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(o->posi[k], r->posi[k], 1e-3) << k;
  step(Z_FAlc00, 20);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(o->posi[k], r->posi[k], 1e-3) << "it hovers";
}

TEST_F(Child, AFlyersBulgeLeavesTheStraightLine) {
  ZAKO_FALC00* r = flyer();
  r->width = 40;
  step(Z_FAlc00, 2);
  float widest = 0.0f;
  for (int i = 0; i < 40 && o->bun0 != ZC_FLY_HOVER; ++i) {
    step(Z_FAlc00);
    // Distance from the line start - target in x-z.
    const float ax = r->posi[0] - kAt, az = r->posi[2];
    const float px = o->posi[0] - kAt, pz = o->posi[2];
    // Cross product over line length gives the sideways distance. With the line (90, 30), a point
    // at (45, 25) is |90*25 - 30*45| / 94.9, about 9.5 off.
    const float off = std::fabs(ax * pz - az * px) / std::sqrt(ax * ax + az * az);
    widest = std::max(widest, off);
  }
  EXPECT_GT(widest, 10.0f);
}

TEST_F(Child, AJumperWithAHopLandsHopsAndSnapsBack) {
  ZAKO_JALC00* r = jumper();
  r->res0 = 1;
  step(Z_JAlc00, 3);
  ASSERT_EQ(o->bun0, ZC_JUMP);
  // The jump starts at -20, so the later check needs a real rise, not just the starting height.
  float top = 0.0f;
  for (int i = 0; i < 60 && o->bun0 == ZC_JUMP; ++i) {
    step(Z_JAlc00);
    top = std::min(top, o->posi[1]);
  }
  ASSERT_EQ(o->bun0, ZC_JUMP_HOP);
  EXPECT_LT(top, -20.0f) << "an arc over the ground";
  EXPECT_FLOAT_EQ(o->posi[0], r->posi[0]);
  EXPECT_FLOAT_EQ(o->posi[1], r->posi[1] - 7.5f) << "the hop's first frame";
  // The frame that ended the jump already placed the first hop position, so hop counts the frames
  // after it.
  int hop = 0;
  float hop_top = 0.0f;
  while (o->bun0 == ZC_JUMP_HOP && hop < 100) {
    step(Z_JAlc00);
    hop_top = std::min(hop_top, o->posi[1]);
    ++hop;
  }
  EXPECT_EQ(hop, ZC_HOP_FRAMES);
  EXPECT_LT(hop_top, -30.0f);
  EXPECT_EQ(o->bun0, ZC_JUMP_LAND);
  EXPECT_FLOAT_EQ(o->posi[1], r->posi[1]) << "back on its landing point";
  step(Z_JAlc00, 12);
  EXPECT_EQ(o->bun0, ZC_JUMP_POSE);
}

TEST_F(Child, AJumperWithoutAHopLandsOnItsTarget) {
  ZAKO_JALC00* r = jumper();
  step(Z_JAlc00, 3);
  int n = 0;
  while (o->bun0 == ZC_JUMP && n < 100) {
    step(Z_JAlc00);
    ++n;
  }
  // If the jump had not begun after three steps, the loop would not run and n would be 0.
  EXPECT_EQ(n, r->time);
  EXPECT_EQ(o->bun0, ZC_JUMP_LAND);
  EXPECT_FLOAT_EQ(o->posi[0], r->posi[0]);
}

TEST_F(Child, AWalkerNapsUntilTheHeroPassesThenIsStartledAndWalks) {
  walker();
  step(Z_WAlc00);
  EXPECT_EQ(o->bun0, ZC_NAP) << "test 1 naps";
  EXPECT_EQ(UgGetMotStat(static_cast<ZAKO_WORK*>(o->Work.get())), 8);
  step(Z_WAlc00, 600);
  EXPECT_EQ(o->bun0, ZC_NAP) << "tachido -1: for ever";
  // The hero stands exactly on the row's heroot, so reaching the point is enough to wake the
  // walker.
  hero_at(0, kAt + 300);
  step(Z_WAlc00);
  ASSERT_EQ(o->bun0, ZC_SCARE);
  const float y0 = o->posi[1];
  float top = y0;
  int n = 0;
  while (o->bun0 == ZC_SCARE && n < 100) {
    step(Z_WAlc00);
    top = std::min(top, o->posi[1]);
    ++n;
  }
  EXPECT_LT(top, y0 - 40.0f) << "the startle hop";
  EXPECT_EQ(o->bun0, ZC_WAIT2);
  auto* w = static_cast<ZAKO_COMMON*>(o->Work.get());
  for (int i = 0; i < 20 && o->bun0 != ZC_WALK; ++i) step(Z_WAlc00);
  ASSERT_EQ(o->bun0, ZC_WALK);
  EXPECT_EQ(w->wspd, 0x1000);
  const s32 m = w->michinori;
  step(Z_WAlc00, 5);
  EXPECT_GT(w->michinori, m);
}

TEST_F(Child, AWalkersIdleBehaviourFollowsItsTest) {
  const struct {
    s16 test;
    s16 state;
    int motion;
  } cases[] = {{1, ZC_NAP, 8}, {2, ZC_SLEEP, 0xa}, {3, ZC_LOOK, 5}, {4, ZC_LOOK, 6}, {5, ZC_LOOK, 7}};
  for (const auto& c : cases) {
    // Each case needs a fresh object, since the last one left bun0 in an idle state. Tests 3 to 5
    // share ZC_LOOK and differ by motion alone.
    SetUp();
    walker()->test = c.test;
    step(Z_WAlc00);
    EXPECT_EQ(o->bun0, c.state) << c.test;
    EXPECT_EQ(UgGetMotStat(static_cast<ZAKO_WORK*>(o->Work.get())), c.motion) << c.test;
  }
}

}  // namespace
