// The whirlwind, the updraft zone, the jump stand and the switch door on the
// test stage's route 0 (along x at height 0), with the hero placed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "stage/gimwind.h"
#include "stage/uggim.h"
#include "stage/ugout.h"
#include "stage/ugswitch.h"
#include "stage/ugzmot.h"
#include "system/gamework.h"
#include "tests/stage/gimmick_fixture.h"
#include "world/gimsys.h"
#include "world/route.h"

namespace {

using testutil::GimmickStage;
using testutil::zako_hero_work;

constexpr int kAt = 1000;

struct WindGim : GimmickStage {
  void SetUp() override {
    GimmickStage::SetUp();
    saved_life = GameGbl.pirLife[0];
    GameGbl.pirLife[0] = 3;
    sound_ready();
    load_sample_models();
  }
  void TearDown() override {
    GameGbl.pirLife[0] = saved_life;
    GimmickStage::TearDown();
  }

  // A whirlwind of table row `type` at kAt, ready (its set-up run).
  OBJWORK* whirlwind(int type, s16 dis = 30000) {
    GIMM_WND00 r{};
    r.zgene.bake = -1;
    r.type = type;
    table(r, &tekidata.gimm_wnd00);
    OBJWORK* o = gimmick(0x2001, 64, kAt, 0.0f, dis);
    G_Wnd00(o);
    return o;
  }
  // Steps the whirlwind until the hero is thrown; the frames it took.
  int until_thrown(OBJWORK* o) {
    for (int f = 1; f <= 20; ++f) {
      G_Wnd00(o);
      if (o->bun0 == WND_SETTLE) return f;
    }
    return -1;
  }
  // The route speeds the hero's action 41 adds over n frames.
  std::vector<s32> pushes(int n) {
    std::vector<s32> out;
    for (int f = 0; f < n; ++f) {
      zako_hero_work.mispd = 0;
      Hero_TumujiJump_UgSub(hero, &zako_hero_work);
      out.push_back(zako_hero_work.mispd);
    }
    return out;
  }

  s16 saved_life = 0;
};

TEST_F(WindGim, TheWhirlwindPullsTheHeroInOverFourFramesAndThrowsIt) {
  OBJWORK* o = whirlwind(4);
  hero_at(0, kAt - 20, 10.0f);
  const std::string out = console([&] { EXPECT_EQ(until_thrown(o), 5); });
  EXPECT_TRUE(has_line(out, "wnd snd rq"));
  // 0, 1/4, 1/2 and 3/4 of what is left: 980, 985, 992, 998.
  EXPECT_EQ(GetMichinori(&hero->rtw) >> 12, kAt - 2);
  EXPECT_NEAR(hero->posi[1], 10.0f * 0.75f * 0.5f * 0.25f, 1e-4f);  // up by the same shares
  EXPECT_FLOAT_EQ(hero->spd[1], WhrWrk[4].jspd);
  EXPECT_EQ(hero->bun0, WND_HERO_ACTION);
  EXPECT_EQ(zako_hero_work.norigimm.get(), o);
  EXPECT_EQ(zako_hero_work.sjump_flag, WND_NO_FLOOR);
  EXPECT_NE(hero->reg0 & 0x80, 0);
  EXPECT_NE(zako_hero_work.spflag & 0x10, 0);
  // It settles after 15 frames and can throw again.
  for (int f = 1; f < WND_SETTLE_FRAMES; ++f) G_Wnd00(o);
  EXPECT_EQ(o->bun0, WND_SETTLE);
  G_Wnd00(o);
  EXPECT_EQ(o->bun0, WND_IDLE);
  EXPECT_EQ(hero->reg0 & 0x80, 0);
  UgKillObj(o, nullptr);
}

TEST_F(WindGim, AHeroAlreadyThrownSkipsThePull) {
  OBJWORK* o = whirlwind(4);
  hero->bun0 = WND_HERO_ACTION;
  G_Wnd00(o);
  EXPECT_EQ(o->bun0, WND_THROW);
  UgKillObj(o, nullptr);
}

TEST_F(WindGim, TheThrowsRouteSpeedFollowsItsRow) {
  struct Case {
    int type;
    s32 first, step;
    int frames;  // frames with a push
  };
  // Row 3 is straight up; rows 1 and 5 decay to 0 in 32 frames; row 6 (and
  // a type past the table) keeps its speed.
  const Case cases[] = {
      {3, 0, 0, 0}, {1, -65536 + 2048, 2048, 31}, {5, 65536 - 2048, -2048, 31}, {6, 32768, 0, 40}, {9, 32768, 0, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    OBJWORK* o = whirlwind(c.type);
    hero_at(0, kAt);
    hero->bun0 = 0;
    ASSERT_EQ(until_thrown(o), 5);
    EXPECT_FLOAT_EQ(hero->spd[1], WhrWrk[UgWhrRow(c.type)].jspd);
    const std::vector<s32> got = pushes(40);
    for (int f = 0; f < 40; ++f) EXPECT_EQ(got[f], f < c.frames ? c.first + f * c.step : 0) << "frame " << f;
    UgKillObj(o, nullptr);
  }
  EXPECT_EQ(UgWhrRow(-3), 0);
}

TEST_F(WindGim, TheWhirlwindLeavesWhenTheHeroIsOutOfRangeButNotWhilePulling) {
  OBJWORK* o = whirlwind(4, 300);
  hero_at(0, kAt + 10);
  G_Wnd00(o);
  ASSERT_EQ(o->bun0, WND_PULL);
  hero_at(0, kAt + 900);
  G_Wnd00(o);
  EXPECT_NE(o->stat0, 0);
  while (o->bun0 != WND_IDLE) G_Wnd00(o);
  EXPECT_NE(o->stat0, 0);
  hero_at(0, kAt + 900);
  G_Wnd00(o);
  EXPECT_EQ(o->stat0, 0);
}

TEST(Updraft, ItNeverLowersTheHeroAndLiftsAtMostEightAFrame) {
  struct Case {
    float y, spd;
    u32 irqc;
    float want;
  };
  // Toward height -300; irqc 16 is the flutter's top (+16), 48 its bottom.
  const Case cases[] = {
      {0.0f, 0.0f, 0, -8.0f},     {-296.0f, 0.0f, 0, -4.0f}, {-296.0f, -6.0f, 0, -6.0f}, {-300.0f, 0.0f, 16, 0.0f},
      {-300.0f, 0.0f, 48, -8.0f}, {-310.0f, 3.0f, 0, 3.0f},  {-310.0f, 12.0f, 0, 10.0f}, {-290.0f, -1.0f, 0, -8.0f},
  };
  const u32 saved = SysGbl.irqc;
  for (const Case& c : cases) {
    OBJWORK h{};
    h.posi[1] = c.y;
    h.spd[1] = c.spd;
    SysGbl.irqc = c.irqc;
    UgGupWndSub(&h, -300.0f);
    EXPECT_NEAR(h.spd[1], c.want, 1e-4f) << c.y << " " << c.spd << " " << c.irqc;
    EXPECT_EQ(h.bun0, c.want != c.spd ? 2 : 0);
  }
  SysGbl.irqc = saved;
}

TEST_F(WindGim, TheUpdraftZoneLiftsOnlyInsideItsStretchAndStaysFarAway) {
  GIMM_WND10 r{};
  r.height = -300.0f;
  r.tg0 = 900;
  r.tg1 = 1100;
  table(r, &tekidata.gimm_wnd10);
  OBJWORK* o = gimmick(0x2008, 0, kAt, 0.0f, 100);
  const u32 saved = SysGbl.irqc;
  SysGbl.irqc = 0;
  for (const int at : {899, 1101, 5000}) {
    hero_at(0, at);
    hero->spd[1] = 0.0f;
    G_Wnd10(o);
    EXPECT_EQ(hero->spd[1], 0.0f) << at;
  }
  EXPECT_NE(o->stat0, 0);
  for (const int at : {900, 1100}) {
    hero_at(0, at);
    hero->spd[1] = 0.0f;
    G_Wnd10(o);
    EXPECT_EQ(hero->spd[1], -8.0f) << at;
  }
  SysGbl.irqc = saved;
  UgKillObj(o, nullptr);
}

struct Stand : WindGim {
  OBJWORK* stand(s16 type, float spd = -9.0f) {
    ITEM_JUMP00 r{};
    r.zgene.bake = -1;
    r.type = type;
    r.spd = spd;
    table(r, &tekidata.item_jump00);
    return gimmick(0x2000, 65, kAt);
  }
  // A stand set up while the hero is away, then the hero at it.
  OBJWORK* ready(s16 type, float spd = -9.0f) {
    OBJWORK* o = stand(type, spd);
    hero_at(0, kAt + 500);
    IT_Jumpdai(o);
    hero_at(0, kAt);
    return o;
  }
  // One frame with the hero standing on the stand (the foot test's mark).
  static void stood(OBJWORK* o) {
    o->reg2 = 1;
    IT_Jumpdai(o);
  }
};

TEST_F(Stand, TypeZeroHopsTheHeroOnlyAfterTwelveFramesOfStanding) {
  OBJWORK* o = ready(0);
  ASSERT_EQ(o->bun0, JMP_TAIKI);
  hero->spd[1] = 0.0f;
  stood(o);
  ASSERT_EQ(o->bun0, JMP_NORI);
  for (int f = 1; f < JMP_HOP_AT; ++f) {
    stood(o);
    EXPECT_EQ(hero->spd[1], 0.0f) << f;
    EXPECT_FLOAT_EQ(hero->posi[1], o->posi[1] - 45.0f);  // held on its top
    EXPECT_NE(zako_hero_work.spflag & 0x4, 0);
  }
  stood(o);
  EXPECT_FLOAT_EQ(hero->spd[1], JMP_HOP_SPEED);
  EXPECT_EQ(hero->bun0, 2);
  // Off the stand: back to waiting with the release counters.
  IT_Jumpdai(o);
  EXPECT_EQ(o->bun0, JMP_TAIKI);
  EXPECT_EQ(o->reg1, JMP_RELEASE_COUNT);
  UgKillObj(o, nullptr);
}

TEST_F(Stand, TypeOneThrowsAtOnceAndTypeThreeTowardItsPoint) {
  OBJWORK* o = ready(1, -9.0f);
  stood(o);
  stood(o);
  EXPECT_FLOAT_EQ(hero->spd[1], -9.0f + JMP_LIFT);
  EXPECT_EQ(hero->bun0, 2);
  EXPECT_EQ(o->bun0, JMP_TAIKI);
  UgKillObj(o, nullptr);

  OBJWORK* t = ready(3, -12.0f);
  stood(t);
  stood(t);
  EXPECT_FLOAT_EQ(hero->spd[1], -12.0f + JMP_LIFT);
  EXPECT_FLOAT_EQ(hero->spd[0], (606.0f - hero->posi[0]) / 1080.0f * 0.25f);
  EXPECT_FLOAT_EQ(hero->spd[2], (-1757.0f - hero->posi[2]) / 1080.0f * 0.25f);
  EXPECT_EQ(hero->reg7, 1);
  UgKillObj(t, nullptr);
}

TEST_F(Stand, WalkingIntoTheStandCountsAsStandingOnIt) {
  OBJWORK* o = stand(0);
  hero_at(0, kAt + 200);
  IT_Jumpdai(o);
  IT_Jumpdai(o);
  EXPECT_EQ(o->bun0, JMP_TAIKI);
  hero_at(0, kAt + 5);
  IT_Jumpdai(o);
  EXPECT_EQ(o->bun0, JMP_NORI);
  UgKillObj(o, nullptr);
}

struct Door : WindGim {
  static constexpr int kId = 0x14;
  void TearDown() override {
    ugitemSwitchID = 0;  // the switch event word the flags set
    hmpp5 = nullptr;
    WindGim::TearDown();
  }
  OBJWORK* door(int species = 88) {
    GIMM_DOOR00 r{};
    r.zgene.bake = -1;
    r.swid = kId;
    table(r, &tekidata.gimm_door00);
    return gimmick(0x2009, species, kAt);
  }
  static u32 motion(OBJWORK* o) { return static_cast<u32>(UgGetMotStat(reinterpret_cast<ZAKO_WORK*>(work(o)))); }
  static float row_scale(OBJWORK* o) { return GimWorkOf(o)->hpo_mat[0][0]; }
};

TEST_F(Door, TheSwitchOpensItAndTheOpenDoorDoesNotCollide) {
  hmpp5 = hmpp0;  // a hit map of the sample stage words
  OBJWORK* o = door();
  G_Door00(o);
  ASSERT_EQ(o->bun0, DOOR_ACTIVE);
  ASSERT_NE(GimWorkOf(o), nullptr);
  for (int f = 0; f < 5; ++f) G_Door00(o);
  EXPECT_NE(motion(o), DOOR_MOT_OPENING);
  EXPECT_FLOAT_EQ(row_scale(o), 1.0f);
  EXPECT_FLOAT_EQ(GimWorkOf(o)->hpo_mat[3][1], o->posi[1]);
  UgSetSwitchFlag(0, kId);
  G_Door00(o);
  EXPECT_EQ(motion(o), DOOR_MOT_OPENING);
  EXPECT_FLOAT_EQ(row_scale(o), 0.0f);
  EXPECT_FLOAT_EQ(GimWorkOf(o)->hpo_mat[3][1], o->posi[1] + DOOR_DROP);
  for (int f = 0; f < 30; ++f) G_Door00(o);
  EXPECT_EQ(motion(o), DOOR_MOT_OPENING);  // it stays open
  UgKillObj(o, UgGimDel);
}

TEST_F(Door, ASwitchAlreadySetOpensItAtOnce) {
  hmpp5 = hmpp0;
  UgSetSwitchFlag(0, kId);
  OBJWORK* o = door();
  G_Door00(o);
  EXPECT_EQ(motion(o), DOOR_MOT_OPEN);
  EXPECT_FLOAT_EQ(row_scale(o), 0.0f);
  UgKillObj(o, UgGimDel);
}

TEST_F(Door, WithoutAModelItDrawsAndDoesNothing) {
  hmpp5 = hmpp0;
  UgSetSwitchFlag(0, kId);
  OBJWORK* o = door(89);  // not in the pack: no holder is filled
  G_Door00(o);
  EXPECT_EQ(o->bun0, DOOR_INERT);
  EXPECT_EQ(o->Draw, nullptr);
  G_Door00(o);
  EXPECT_EQ(motion(o), 0u);
  UgKillObj(o, UgGimDel);
}

}  // namespace
