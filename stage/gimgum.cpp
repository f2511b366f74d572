/*
 * Steps the rubber ball: G_Gum00 runs the pattern state in bun0, which sets the route position and
 * the base height freg3, adds the bounce freg7 and the bob freg0 to get posi y, and then deals
 * with the hero, who hangs from that finished position. The pattern in bun0, the hold in bun1 and
 * the bounce in reg1 run side by side. They meet in hero_step, where a hit starts the bounce and
 * the pull, and in w->caught, which lets a ball in stand-by set off.
 */
#include "stage/gimgum.h"

#include <cmath>

#include "stage/gimwind.h"
#include "stage/ugdraw.h"
#include "stage/ugentry.h"
#include "stage/uggim.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugout.h"
#include "stage/ugse.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzhit.h"
#include "stage/ugzmot.h"
#include "world/objpir0.h"
#include "world/route.h"

HITTBL2 gummyhit = {10.0f, 0.0f, 16.0f, 0.0f};

namespace {

constexpr float kStartScale = 1.2f, kCaughtScale = 1.75f;
constexpr float kCaughtAmp = 30.0f, kSpringAmp = 36.0f;
constexpr int kSeBounce = 16;
constexpr float kPullRise = 18.0f;
constexpr int kBobPeriod = 64;

GUM_WORK* work_of(OBJWORK* objw) { return static_cast<GUM_WORK*>(objw->Work.get()); }

const GIMM_GUM00* row_of(OBJWORK* objw) {
  if (!tekidata.gimm_gum00 || objw->option < 0) return nullptr;
  if (ZAKODataBuffp != nullptr && objw->option >= UgTekiRows(TS_GIMM_GUM00, sizeof(GIMM_GUM00))) return nullptr;
  return &tekidata.gimm_gum00[objw->option];
}

OBJWORK* carrier(GUM_WORK* w) {
  OBJWORK* gmp = w->gmp.get();
  return ug_is_unresolved(gmp) ? nullptr : gmp;
}

void set_state(OBJWORK* objw, GUM_WORK* w, s16 s) {
  objw->bun0 = s;
  // G_Gum00 adds 1 at the end of the frame, so the new state sees 0 on its first step.
  objw->reg4 = -1;
  w->cnt = 0;
}

int ease(const GIMM_GUM00* r) { return r->dcnt > 0 ? r->dcnt : 1; }

// One step of the swing (circle false) or the circle; true at a turning
// point.
bool swing_step(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r, bool circle) {
  const int q = r->time;
  if (q <= 0) return false;  // no period, no swing
  const int c = objw->reg5;
  // Patterns above 3 run the phase backwards.
  const int t = (w->move & 0xffff) <= 3 ? c : 4 * q - c;
  // a runs from -pi to pi over 4 * q frames. With q = 30, t = 30 gives -pi/2 and rofs = -sdis, the
  // way to mcn1; 60 gives 0 and 90 the far side.
  const float a = static_cast<float>(t - 2 * q) * UG_PI / static_cast<float>(2 * q);
  const float s = std::sin(a);
  w->rofs = static_cast<s32>(static_cast<float>(w->sdis) * s);
  UgRouteMove2(carrier(w), &objw->rtw, objw->posi, objw->reg6, objw->reg7, w->rofs, 0);
  // On the swing the height follows the same sine as the way, so at -pi/2 it is freg1 - freg5 =
  // ypos1; the circle uses the cosine, a quarter turn apart, with radius freg4.
  objw->freg3 = circle ? std::cos(a) * objw->freg4 + objw->freg1 : s * objw->freg5 + objw->freg1;
  objw->reg5 = c + 1 >= 4 * q ? 0 : c + 1;
  return c == q || c == 3 * q;
}

// Shared by three stand-by states: adding 2 takes 1 to 3, 4 to 6 or 7 to 9, so the state numbers
// must keep that spacing. A catch starts the ball without waiting for the stop count, and is used
// up here.
void Gum00_Stanby_Sub(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  if (r->mcn0 == -1) return;
  if (w->caught) {
    w->caught = 0;
    set_state(objw, w, static_cast<s16>(objw->bun0 + 2));
    return;
  }
  if (r->stop >= 1 && ++w->cnt >= r->stop) set_state(objw, w, static_cast<s16>(objw->bun0 + 2));
}

void Gum00_Wait_Sub(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  // Adding 1 returns to the swing or the circle, which goes on from reg5, as set_state leaves that
  // counter alone.
  if (++w->cnt >= r->wait && r->mcn1 != -1) set_state(objw, w, static_cast<s16>(objw->bun0 + 1));
}

void Gum00_RouteFly_Sub(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  if (swing_step(objw, w, r, false) && r->wait >= 1) set_state(objw, w, GUM_WAIT);
}

void Gum00_RouteCircle_Sub(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  if (swing_step(objw, w, r, true) && r->wait >= 1) set_state(objw, w, GUM_WAIT2);
}

void Gum00StopSub(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  if (++w->cnt <= r->wait) return;
  w->fspd = -w->fspd;
  set_state(objw, w, GUM_ACCELE);
}

void Gum00MoveSub(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  const float next = w->frac + w->fspd;
  // Tests the step before taking it. Fraction 0 is mcn0 and 1 is mcn1; an end of -1 gets no
  // braking.
  if ((w->fspd < 0.0f && r->mcn0 != -1 && next <= w->fbrk) ||
      (w->fspd > 0.0f && r->mcn1 != -1 && next >= 1.0f - w->fbrk)) {
    set_state(objw, w, GUM_BREAKE);
    return;
  }
  w->frac = UgFrtMove2(objw, w, r, w->frac, w->fspd);
}

void eased(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r, float k, s16 then) {
  // reg4 runs from 0 to the easing length, so k goes from 1 to 0 when braking and from 0 to 1 when
  // speeding up.
  w->frac = UgFrtMove2(objw, w, r, w->frac, k * w->fspd);
  if (objw->reg4 >= ease(r)) set_state(objw, w, then);
}

void Gum00BreakeSub(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  eased(objw, w, r, std::cos(static_cast<float>(objw->reg4) * (UG_PI / 2.0f) / static_cast<float>(ease(r))), GUM_STOP);
}

void Gum00AcceleSub(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  eased(objw, w, r, std::sin(static_cast<float>(objw->reg4) * (UG_PI / 2.0f) / static_cast<float>(ease(r))), GUM_MOVE);
}

typedef void (*GUMSUB)(OBJWORK*, GUM_WORK*, const GIMM_GUM00*);
constexpr GUMSUB WMove_Sub[] = {nullptr,          Gum00_Stanby_Sub, Gum00_Wait_Sub,        Gum00_RouteFly_Sub,
                                Gum00_Stanby_Sub, Gum00_Wait_Sub,   Gum00_RouteCircle_Sub, Gum00_Stanby_Sub,
                                Gum00StopSub,     Gum00MoveSub,     Gum00BreakeSub,        Gum00AcceleSub};
constexpr int kStates = sizeof(WMove_Sub) / sizeof(WMove_Sub[0]);
static_assert(kStates == 12);

void gum_setup(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  RT_WRK at{};
  FVECTOR end1 = {0.0f, r->ypos1, 0.0f, 1.0f};
  // Uses a scratch route record, so finding end 1 leaves the ball's own rtw alone.
  UgRoute2World2(nullptr, &at, end1, objw->reg6, ug_fx12(r->mcn1), 0);
  UgRoute2World2(carrier(w), &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
  objw->freg1 = objw->posi[1];
  objw->freg4 = UgGetDistanceXYZ(objw->posi, end1);
  objw->freg5 = objw->freg1 - r->ypos1;
  w->sdis = objw->reg7 - ug_fx12(r->mcn1);
  objw->reg4 = 0;
  UgfMoveInit2(objw, w, r);
  for (int k = 0; k < 4; ++k) objw->ang[k] = objw->posi[k];
  objw->rot[1] = UgAngWrap(UgRouteYaw(objw) + UG_PI / 2.0f);
  UgModelSetT(objw, GUM_MODEL, UgDrawGeneralT, UgDrawGeneralMirT);
  w->flag2 = -1;
  objw->reg0 = objw->reg1 = objw->reg2 = 0;
  objw->freg3 = objw->posi[1];
  objw->bun1 = GUM_PULLING;
  objw->reg5 = r->tofs;
  w->move = r->move;
  w->blend = 1.0f;
  // Takes one step of the pattern so that a ball in stand-by already sits at its tofs phase: move
  // 0, 1, 4 and 5 swing, 2 and 3 circle, 6 and 7 do neither.
  switch ((r->move >> 1) & 3) {
    case 2:
      UgDebPrintf("settart!!!!!!!!!!!!!\n");
      [[fallthrough]];
    case 0:
      swing_step(objw, w, r, false);
      break;
    case 1:
      swing_step(objw, w, r, true);
      break;
    default:
      break;
  }
  static constexpr s16 kFirst[8] = {GUM_STANBY,  GUM_FLY,  GUM_STANBY2, GUM_CIRCLE,
                                    GUM_STANBY3, GUM_MOVE, GUM_STANBY,  GUM_STANBY};
  s16 first = kFirst[r->move & 7];
  if (first == GUM_MOVE) UgDebPrintf("start!!!!!!!!!!!!!\n");
  // A ball with a stop count goes back to the matching stand-by, 3 to 1 or 6 to 4, so the count is
  // served first.
  if (r->stop >= 1 && (first == GUM_FLY || first == GUM_CIRCLE)) first = static_cast<s16>(first - 2);
  set_state(objw, w, first);
  objw->reg4 = 0;
  w->look = 0;
  objw->freg7 = objw->freg0 = 0.0f;
  w->scale[0] = w->scale[1] = w->scale[2] = kStartScale;
  w->motno = static_cast<s32>(GUM_MOT_STD);
}

// Closes a fixed share of the gap a frame: from 1.2 toward 1.75 with share 0.25 the first step
// gives 1.3375.
void scale_toward(GUM_WORK* w, float to, float share) {
  for (float& s : w->scale) s += (to - s) * share;
}

// Works out freg7, the offset added to the height. Caught goes to the caught run, released to the
// dip and the spring, and both end at 0; reg0 counts the frames of the phase.
void bounce(OBJWORK* objw, GUM_WORK* w) {
  switch (objw->reg1) {
    case 0:
      objw->freg7 = 0.0f;
      return;
    case GUM_CAUGHT:
      w->motno = static_cast<s32>(GUM_MOT_HIT);
      objw->reg0 = 0;
      objw->reg1 = GUM_CAUGHT_RUN;
      objw->freg2 = kCaughtAmp;
      UgSeOnReq(objw, kSeBounce);
      break;
    case GUM_CAUGHT_RUN:
      objw->freg7 = std::sin(static_cast<float>(objw->reg0) / 48.0f * UG_PI2) * objw->freg2;
      // The swing takes 48 frames. From frame 24 the amplitude loses 0.5 a frame, so 30 is used up
      // by frame 83 and the end at 96 makes no jump.
      if (objw->reg0 >= 24) objw->freg2 = objw->freg2 > 0.5f ? objw->freg2 - 0.5f : 0.0f;
      scale_toward(w, kCaughtScale, 0.25f);
      if (objw->reg0 > 95) {
        objw->reg1 = 0;
        w->motno = static_cast<s32>(GUM_MOT_STD);
      }
      break;
    case GUM_RELEASED:
      w->motno = static_cast<s32>(GUM_MOT_FLY);
      objw->reg0 = 0;
      objw->reg1 = GUM_DIP;
      // A twelfth of the offset for twelve frames: from 24 it is -2 a frame, which brings freg7 to
      // 0 before the spring.
      objw->freg2 = -objw->freg7 / 12.0f;
      break;
    case GUM_DIP:
      objw->freg7 += objw->freg2;
      if (objw->reg0 >= 12) {
        objw->reg0 = 0;
        objw->reg1 = GUM_SPRING;
        objw->freg2 = kSpringAmp;
        UgSeOnReq(objw, kSeBounce);
      }
      break;
    case GUM_SPRING:
      objw->freg7 = std::sin(static_cast<float>(objw->reg0) / 30.0f * UG_PI2) * objw->freg2;
      scale_toward(w, kStartScale, 0.5f);
      if (objw->reg0 >= 15) objw->freg2 -= 4.0f;
      if (objw->reg0 > 29) {
        objw->reg1 = 0;
        w->motno = static_cast<s32>(GUM_MOT_STD);
      }
      break;
    default:
      break;
  }
  ++objw->reg0;
}

// Clears mochifuku so the next frame's held test fails. Called during the pull it leaves bun1 at
// GUM_PULLING; the hanging case sets GUM_LET_GO itself.
void let_go(OBJWORK* objw, OBJWORK* hero, HERO_WORK* h) {
  hero->reg0 = (hero->reg0 & ~GUM_PIR_RELEASE) | GUM_PIR_SPRING;
  h->mochifuku = nullptr;
  objw->reg2 = GUM_LET_GO_MARK;
}

void hold(OBJWORK* objw, GUM_WORK* w, OBJWORK* hero, HERO_WORK* h) {
  const float hang = objw->posi[1] + GUM_HANG;
  if (objw->bun1 == GUM_PULLING) {
    if (hero->reg0 & GUM_PIR_RELEASE) {
      let_go(objw, hero, h);
      return;
    }
    // 170 a frame passes 4096 on the 25th, 25 * 170 = 4250, hence the cap.
    objw->reg3 += GUM_PULL_STEP;
    UgPullPirAlong(hero, GetMichinori(&objw->rtw) >> 12, objw->reg3 < 4096 ? objw->reg3 : 4096);
    if (hero->posi[1] > hang) {
      // The share of the gap grows with the bounce's frames; it stops at the
      // whole gap so that the hero is never lifted above the hanging point.
      const float k = static_cast<float>(objw->reg0) / kPullRise;
      hero->posi[1] -= (hero->posi[1] - hang) * (k < 1.0f ? k : 1.0f);
    }
    if (objw->reg3 >= 4096) {
      objw->bun1 = GUM_HANGING;
      w->caught = 1;
    }
  } else if (objw->bun1 == GUM_HANGING) {
    hero->posi[0] = objw->posi[0];
    hero->posi[2] = objw->posi[2];
    hero->rtw = objw->rtw;
    if (hero->posi[1] > hang) {
      hero->posi[1] = hang;
      objw->spd[1] = 0.0f;
    }
    if (hero->reg0 & GUM_PIR_RELEASE) {
      hero->posi[1] = hang;
      let_go(objw, hero, h);
      objw->bun1 = GUM_LET_GO;
      objw->pad1 = 0;
    }
  }
}

void hero_step(OBJWORK* objw, GUM_WORK* w) {
  OBJWORK* hero = UgGetPirPtr();
  HERO_WORK* h = UgGetPirWork();
  if (hero == nullptr || h == nullptr) return;
  const bool held = h->mochifuku.get() == objw;
  // The jump marks the release here, and hold carries it out in the same frame. Since bounce has
  // already run, the dip begins on the next one.
  if (held && (h->trg & PIR_KEY_JUMP)) {
    hero->reg0 |= GUM_PIR_RELEASE;
    objw->reg1 = GUM_RELEASED;
  } else if (OBJWORK* kazd = UgZakoKAZDHitCheck2(objw, &gummyhit)) {
    kazd->hitram = static_cast<s16>(kazd->hitram | 0x10);
    objw->reg3 = 0;
    h->mochifuku = objw;
    objw->bun1 = GUM_PULLING;
    objw->reg1 = GUM_CAUGHT;
    objw->reg0 = 0;
    UgSetPirRoute(objw);
  }
  if (h->mochifuku.get() == objw) hold(objw, w, hero, h);
  if (objw->bun1 == GUM_LET_GO) ++objw->pad1;
}

}  // namespace

void UgfMoveInit2(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r) {
  const float span = static_cast<float>(r->mcn1 - r->mcn0);
  if (r->mcn1 != r->mcn0) {
    // With ends at 100 and 300 and the ball at 150 the fraction is 0.25; a wspd of 4096, one unit,
    // gives 1 / 200 = 0.005 a frame. With mcn1 below mcn0 the span is negative, so a positive wspd
    // lowers the fraction.
    w->frac = (static_cast<float>(objw->reg7) / 4096.0f - static_cast<float>(r->mcn0)) / span;
    w->fspd = static_cast<float>(r->wspd) / 4096.0f / span;
  } else {
    // No way along the route: the fraction by heights, and no speed.
    const float dy = r->ypos1 - r->ypos0;
    w->frac = dy != 0.0f ? (objw->posi[1] - r->ypos0) / dy : 0.0f;
    w->fspd = 0.0f;
  }
  const int n = ease(r);
  // Sum of the eased steps, which tells Gum00MoveSub where to start braking: two easing frames
  // give 0 + 0.707 of a full step.
  w->fbrk = 0.0f;
  for (int i = 0; i < n; ++i)
    w->fbrk += std::sin(static_cast<float>(i) * (UG_PI / 2.0f) / static_cast<float>(n)) * std::fabs(w->fspd);
  w->start = objw->reg7;
}

float UgFrtMove2(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r, float pos, float dpos) {
  const float p = pos + dpos;
  const s32 m = r->mcn0 == r->mcn1 ? ug_fx12(r->mcn0)
                                   : static_cast<s32>(static_cast<float>(ug_fx12(r->mcn1)) * p +
                                                      static_cast<float>(ug_fx12(r->mcn0)) * (1.0f - p));
  UgRoute2World2(carrier(w), &objw->rtw, objw->posi, objw->reg6, m, 0);
  objw->freg3 = (1.0f - pos) * r->ypos0 + pos * r->ypos1;
  return p;
}

int UgPirRouteSign(OBJWORK* objw) {
  if (objw->reg6 & UG_ROUTE_GIMMICK) return -1;
  if (objw->reg6 & 0x8000) return 1;
  return 0;
}

void approxSin(float) {}

void G_Gum00(OBJWORK* objw) {
  GUM_WORK* w = work_of(objw);
  if (w == nullptr) return;
  const GIMM_GUM00* r = row_of(objw);
  if (r == nullptr) return;
  w->movetbl = const_cast<GIMM_GUM00*>(r);
  if (objw->bun0 == GUM_SETUP)
    gum_setup(objw, w, r);
  else if (objw->bun0 > 0 && objw->bun0 < kStates)
    WMove_Sub[objw->bun0](objw, w, r);
  // reg4 modulo 64 becomes a part of a turn: 16 gives 16 * 64 / 4096 = 0.25 and freg0 = 2.0.
  const float bob = static_cast<float>(objw->reg4 & (kBobPeriod - 1)) * 64.0f / 4096.0f;
  objw->freg0 = 2.0f * std::sin(bob * UG_PI2);
  // The offset has to be ready before posi y is summed, and hero_step needs that posi to place the
  // hero.
  bounce(objw, w);
  objw->posi[1] = objw->freg3 + objw->freg7 + objw->freg0;
  hero_step(objw, w);
  ++objw->reg4;
  UgZSe(objw, GUM_MODEL);
  UgZMot(objw, GUM_MODEL);
  FVECTOR scale = {w->scale[0], w->scale[1], w->scale[2], 1.0f};
  UgTObjScaleSet2(ug_holder(objw), scale);
  UgPoseZako1(objw, UgZakoPoseCheck(r->zgene.bake, r->zgene.nbake, objw, reinterpret_cast<ZAKO_WORK*>(w)));
  if (w->blend < 1.0f) w->blend += 0.01f;
}
