// The support ghost on a slot of its type beside the hero: its records, the
// trail 24 frames behind the hero, pad 2's hand-over and walking, the support
// jump and the stiff frames after it, its floor and its draw.
#include "world/rivera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/ee/memory.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "render/sfxsys.h"
#include "system/stageinit.h"
#include "tests/world/hero_fixture.h"
#include "tools/lib/hitmap_writer.h"
#include "tools/lib/sample_hero.h"

namespace {

constexpr u32 kPackAt = 0x01000000;
constexpr u32 kRight = 0x2000, kLeft = 0x8000, kCross = 0x40, kSquare = 0x80, kCircle = 0x20;
constexpr float kStep = 3.25f;  // units per frame of the walk

// The hero figure serves as the ghost's model.
const tools::Bytes& ghost_pack() {
  static const tools::Bytes pack = [] {
    std::map<int, tools::PackModel> models;
    tools::add_hero_models(models);
    models[SUP_MODEL] = {tools::hero_model()};
    return tools::build_model_pack(models);
  }();
  return pack;
}

class Ghost : public herotest::HeroTest {
 protected:
  void SetUp() override {
    SfxSystemInit(PsfxWorkBuff);
    Vu0ProgTrans();
    rvInitDma();
    rvGsInitEnv();
    std::memcpy(ee_ptr<u8>(kPackAt), ghost_pack().data(), ghost_pack().size());
    SetSfxData(ee_ptr<u8>(kPackAt));
    herotest::HeroTest::SetUp();
    GameGbl.cam.mode = CAM_MODE_ROUTE;
    GameGbl.pause_flag = 0;
    fontDispID = 1;
    SysGbl.irqc = 0;
    ghost = claim(15);
    create();
  }
  void TearDown() override {
    SetSfxData(nullptr);
    fontDispID = 0;
    herotest::HeroTest::TearDown();
  }

  void create() {
    testutil::begin_capture();
    rvRivera(ghost);
    console_ += testutil::end_capture();
    s = static_cast<SupWORK*>(ghost->Work.get());
    m = static_cast<PsfxMODEL*>(ghost->Prim.get());
  }
  // One frame of the ghost with pad 2 holding `held` and newly pressing
  // `pressed`.
  void step(u32 held = 0, u32 pressed = 0) {
    GameGbl.kpd[1].lvl = held;
    GameGbl.kpd[1].trg = static_cast<u16>(pressed);
    ++SysGbl.irqc;
    testutil::begin_capture();
    rvRivera(ghost);
    console_ += testutil::end_capture();
  }
  void draw() {
    testutil::begin_capture();
    ghost->Draw(ghost);
    testutil::end_capture();
  }
  // The hero moved by hand along a bumpy path.
  void hero_at(int i) {
    hero->posi[0] = 100.0f + 2.5f * static_cast<float>(i);
    hero->posi[1] = -20.0f * std::sin(static_cast<float>(i) * 0.3f);
    hero->posi[2] = static_cast<float>(i % 7);
  }
  // A level floor at height y under x0..x1, the only hit map of the area.
  static void floor_at(double x0, double x1, double y) {
    const double h = 50;
    std::vector<tools::HitTriangle> t = {{{{{x0, y, -h}, {x1, y, -h}, {x1, y, h}}}, 1},
                                         {{{{x0, y, -h}, {x1, y, h}, {x0, y, h}}}, 1}};
    const std::vector<uint8_t> map = tools::build_hit_map(t);
    u32* at = ee_ptr<u32>(getBuff(1, static_cast<int>(map.size()), nullptr, nullptr));
    std::memcpy(at, map.data(), map.size());
    testutil::begin_capture();
    InitHitPoly(at);
    testutil::end_capture();
  }
  void operate() {
    step(kRight);
    ASSERT_EQ(ghost->bun1, SUP_OPERATION);
  }

  _objwork* ghost = nullptr;
  SupWORK* s = nullptr;
  PsfxMODEL* m = nullptr;
  std::string console_;
  testutil::GlobalsGuard more_{SysGbl, SfxDataPtr, fontDispID, HitMapInfo};
};

TEST_F(Ghost, CreationKeepsItsRecordsAndFillsTheRingWithTheHerosPosition) {
  ASSERT_NE(s, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(ghost->bun0, 1);
  EXPECT_EQ(ghost->bun1, SUP_GHOST);
  EXPECT_EQ(s->pos_cnt, 0u);
  EXPECT_EQ(s->jumpspd_limit, 8.0f);
  EXPECT_EQ(s->lvl | s->trg, 0u);
  for (int i = 0; i < SUP_RING; ++i)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(s->pos_buff.get()[i][k], hero->posi[k]) << i;
  ASSERT_NE(m->pObj.get(), nullptr);
  EXPECT_EQ(m->pObj->ObjNum, SUP_MODEL);
  EXPECT_EQ(static_cast<s16>(m->pObj->Condition), 1);
  EXPECT_EQ(m->ActNum, 1);
  EXPECT_EQ(GetActiveSfx(m->pObj)->pMot->ActNum, 1);
  const float scale[4] = {1, 1, 1, 0};
  EXPECT_EQ(std::memcmp(m->Scale, scale, sizeof scale), 0);
  EXPECT_EQ(m->Rot[0] + m->Rot[1] + m->Rot[2], 0.0f);
}

TEST_F(Ghost, WithPad2IdleItTrailsTheHerosPathTwentyFourFramesLateHeightIncluded) {
  std::vector<std::array<float, 3>> path;
  const std::array<float, 3> start = {hero->posi[0], hero->posi[1], hero->posi[2]};
  for (int i = 0; i < 100; ++i) {
    hero_at(i);
    path.push_back({hero->posi[0], hero->posi[1], hero->posi[2]});
    step();
    ASSERT_EQ(ghost->bun1, SUP_GHOST);
    // The slot read was written 23 steps ago: with the hero moving after the
    // ghost in a frame, where the hero stood 24 frames before.
    const std::array<float, 3>& want = i >= 23 ? path[i - 23] : start;
    for (int k = 0; k < 3; ++k) ASSERT_EQ(ghost->posi[k], want[k]) << "frame " << i << " axis " << k;
  }
  EXPECT_EQ(screen1_at(2, 15), "Support Ghost");
}

TEST_F(Ghost, SquareOnItsFirstFrameGoesStraightToTheSupportJump) {
  step(kSquare, kSquare);
  EXPECT_EQ(ghost->bun1, SUP_JUMPGO);
  EXPECT_EQ(ghost->freg1, 10.0f);
}

TEST_F(Ghost, TheSupportJumpReachesTheHeroInTenFramesBoostsItAndStiffens) {
  hero->posi[0] += 200.0f;
  hero->posi[1] = -40.0f;
  h->spflag2 = PIR_SP2_FLUTTERED | 0x10;
  step(kSquare, kSquare);
  for (int f = 1; f <= 10; ++f) {
    step();
    ASSERT_EQ(ghost->bun1, SUP_JUMPGO) << f;
    EXPECT_EQ(screen1_at(2, 15), "Support Jump Go");
  }
  EXPECT_NEAR(ghost->posi[0], hero->posi[0], 1e-3f);
  EXPECT_NEAR(ghost->posi[1], hero->posi[1], 1e-3f);
  EXPECT_EQ(h->gimm_flag & PIR_GIMM_GHOSTJUMP, 0u) << "not before the jump";
  step();
  EXPECT_EQ(hero->spd[1], -16.95878f);
  EXPECT_EQ(hero->bun0, 2);
  EXPECT_NE(h->gimm_flag & PIR_GIMM_GHOSTJUMP, 0u);
  EXPECT_EQ(h->spflag2, 0x10);
  EXPECT_EQ(ghost->bun1, SUP_STIFF);
  EXPECT_EQ(ghost->freg1, 120.0f);

  // Stiff: a 2.0 shiver, down on odd frame counts, for 120 frames.
  const float y = ghost->posi[1];
  for (int f = 1; f <= 120; ++f) {
    const float before = ghost->posi[1];
    // Pad 2 does nothing meanwhile; square on the last frame would jump again.
    const bool last = f == 120;
    step(last ? 0 : kSquare | kRight, last ? 0 : kSquare);
    EXPECT_EQ(ghost->posi[1] - before, (SysGbl.irqc & 1) ? 2.0f : -2.0f) << f;
    if (f < 120) {
      ASSERT_EQ(ghost->bun1, SUP_STIFF) << f;
    }
  }
  EXPECT_NEAR(ghost->posi[1], y, 1e-4f);
  EXPECT_EQ(ghost->bun1, SUP_GHOST);
}

TEST_F(Ghost, Pad2TakesOverOnlyFromTheHerosNormalModeAndWithoutSquare) {
  struct Case {
    const char* name;
    s16 hero_mode;
    u32 held, pressed;
    s16 state;
  } cases[] = {
      {"a button held", 1, kCircle, 0, SUP_OPERATION},
      {"square held, not pressed", 1, kSquare, 0, SUP_OPERATION},
      {"nothing held", 1, 0, 0, SUP_GHOST},
      {"hero in a slide", 2, kRight, 0, SUP_GHOST},
      {"square pressed", 1, kRight | kSquare, kSquare, SUP_JUMPGO},
  };
  for (const Case& c : cases) {
    ghost->bun1 = SUP_GHOST;
    hero->bun1 = c.hero_mode;
    step(c.held, c.pressed);
    EXPECT_EQ(ghost->bun1, c.state) << c.name;
  }
}

TEST_F(Ghost, TheHandOverPutsTheGhostOnTheHerosRoutePosition) {
  for (int i = 0; i < 30; ++i) {
    hero_at(i);
    step();
  }
  hero->posi[0] = 1234.0f;  // off its route position: the route is what counts
  operate();
  EXPECT_EQ(ghost->rtw.rtn, hero->rtw.rtn);
  FVECTOR on;
  MichiPosi(&hero->rtw, on);
  // One frame of standing: x and z on the route, no walking.
  EXPECT_NEAR(ghost->posi[0], on[0], 1e-3f);
  EXPECT_NEAR(ghost->posi[2], on[2], 1e-3f);
}

TEST_F(Ghost, OperationWalksBothWaysAndJumpsOnCross) {
  operate();
  const float x0 = ghost->posi[0];
  const s32 mcn0 = GetMichinori(&ghost->rtw);
  for (int i = 0; i < 10; ++i) step(kRight);
  // Route points fall on whole units.
  EXPECT_NEAR(ghost->posi[0] - x0, 10 * kStep, 1.0f);
  EXPECT_EQ(GetMichinori(&ghost->rtw) - mcn0, 10 * 13312);
  EXPECT_EQ(s->muki, 0);
  EXPECT_EQ(s->stat, SUP_WALK);
  EXPECT_GT(ghost->muki[0], 0.0f);

  step(kLeft);
  EXPECT_EQ(s->muki, 1);
  EXPECT_LT(ghost->muki[0], 0.0f) << "facing reversed";
  step();
  EXPECT_EQ(s->stat, SUP_STAND);
  EXPECT_EQ(s->mispd, 0);
  EXPECT_LT(ghost->muki[0], 0.0f) << "still facing back while standing";

  step(kCross, kCross);
  // -9.75, then gravity in the floor step, then y follows the speed.
  EXPECT_NEAR(ghost->spd[1], -9.75f + 0.5110887f, 1e-5f);
}

TEST_F(Ghost, InOperationOnlyTheSupportJumpLeadsBackToTheGhost) {
  operate();
  const u32 pads[] = {0, kRight, kLeft, kCross, kCircle, kRight | kCross};
  for (int i = 0; i < 300; ++i) {
    const u32 p = pads[i % 6];
    step(p, p);
    ASSERT_EQ(ghost->bun1, SUP_OPERATION) << i;
  }
  step(kSquare, kSquare);
  ASSERT_EQ(ghost->bun1, SUP_JUMPGO);
  for (int i = 0; i < 11; ++i) step();
  ASSERT_EQ(ghost->bun1, SUP_STIFF);
  for (int i = 0; i < 120; ++i) step();
  EXPECT_EQ(ghost->bun1, SUP_GHOST);
}

TEST_F(Ghost, TheCameraModesThatUsePad2LeaveTheGhostAlone) {
  operate();
  for (const int mode : {CAM_MODE_HERO, CAM_MODE_DEBUG, CAM_MODE_LIGHT}) {
    GameGbl.cam.mode = mode;
    ghost->bun1 = SUP_OPERATION;
    step(kSquare, kSquare);
    EXPECT_EQ(ghost->bun1, SUP_OPERATION) << mode;
    EXPECT_EQ(s->lvl | s->trg, 0u) << mode;
  }
  GameGbl.cam.mode = CAM_MODE_FIX;
  step(kSquare, kSquare);
  EXPECT_EQ(ghost->bun1, SUP_JUMPGO);
}

TEST_F(Ghost, WhileAnEventSceneRunsItOnlyReadsThePad) {
  tspt_flag = TSPT_GAME;
  hero_at(5);
  step(kRight | kSquare, kSquare);
  EXPECT_EQ(s->pos_cnt, 0u);
  EXPECT_EQ(ghost->bun1, SUP_GHOST);
  EXPECT_EQ(s->lvl, kRight | kSquare);
}

TEST_F(Ghost, ItLandsOnTheMapFloorAndFallsNoFasterThanEight) {
  floor_at(-100, 10000, 0);
  operate();
  ghost->posi[1] = -0.5f;  // just above the floor, within the standing window
  ghost->spd[1] = 0.0f;
  step();
  EXPECT_EQ(ghost->posi[1], 0.0f);
  EXPECT_EQ(ghost->spd[1], 0.0f);

  step(kCross, kCross);
  float top = 0.0f;
  int frames = 0;
  while (ghost->posi[1] < 0.0f || frames == 0) {
    top = std::fmin(top, ghost->posi[1]);
    step();
    ASSERT_LT(++frames, 100);
  }
  EXPECT_EQ(ghost->posi[1], 0.0f) << "landed on the floor";
  EXPECT_EQ(ghost->spd[1], 0.0f);
  EXPECT_LT(top, -80.0f);

  // Beyond the floor's end it falls, at most 8 units a frame.
  floor_at(5000, 5100, 0);
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(ghost->spd[1], 8.0f);
  EXPECT_GT(ghost->posi[1], 300.0f);
}

TEST_F(Ghost, ItIsDrawnOnlyWhileADebugScreenOtherThanZeroIsShown) {
  fontDispID = 0;
  draw();
  EXPECT_EQ(m->ActNum, 1) << "nothing drawn, no motion chosen";
  tspt_flag = TSPT_GAME;
  fontDispID = 1;
  draw();
  EXPECT_EQ(m->ActNum, 1) << "an event scene hides it too";
  tspt_flag = 0;
  draw();
  EXPECT_EQ(m->ActNum, 12);
  EXPECT_EQ(GetActiveSfx(m->pObj)->pMot->ActNum, 12);
}

TEST_F(Ghost, TheDrawPicksTheMotionByStateAndFacesAlongMuki) {
  struct Case {
    s16 state;
    s32 gait;
    int motion;
  } cases[] = {{SUP_OPERATION, SUP_WALK, 4},
               {SUP_OPERATION, SUP_STAND, 2},
               {SUP_JUMPGO, 0, 10},
               {SUP_STIFF, 0, 10},
               {SUP_GHOST, 0, 12}};
  ghost->muki[0] = 1.0f;
  ghost->muki[2] = 0.0f;
  for (const Case& c : cases) {
    ghost->bun1 = c.state;
    s->stat = c.gait;
    draw();
    EXPECT_EQ(m->ActNum, c.motion) << c.state << "/" << c.gait;
  }
  // atan2(1, 0) + pi, wrapped into (-pi, pi].
  EXPECT_NEAR(m->Rot[1], 1.5707963f - 3.141592f, 1e-3f);
  EXPECT_EQ(ghost->rot[1], m->Rot[1]);
  EXPECT_EQ(m->Trans[0], ghost->posi[0]);
}

// The ring's block comes from the 1024-byte pool; with none left the ghost
// stays in its set-up step, keeps no block and tries again next frame.
TEST_F(Ghost, WithNoBlockForItsRecordsItWaitsInItsSetUpStep) {
  _objwork* other = claim(15);
  std::vector<u32> taken;
  testutil::begin_capture();
  for (u32 b; (b = getmem(1024)) != 0xffffffff;) taken.push_back(b);
  testutil::end_capture();
  const u32 small_head = prgBufPtr[0];
  console_.clear();
  testutil::begin_capture();
  rvRivera(other);
  console_ += testutil::end_capture();
  EXPECT_EQ(other->bun0, 0);
  EXPECT_EQ(other->Work.get(), nullptr);
  EXPECT_EQ(other->Prim.get(), nullptr);
  EXPECT_NE(console_.find("no block for the support ghost"), std::string::npos) << console_;
  EXPECT_EQ(prgBufPtr[0], small_head) << "the small blocks were given back";

  freemem(ee_ptr<void>(taken.back()));
  step();
  testutil::begin_capture();
  rvRivera(other);
  testutil::end_capture();
  EXPECT_EQ(other->bun0, 1);
  EXPECT_NE(other->Work.get(), nullptr);
}

}  // namespace
