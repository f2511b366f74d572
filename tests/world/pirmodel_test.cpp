// The hero's model: its record and model objects from the sample pack, the
// motion chosen by action and mode, the spins, the world-space blends, the
// variant by depth and the blink frames.
#include "world/pirmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/ee/memory.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "render/sfxsys.h"
#include "system/stageinit.h"
#include "tests/world/hero_fixture.h"
#include "tools/lib/sample_hero.h"
#include "tools/lib/sample_models.h"

namespace {

constexpr u32 kPackAt = 0x01000000;
constexpr s32 kL2 = 0x1, kL1 = 0x4, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kCircle = 0x20;
constexpr u64 kSeSpin = 0x4b04b00ca2011c;

// The order in SetUp matters: the sample pack is copied to memory and registered before the base
// set-up, because pm is read from hero->Prim right after it and must already hold its model
// objects. The tests then call the draw functions directly and read the chosen motion both from
// the record and from the object that plays it.
class HeroModel : public herotest::HeroTest {
 protected:
  void SetUp() override {
    SfxSystemInit(PsfxWorkBuff);
    Vu0ProgTrans();
    rvInitDma();
    rvGsInitEnv();
    // Static, so the pack is built on first use and kept, while its bytes are copied into memory
    // again for each test.
    static const tools::Bytes pack = tools::sample_model_pack();
    std::memcpy(ee_ptr<u8>(kPackAt), pack.data(), pack.size());
    SetSfxData(ee_ptr<u8>(kPackAt));
    herotest::HeroTest::SetUp();
    pm = static_cast<pwMODEL*>(hero->Prim.get());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use pm without a
    // null check.
    ASSERT_NE(pm, nullptr);
    ASSERT_NE(pm->pwm.pObj.get(), nullptr);
    at_depth(100.0f);
    SysGbl.irqc = 1;  // no idle variant unless a test asks for one
    // Facing along muki already: no turning frame.
    pm->pwm.Rot[1] = std::atan2(hero->muki[0], hero->muki[2]) + 3.141592f - 6.283184f;
    GameGbl.pause_flag = 0;
    hero->bun0 = 11;
  }
  void TearDown() override {
    SetSfxData(nullptr);
    herotest::HeroTest::TearDown();
  }

  // Every point lies at this depth on the drawing screen.
  static void at_depth(float w) {
    // With the rest of the matrix zero, a point's w is d_wsm[3][3] times its own w of 1, wherever
    // the point lies.
    std::memset(GameGbl.d_wsm, 0, sizeof GameGbl.d_wsm);
    GameGbl.d_wsm[0][0] = GameGbl.d_wsm[1][1] = 1.0f;
    GameGbl.d_wsm[3][3] = w;
  }

  // One draw of the normal mode with these buttons pressed and held.
  void draw(s32 trg = 0, s32 lvl = 0) {
    h->trg = trg;
    h->lvl = lvl;
    empty_packet();
    testutil::begin_capture();
    DrawSfxPirwen(hero);
    // Appended rather than replaced, so a test can search the output of all its draws at the end.
    console_ += testutil::end_capture();
    keyed_now = keyed();
  }
  int motion() const { return pm->pwm.ActNum; }
  int condition() const { return static_cast<s16>(pm->pwm.pObj->Condition); }
  // The motion the figure's object plays.
  int playing() const { return GetActiveSfx(pm->pwm.pObj)->pMot->ActNum; }

  pwMODEL* pm = nullptr;
  std::string console_;
  testutil::GlobalsGuard more_{SysGbl, SfxDataPtr};
};

TEST_F(HeroModel, TheRecordHoldsTheFourModelObjectsInTheirFirstMotions) {
  EXPECT_EQ(pm->pwm.ActNum, 2);
  EXPECT_EQ(pm->psm.ActNum, 1);
  EXPECT_EQ(pm->pqm.ActNum, 1);
  EXPECT_EQ(pm->pwm.wip_timer, 0);
  EXPECT_EQ(pm->pwm.pObj->ObjNum, tools::kHeroModel);
  EXPECT_EQ(pm->mir.pObj->ObjNum, tools::kHeroModel);
  EXPECT_NE(pm->mir.pObj.get(), pm->pwm.pObj.get());
  EXPECT_EQ(pm->psm.pObj->ObjNum, tools::kHeroSliderModel);
  EXPECT_EQ(pm->pqm.pObj->ObjNum, tools::kHeroBoardModel);
  EXPECT_EQ(condition(), 1);
  EXPECT_EQ(static_cast<s16>(pm->psm.pObj->Condition), 2);
  EXPECT_EQ(pm->mir.pObj->OutLineFlag, 0);
  EXPECT_EQ(playing(), 2);
  EXPECT_FLOAT_EQ(pm->pwm.Trans[2], 200.0f);
}

TEST_F(HeroModel, DepthPicksTheVariantAtExactly144And512) {
  struct Case {
    float depth;
    int cond;
  };
  // Each limit belongs to the farther variant: 143.9 gives 1 but 144.0 gives 2, and 511.9 gives 2
  // but 512.0 gives 4. The values go 1, 2, 4, so they are not a running index.
  for (const Case c : {Case{143.9f, 1}, Case{144.0f, 2}, Case{511.9f, 2}, Case{512.0f, 4}, Case{3000.0f, 4}}) {
    at_depth(c.depth);
    draw();
    EXPECT_EQ(condition(), c.cond) << c.depth;
  }
}

TEST_F(HeroModel, ASpinTurnsOnceInSixteenFramesAndEndsOnTheSeventeenth) {
  hero->bun0 = 2;
  // This draw is frame 1 of the spin, which is why the loop below starts at 2.
  draw(kL2 | kL1);
  EXPECT_EQ(h->b_action, 2) << "both pressed: the L2 spin";
  EXPECT_TRUE(was_keyed(kSeSpin));
  for (int f = 2; f <= 16; ++f) {
    draw();
    ASSERT_EQ(h->b_action, 2) << f;
    // Sixteen steps make a full turn, so after 8 the angle is half a turn, 3.141592. The absolute
    // value leaves the direction of the spin open.
    if (f == 8) {
      EXPECT_NEAR(std::fabs(h->b_act_rot), 3.141592f, 1e-4f);
    }
  }
  EXPECT_EQ(h->b_act_rflag, 16);
  // The seventeenth draw: the frame counter stands at 16, so the spin is cleared instead of turned
  // further.
  draw();
  EXPECT_EQ(h->b_action, 0);
  EXPECT_EQ(h->b_act_rflag, 0);
  EXPECT_EQ(h->b_act_rot, 0.0f);
}

TEST_F(HeroModel, OutsideTheJumpTheSpinIsCleared) {
  h->b_action = 1;
  hero->bun0 = 11;
  draw();
  EXPECT_EQ(h->b_action, 0);
}

TEST_F(HeroModel, ADirectionPressedWithAnotherButtonMarksABlend) {
  // 20 is past the ten frames in which no new blend may start, so the missing blend in the first
  // draw is due to the unchanged direction and not to the timer.
  pm->pwm.wip_timer = 20;
  pm->pwm.old_muki = kRight;
  draw(kRight);
  EXPECT_EQ(pm->pwm.wip_timer, 21) << "the same direction alone: no blend";
  draw(kRight | kCircle);
  EXPECT_EQ(pm->pwm.wip_timer, 0);
  EXPECT_EQ(pm->pwm.old_muki, kRight);
  EXPECT_GT(GetActiveSfx(pm->pwm.pObj)->pMot->pCoord[2].WipCnt, 0.0f) << "joint 2 blends over 20 frames";
}

TEST_F(HeroModel, NoNewBlendWithinTenFramesAndTheTimerStopsAt50) {
  // At 11 the timer no longer holds a blend back, so the change to motion 11 starts one and sets
  // the timer to 0.
  pm->pwm.wip_timer = 11;
  hero->bun0 = 1;
  draw();
  EXPECT_EQ(motion(), 11);
  EXPECT_EQ(pm->pwm.wip_timer, 0);
  for (int f = 1; f <= 10; ++f) {
    // Actions 7 and 8 have motions 17 and 34, so every draw asks for a change, yet the timer runs
    // on to 10 without a reset.
    hero->bun0 = f % 2 ? 7 : 8;  // a new motion every frame
    draw();
    EXPECT_EQ(pm->pwm.wip_timer, f);
  }
  // Action 8 stays from the last pass, so no motion changes. The timer climbs from 10, and 60
  // draws would take it to 70 without the stop.
  for (int f = 0; f < 60; ++f) draw();
  EXPECT_EQ(pm->pwm.wip_timer, 50);
}

TEST_F(HeroModel, BlinkFramesHideTheHeroUnlessPausedAndTheChoiceGoesOn) {
  h->tenmetu = 1;
  // -1 is a marker: a draw that reaches the screen leaves zero or more here.
  h->motcnt = -1.0f;
  hero->bun0 = 1;
  draw();
  EXPECT_EQ(motion(), 11);
  EXPECT_EQ(h->motcnt, -1.0f) << "not drawn";
  hero->bun0 = 2;
  // The L1 spin starts although the hero is hidden, so skipping the drawing must not skip the
  // choice of motion before it.
  draw(kL1);
  EXPECT_EQ(h->b_action, 1);
  GameGbl.pause_flag = 1;
  draw();
  EXPECT_GE(h->motcnt, 0.0f) << "drawn while paused";
  h->tenmetu = 2;
  GameGbl.pause_flag = 0;
  h->motcnt = -1.0f;
  draw();
  EXPECT_GE(h->motcnt, 0.0f);
}

// setup is a plain function pointer, so the lambdas in the table cannot capture; they get the hero
// and its work as arguments.
struct ActionCase {
  int action;
  int motion;
  void (*setup)(_objwork*, HERO_WORK*);
  const char* what;
};

TEST_F(HeroModel, EachActionOfTheNormalModePicksItsMotion) {
  const auto none = [](_objwork*, HERO_WORK*) {};
  const ActionCase cases[] = {
      {11, 2, none, "idle"},
      {1, 11, none, "run"},
      {2, 15, [](_objwork* o, HERO_WORK*) { o->spd[1] = -3.0f; }, "rising"},
      {2, 21, [](_objwork* o, HERO_WORK* w) { o->spd[1] = -3.0f, w->gimm_flag |= 0x8; }, "boosted"},
      {2, 29, [](_objwork* o, HERO_WORK*) { o->spd[1] = 3.0f; }, "falling"},
      {3, 27, none, "action 3"},
      {3, 28, [](_objwork* o, HERO_WORK*) { o->reg0 |= 1; }, "action 3 held"},
      {6, 31, [](_objwork*, HERO_WORK* w) { w->timer = 1; }, "shot start"},
      {6, 2, [](_objwork*, HERO_WORK* w) { w->timer = 5; }, "shot: no change"},
      {6, 32, [](_objwork*, HERO_WORK* w) { w->timer = 11; }, "shot end"},
      {7, 17, none, ""},
      {8, 34, none, ""},
      {9, 18, none, ""},
      {10, 37, none, ""},
      {10, 38, [](_objwork* o, HERO_WORK*) { o->reg0 |= 1; }, "held"},
      {12, 41, none, ""},
      {13, 3, none, ""},
      {14, 44, none, ""},
      {40, 44, none, ""},
      {15, 16, [](_objwork* o, HERO_WORK*) { o->spd[1] = -1.0f; }, ""},
      {15, 30, [](_objwork* o, HERO_WORK*) { o->spd[1] = 1.0f; }, ""},
      {16, 13, none, ""},
      {18, 14, none, ""},
      {20, 43, none, ""},
      {27, 19, none, ""},
      {27, 20, [](_objwork*, HERO_WORK* w) { w->gimm_flag |= 0x4; }, ""},
      {27, 2, [](_objwork*, HERO_WORK* w) { w->count = 10; }, "late: no change"},
      {34, 40, none, ""},
      {41, 25, none, ""},
      {41, 26, [](_objwork* o, HERO_WORK*) { o->reg0 |= 1; }, ""},
      {11, 11, [](_objwork* o, HERO_WORK*) { o->muki[0] = -o->muki[0]; }, "turning while idle"},
      {11, 10, [](_objwork*, HERO_WORK*) { GameGbl.wipe.outtime = 5, GameGbl.wipe.imuki = 3; }, "wipe out"},
      {11, 13,
       [](_objwork* o, HERO_WORK*) {
         GameGbl.wipe.outtime = 5, GameGbl.wipe.imuki = 1;
         o->reg0 |= 1;
       },
       "wipe out held"},
      {11, 11, [](_objwork*, HERO_WORK*) { GameGbl.wipe.intime = 5, GameGbl.wipe.omuki = 2; }, "wipe in"},
      {11, 46, [](_objwork*, HERO_WORK* w) { w->gimm_flag |= 0x200, w->Muki = 1; }, "gimmick route"},
      {11, 45, [](_objwork*, HERO_WORK* w) { w->gimm_flag |= 0x200, w->Muki = 0; }, "gimmick route"},
      {11, 22, [](_objwork*, HERO_WORK* w) { w->gimm_flag |= 0x1; }, "launcher"},
  };
  for (const ActionCase& c : cases) {
    // Rows marked "no change" expect motion 2, which proves something only if every row starts
    // from 2. Record and object are reset together, since ActNum alone would leave the object on
    // the previous row's motion.
    pm->pwm.ActNum = 2;
    SetAct(pm->pwm.pObj, 2);
    pm->pwm.Rot[1] = 0.0f;
    hero->reg0 = 0;
    hero->spd[1] = 0.0f;
    hero->muki[0] = 1.0f;
    hero->muki[2] = 0.0f;
    h->gimm_flag = 0;
    h->timer = 0;
    h->count = 0;
    h->Muki = 0;
    GameGbl.wipe = {};
    // Already facing along muki.
    pm->pwm.Rot[1] = std::atan2(1.0f, 0.0f) + 3.141592f - 6.283184f;
    hero->bun0 = static_cast<s16>(c.action);
    // Has to run after the resets and after the model is aligned with muki. The turning row flips
    // muki[0] from 1 to -1 here, so the model faces the wrong way and the idle action picks motion
    // 11.
    c.setup(hero, h);
    draw();
    EXPECT_EQ(motion(), c.motion) << "action " << c.action << " " << c.what;
    EXPECT_EQ(playing(), c.motion) << "action " << c.action << " " << c.what;
  }
  EXPECT_EQ(console_.find("MotionNumberError"), std::string::npos);
}

TEST_F(HeroModel, EveryThousandTwentyFourthIdleFrameMayPlayAVariant) {
  // The model's angle is the heading minus half a turn: for muki (1, 0, 0) it is 1.5708 + 3.1416 -
  // 6.2832 = -1.5708. Any other angle would bring the turning motion instead of idle.
  pm->pwm.Rot[1] = std::atan2(hero->muki[0], hero->muki[2]) + 3.141592f - 6.283184f;
  // 2048 is 2 x 1024, so a variant may start. 2049 is no multiple, so motion 4 or 5 there means
  // that the running variant was not cut off.
  SysGbl.irqc = 2048;
  draw();
  EXPECT_TRUE(motion() == 4 || motion() == 5) << motion();
  SysGbl.irqc = 2049;
  draw();
  EXPECT_TRUE(motion() == 4 || motion() == 5) << "the variant plays on";
}

TEST_F(HeroModel, TheBehindSlideOfStage1KeepsTheBoardsMotionInTheSliderRecord) {
  hero->bun1 = 3;
  h->yuka_hit = 1;
  h->right_move = kRight;
  h->left_move = 0x8000;
  h->up_move = kUp;
  h->down_move = kDown;
  h->lvl = kRight;
  testutil::begin_capture();
  DrawSfxPirwen_BH(hero);
  testutil::end_capture();
  EXPECT_EQ(pm->pwm.ActNum, 57);
  // Records and objects are crossed here: psm's record takes 5 while its object stays on 1, and
  // pqm's record stays on 1 while its object plays 5. Hence both are checked for each.
  EXPECT_EQ(pm->psm.ActNum, 5);
  EXPECT_EQ(pm->pqm.ActNum, 1);
  EXPECT_EQ(pm->pqm.pObj->pMot->ActNum, 5) << "the board plays it";
  EXPECT_EQ(pm->psm.pObj->pMot->ActNum, 1);
  EXPECT_EQ(screen1_at(0, 5), "RouteNo = 0");
}

TEST_F(HeroModel, TheBehindSlideElsewherePairsFigureAndSlider) {
  // The stage is in the high byte. Stage 2 keeps the stage 1 case of the test above out of play.
  GameGbl.vision = 0x0200;
  hero->bun1 = 3;
  h->yuka_hit = 1;
  h->right_move = kRight;
  h->left_move = 0x8000;
  h->up_move = kUp;
  h->down_move = kDown;
  struct Case {
    int action;
    s32 lvl;
    float vy;
    int fig, slider;
  };
  // The slider's number is the figure's minus 51, as in 65 and 14 or 86 and 35, except in the last
  // row, which pairs 53 with 3. A rule of one fixed offset would therefore fail.
  for (const Case c : {Case{7, kDown, 0.0f, 65, 14}, Case{7, 0, 0.0f, 78, 27}, Case{6, kDown | kRight, 0.0f, 69, 18},
                       Case{9, kDown | 0x8000, 0.0f, 86, 35}, Case{11, 0, 1.0f, 77, 26}, Case{11, kUp, 0.0f, 55, 4},
                       Case{11, kRight, 0.0f, 57, 6}, Case{11, 0, 0.0f, 53, 3}}) {
    hero->bun0 = static_cast<s16>(c.action);
    hero->spd[1] = c.vy;
    h->lvl = c.lvl;
    testutil::begin_capture();
    DrawSfxPirwen_BH(hero);
    testutil::end_capture();
    EXPECT_EQ(pm->pwm.ActNum, c.fig) << c.action << " " << c.lvl;
    EXPECT_EQ(pm->psm.ActNum, c.slider) << c.action << " " << c.lvl;
  }
}

TEST_F(HeroModel, TheSideSlidePairsFigureAndSlider) {
  hero->bun1 = 2;
  h->yuka_hit = 1;
  struct Case {
    int action;
    s32 lvl;
    float vy;
    u32 buki;
    int fig, slider;
  };
  // The offset of 51 holds here too, again except for 53 and 3. With action 11 and no button, a
  // vertical speed of -3 picks 76 and of 3 picks 89.
  for (const Case c : {Case{34, 0, 0.0f, 0, 99, 48}, Case{8, 0, 0.0f, 1, 71, 20}, Case{6, 0, 0.0f, 0, 64, 13},
                       Case{11, 0, -3.0f, 0, 76, 25}, Case{11, 0, 3.0f, 0, 89, 38}, Case{11, kRight, 0.0f, 0, 55, 4},
                       Case{11, 0x8000, 0.0f, 0, 58, 7}, Case{11, 0, 0.0f, 0, 53, 3}}) {
    hero->bun0 = static_cast<s16>(c.action);
    hero->spd[1] = c.vy;
    h->lvl = c.lvl;
    h->buki_muki = c.buki;
    testutil::begin_capture();
    DrawSfxPirwen_SS(hero);
    testutil::end_capture();
    EXPECT_EQ(pm->pwm.ActNum, c.fig) << c.action;
    EXPECT_EQ(pm->psm.ActNum, c.slider) << c.action;
  }
  // A spin on the ground: (97, 46) with its sound.
  hero->bun0 = 11;
  // The last row left the vertical speed and the buttons at 0, where action 11 gave 53 and 3, so
  // the change to 97 and 46 comes from the spin alone.
  h->b_action = 2;
  empty_packet();
  testutil::begin_capture();
  DrawSfxPirwen_SS(hero);
  testutil::end_capture();
  EXPECT_EQ(pm->pwm.ActNum, 97);
  EXPECT_EQ(pm->psm.ActNum, 46);
}

TEST_F(HeroModel, AMotionStartsOnlyOnChange) {
  // Stands in for a record's motion number: the call compares it with the wanted one, returns 0 if
  // they match, and otherwise returns 1 and writes the new number back.
  int now = 2;
  EXPECT_EQ(rvCallMotion(pm->pwm.pObj, &now, 2), 0);
  EXPECT_EQ(rvCallMotion(pm->pwm.pObj, &now, 11), 1);
  EXPECT_EQ(now, 11);
  EXPECT_EQ(playing(), 11);
}

TEST_F(HeroModel, ScenesReadTheHerosPlacement) {
  draw();
  FVECTOR pos, rot;
  RT_WRK rt{};
  // -1 is not an expected result for the route or the floor word, so a value left unwritten would
  // be noticed.
  s16 rtno = -1;
  s32 mc = 0, yuka = -1;
  h->yuka_hit = 1;
  rv_ptget_pirwen(&pos, &rot, &rt, &rtno, &mc, &yuka);
  EXPECT_EQ(pos[0], hero->posi[0]);
  EXPECT_EQ(pos[3], 1.0f);
  EXPECT_EQ(rot[1], pm->pwm.Rot[1]);
  EXPECT_EQ(rot[3], 1.0f);
  EXPECT_EQ(rtno, 0);
  EXPECT_EQ(mc, hero->rtw.mcn);
  EXPECT_EQ(yuka, 1);
}

TEST_F(HeroModel, WithoutABlockForTheRecordTheHeroIsNotDrawn) {
  // Takes blocks of the record's size until getmem answers 0xffffffff, so that InitPirModel finds
  // none. The cap ends the loop if memory never runs out.
  int taken = 0;
  while (getmem(sizeof(pwMODEL)) != 0xffffffff && taken < 100000) ++taken;
  testutil::begin_capture();
  InitPirModel(hero);
  const std::string out = testutil::end_capture();
  EXPECT_EQ(hero->Prim.get(), nullptr);
  EXPECT_NE(out.find("InitPirModel: no block"), std::string::npos) << out;
  // Nothing is checked after these calls: with Prim null, the test passes if each of them returns.
  DrawSfxPirwen(hero);
  DrawSfxPirwen_SS(hero);
  DrawSfxPirwen_BH(hero);
  DrawMirSfxPirwen(hero);
  rvSetPirwenShadow(hero);
}

}  // namespace
