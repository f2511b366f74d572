/*
 * Runs walking enemies along their route. The first call reads the table row and leaves the walker
 * in standby; after that bun0 picks a step from Move_Sub, which sets speeds and may change the
 * state. Z_Walk00 then moves the route position michinori where the state calls for it, runs the
 * hit job, adds spd[1] to the height, and turns and animates the walker. The order matters,
 * because the move reads the state the step has just settled. Route distances are 20.12 and
 * heights grow downward.
 */
#include "stage/zwalk00.h"

#include <cmath>

#include "bosses/dvgbl.h"
#include "effects/feedback/cv_eb_mono_a.h"
#include "effects/feedback/cv_enemywave_a.h"
#include "effects/framework/cvflaer.h"
#include "platform/ee/arith.h"
#include "stage/ugdraw.h"
#include "stage/ugentry.h"
#include "stage/uggim.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugse.h"
#include "stage/ugstandin.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzmot.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

typedef void (*MOVESUB)(OBJWORK*, ZAKO_COMMON*);

constexpr float kBand = 16.0f;         // the height band of level ground
constexpr float kFallCap = 8.0f;       // fall speed cap, and what it is held at
constexpr float kFallHeld = 7.99975f;  //
constexpr float kRayLift = 11.25f;     // the landing ray starts this far above
constexpr float kNoHit = 65535.0f;
constexpr float kFirstKick = 0.25f;  // added on a jump's first frame
constexpr u16 kTurnFrames = 28;      // the turn ends when timer exceeds this
constexpr u16 kStopFrames = 96;
constexpr s32 kPushStep = 0x200;
constexpr s32 kPushDecay = 0x80;
constexpr float kFuseRange = 200.0f;
constexpr s16 kFuseFrames = 300;
constexpr s16 kFlagJumpBegun = 0x4;
constexpr s16 kFlagStartNow = 0x10;

ZAKO_WALK00* row(ZAKO_COMMON* w) { return static_cast<ZAKO_WALK00*>(w->movetbl.get()); }
// Sign-extends the high half of hoko: 0x20 gives 2 and 0xf0 gives -1. UgWalkStandbySub reads the
// low half.
int hoko_high(const ZAKO_WALK00* r) { return ((static_cast<u8>(r->zgene.hoko) >> 4) ^ 8) - 8; }
int walker_rand() { return dvGetRand(); }

// A negative motion keeps the current one. Z_Walk00 still adds 1 to timer at the end of the frame
// in which a step changes the state.
void set_state(OBJWORK* objw, ZAKO_COMMON* w, int state, int motion) {
  objw->bun0 = static_cast<s16>(state);
  w->timer = ZW_NEW_STATE;
  if (motion >= 0) UgSetMotStat(reinterpret_cast<ZAKO_WORK*>(w), motion);
}

// The route height at distance mcn (20.12) of the walker's route.
float height_at(OBJWORK* objw, s32 mcn) {
  // Works on a copy, so probing ahead does not move the walker's own route work.
  RT_WRK t = objw->rtw;
  SetMichinori(&t, mcn);
  return MichiPosiY(&t);
}

// The ground test ahead from distance `at`, len signed by dir: 0 level, 1 a
// wall, 2 a ditch.
int ground_ahead(OBJWORK* objw, ZAKO_COMMON* w, s32 at, int dir) {
  float len = 0.0f;
  if (HITTBL2* h = UgZakoDefHITTBL2(w->tekipic)) len = h->len;
  if (dir < 0) len = -len;
  const float y0 = height_at(objw, at);
  const float y1 = height_at(objw, at + static_cast<s32>(len * 4096.0f));
  const float y = objw->posi[1];
  // A wall shows a body length ahead, a ditch just at the next step. With y and y0 at 100, y1 = 70
  // is a wall (100 > 86) and y1 = 130 is still level; the ditch is found once y0 itself is 130.
  if (y0 - kBand <= y && y < y1 + kBand) return 0;
  return y > y1 + kBand ? 1 : 2;
}

void start_turn(OBJWORK* objw, ZAKO_COMMON* w) {
  set_state(objw, w, ZW_TURN, UG_MOT_TURN);
  objw->reg0 = 0;
}

// ---- States.

void UgWalkWalkSub(OBJWORK* objw, ZAKO_COMMON* w) {
  ZAKO_WALK00* r = row(w);
  objw->reg4 = 0;
  objw->spd[1] = 0.0f;
  if (UgGetPirrno() == objw->rtw.rtn) {
    objw->reg2 = UgGetPirmcn() - w->michinori;
    // furimuki counts frames while reg0 is nonzero and the hero is on this route; when it reaches
    // turnint the walker turns. A negative turnint switches this off.
    if (r->zgene.turnint >= 0 && w->furimuki >= r->zgene.turnint) {
      objw->bun0 = ZW_TURN;
      w->timer = ZW_NEW_STATE;
      objw->reg0 = 0;
      w->furimuki = 0;
    } else if (objw->reg0 != 0) {
      ++w->furimuki;
    }
  } else {
    w->furimuki = 0;
    objw->reg0 = 0;
  }
  if (r->tachido >= 0 && w->timer >= r->tachido) {
    set_state(objw, w, ZW_STOP, UG_MOT_STOP0 + walker_rand() % 3);
    w->count = 0;
    return;
  }
  // A turn begun above must not be overwritten by the ground test.
  if (objw->bun0 != ZW_WALK) return;
  // Tests from where this frame's step will end, since the move comes after this call.
  switch (ground_ahead(objw, w, w->michinori + w->wspd, w->wspd)) {
    case 0:
      return;
    case 1:
      UgDebPrintf("turn!!!!!!!!!!!!!!!!!!!\n");
      start_turn(objw, w);
      return;
    default:
      break;
  }
  if (r->mizo == 0) {
    start_turn(objw, w);
    return;
  }
  // mizo 1 jumps the ditch; other values take a speed just above 0 and leave the drop to gravity.
  objw->spd[1] = r->mizo == 1 ? -w->jumpspd : 0.0001f;
  set_state(objw, w, ZW_JUMP, UG_MOT_JUMP);
  w->flag |= kFlagJumpBegun;
}

void UgWalkJumpSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const float sign = w->juryoku > 0.0f ? 1.0f : -1.0f;
  if (w->flag & kFlagJumpBegun) {
    objw->spd[1] += kFirstKick;
    w->flag &= ~kFlagJumpBegun;
  }
  objw->spd[1] += w->juryoku;
  if (w->tekipic != 12 && w->tekipic != 13 && sign * objw->spd[1] > kFallCap) objw->spd[1] = sign * kFallHeld;
  // Landing is tested just while falling, so ground above does not stop a rising walker here. The
  // ray starts 11.25 back from the position: at height 100 with d = 10 the ground is at 88.75 + 10
  // = 98.75, so the walker is already below it and is set there.
  if (sign * objw->spd[1] > 0.0f) {
    FVECTOR from = {objw->posi[0], objw->posi[1] - sign * kRayLift, objw->posi[2], 1.0f};
    FVECTOR dir = {objw->spd[0], objw->spd[1], objw->spd[2], 0.0f};
    const float d = RayCrsJudgzN(from, dir);
    const float ypos = from[1] + sign * d;
    if (d != kNoHit && sign * objw->posi[1] > sign * ypos && objw->reg5 == 0) {
      if (MichiBunki(&objw->rtw, objw->posi) != -1) w->michinori = GetMichinori(&objw->rtw);
      w->flag &= ~kFlagJumpBegun;
      // Cleared before Z_Walk00 adds spd[1], which would otherwise move the walker off the height
      // set below.
      for (float& s : objw->spd) s = 0.0f;
      objw->posi[1] = ypos;
      if (objw->bun0 == ZW_FLYTURN)
        set_state(objw, w, ZW_TURN, UG_MOT_TURN);
      else
        set_state(objw, w, ZW_LAND, UG_MOT_LAND);
    }
  }
  objw->spd[3] = objw->spd[1];
  // A push of 0x200 is gone after 4 airborne frames; until then the landing test above is held
  // back.
  objw->reg5 = objw->reg5 > kPushDecay ? objw->reg5 - kPushDecay : 0;
}

void UgWalkTurnSub(OBJWORK* objw, ZAKO_COMMON* w) {
  // Timer values 0 to 29 make 30 steps of 6 degrees, a half turn. wspd changes sign at the end, so
  // the old direction holds until the turn is done.
  objw->rot[1] = UgAngWrap(objw->rot[1] + UG_PI / 30.0f);
  if (w->timer <= kTurnFrames) return;
  w->wspd = -w->wspd;
  w->furimuki = 0;
  objw->reg0 = 0;
  w->flag &= ~3;
  set_state(objw, w, ZW_WALK, UG_MOT_WALK);
  GetMichiVec(&objw->rtw, objw->muki);
}

void UgWalkFlyTrunSub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgWalkJumpSub(objw, w);
  // The jump step may have landed and left this state, so bun0 is checked again. Otherwise the
  // walker reverses in mid-air and finishes the fall in ZW_JUMP, with kFlagJumpBegun clear and so
  // without a second kick.
  if (objw->bun0 != ZW_FLYTURN || w->timer < 30) return;
  w->wspd = -w->wspd;
  objw->spd[0] = 0.0f;
  objw->reg0 = 0;
  w->furimuki = 0;
  w->flag &= ~3;
  set_state(objw, w, ZW_JUMP, UG_MOT_JUMP);
  // muki still holds the old heading here; Z_Walk00 renews it after this step.
  objw->rot[1] = UgAngWrap(std::atan2(-objw->muki[0], -objw->muki[2]) + UG_PI);
}

void UgWalkStopSub(OBJWORK* objw, ZAKO_COMMON* w) {
  if (w->timer < kStopFrames) return;
  // 0 walks on; 1 and 2 pick walking or turning by a random bit, 2 after one extra draw; other
  // values stop again and keep the motion.
  const int end = hoko_high(row(w));
  int next = ZW_STOP;
  if (end == 0) {
    next = ZW_WALK;
  } else if (end == 1 || end == 2) {
    if (end == 2) walker_rand();
    next = walker_rand() % 2 == 0 ? ZW_WALK : ZW_TURN;
  }
  if (next == ZW_STOP)
    set_state(objw, w, ZW_STOP, -1);
  else
    set_state(objw, w, next, next == ZW_WALK ? UG_MOT_WALK : UG_MOT_TURN);
  objw->reg0 = 0;
  w->furimuki = 0;
}

void UgWalkStandbySub(OBJWORK* objw, ZAKO_COMMON* w) {
  ZAKO_WALK00* r = row(w);
  // kFlagStartNow starts the walker without its switch and is used up here.
  if (!UgPWSwitchCheck(r->zgene.herootno, r->zgene.heroot) && !(w->flag & kFlagStartNow)) return;
  w->flag &= ~kFlagStartNow;
  set_state(objw, w, ZW_WALK, UG_MOT_WALK);
  const bool forward = (r->zgene.hoko & 0xf) == 0;
  w->wspd = forward ? r->walkspd : -r->walkspd;
  objw->reg2 = forward ? 1 : -1;
}

void UgWalkRefSub(OBJWORK* objw, ZAKO_COMMON* w) {
  // The push loses 0x200 a frame: from 0x600 the fourth frame takes it below 0 and walking
  // resumes.
  objw->reg5 -= kPushStep;
  if (objw->reg5 < 0) {
    objw->reg5 = 0;
    set_state(objw, w, ZW_WALK, UG_MOT_WALK);
  }
  w->michinori += w->wspd;
  const int dir = objw->reg1 < 0 ? -1 : 1;
  const s32 at = w->michinori + objw->reg5 * objw->reg1;
  float len = 0.0f;
  if (HITTBL2* h = UgZakoDefHITTBL2(w->tekipic)) len = h->len;
  const float y0 = height_at(objw, at);
  const float y1 = height_at(objw, at + static_cast<s32>(dir * len * 4096.0f));
  const float y = objw->posi[1];
  if (y0 - kBand <= y && y < y1 + kBand) return;
  // Pushed over an edge: a small upward speed begins the fall, and reg4 = 1 keeps
  // Walk00_Aruki_And_MapHit from adding wspd twice in this jump. Otherwise the ground is a wall,
  // which ends the push.
  if (y < y0 - kBand) {
    objw->spd[1] = -1.0001f;
    objw->bun0 = ZW_JUMP;
    w->flag |= kFlagJumpBegun;
    w->timer = ZW_NEW_STATE;
    objw->reg4 = 1;
  } else {
    objw->reg5 = 0;
    objw->bun0 = ZW_WALK;
  }
}

void UgWalkBalloonSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const bool ridden = UgGetGimRidePir(objw) != nullptr;
  // Tested before stat is updated, so it fires on the frame the rider gets on and starts a wobble
  // of 90 frames.
  if (ridden && objw->stat == 0) {
    objw->freg0 = 90.0f;
    objw->freg2 = 0.0f;
  }
  objw->stat = ridden ? 1 : 0;
  if (objw->freg0 != 0.0f) {
    float amp;
    // freg0 counts down and scales the wobble: at 90 the peak is 0.5 while ridden and 0.75 without
    // a rider, where the phase also runs twice as fast.
    if (ridden) {
      amp = std::sin(objw->freg2) * objw->freg0 / 180.0f;
      objw->freg2 += UG_PI / 30.0f;
    } else {
      amp = std::sin(objw->freg2) * objw->freg0 / 120.0f;
      objw->freg2 += UG_PI / 15.0f;
    }
    objw->freg2 = UgAngWrap(objw->freg2);
    UgTObjScaleffo(objw->ang, objw->freg2, amp, 1.2f * UgBallonDefScale(w->tekipic));
    UgScaleSet(objw, objw->ang);
    objw->freg0 -= 1.0f;
  }
  gimLoop2(objw);
  if (w->timer > 180) {
    objw->bun0 = ZW_SHRINK;
    w->timer = ZW_NEW_STATE;
    objw->freg0 = 0.0f;
  }
}

void UgWalkBalloon1Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  const float amp = std::sin(objw->freg2) * 60.0f / 120.0f;
  objw->freg2 = UgAngWrap(objw->freg2 + UG_PI / 30.0f);
  UgTObjScaleffo(objw->ang, objw->freg2, amp, 1.2f * UgBallonDefScale(w->tekipic));
  UgScaleSet(objw, objw->ang);
  objw->freg0 += 1.0f;
  gimLoop2(objw);
  if (w->timer == 108) {
    FVECTOR at = {objw->posi[0], objw->posi[1] - 40.0f, objw->posi[2], 1.0f};
    cvSetEbWaveA(at);
    cvSetEbMonoA(at);
  }
  if (w->timer <= 120) return;
  w->timer = ZW_NEW_STATE;
  objw->bun0 = ZW_WALK;
  UgModelSetBigT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  UgSetMotStat(reinterpret_cast<ZAKO_WORK*>(w), UG_MOT_WALK);
  objw->prty = 0;
  // Freed after gimLoop2 has run for the last time in this state, and cleared so that a later pass
  // does not free it again.
  if (objw->gimmick) {
    freemem(objw->gimmick);
    objw->gimmick = nullptr;
  }
}

void UgWalkLandSub(OBJWORK* objw, ZAKO_COMMON* w) {
  if (w->timer > 10) set_state(objw, w, ZW_WALK, UG_MOT_WALK);
}

void UgparalyzSub(OBJWORK*, ZAKO_COMMON*) {}

// Indexed by bun0; the callers skip null slots. Slots 2 and 12 share the jump step.
constexpr MOVESUB Move_Sub[17] = {
    nullptr,          UgWalkWalkSub,    UgWalkJumpSub,     UgWalkTurnSub, UgWalkFlyTrunSub, UgWalkStopSub,
    UgWalkStandbySub, UgWalkRefSub,     nullptr,           nullptr,       nullptr,          nullptr,
    UgWalkJumpSub,    UgWalkBalloonSub, UgWalkBalloon1Sub, UgWalkLandSub, UgparalyzSub,
};

// The rows of the area's walker table: its size in the section header; a
// table set without a section is taken as it is.
int walker_rows() {
  if (ZAKODataBuffp == nullptr) return 0x7fff;
  return UgTekiRows(TS_ZAKO_WALK00, sizeof(ZAKO_WALK00));
}

void walker_start(OBJWORK* objw, ZAKO_COMMON* w) {
  const bool in_table = tekidata.zako_walk00 && objw->option >= 0 && objw->option < walker_rows();
  ZAKO_WALK00* r = in_table ? &tekidata.zako_walk00[objw->option] : nullptr;
  w->movetbl = r;
  if (r == nullptr) {
    UgDebPrintf("Z_Walk00: no walker row %d\n", objw->option);
    objw->bun0 = ZW_HELD;  // nothing to walk by; it stays where it is
    return;
  }
  const int m = UgRoute2World2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 1);
  w->michinori = m < 0 ? objw->reg7 : m;
  UgSetZakoNomJumpSpd(r->jumphigh, r->jumptime, &w->jumpspd, &w->juryoku);
  w->gspd = w->juryoku < 0.0f ? -1.0f : 1.0f;
  objw->bun0 = ZW_STANDBY;
  w->wspd = 0;
  // Clears bits 0xaf and keeps 0x50, so a kFlagStartNow given before the start still counts.
  w->flag = static_cast<s16>(w->flag & 0xff50);
  w->look = r->zgene.look;
  w->flag2 = -1;
  w->timer = 0;
  w->furimuki = 0;
  objw->reg4 = objw->reg1 = objw->reg0 = 0;
  w->bomtimer = 0;
  w->test0 = 0;
  const int p = w->tekipic;
  if (p == 12 || p == 13 || p == 22 || p == 30) {
    UgModelSet2T(objw, p, UgDrawGeneralsT, UgDrawGeneralMirT);
  } else {
    UgModelSetT(objw, p, UgDrawGeneralT, UgDrawGeneralMirT);
    if (p == 29) objw->prty = 16;
  }
  w->motno = static_cast<s32>(UG_MOT_REQ | UG_MOT_START);
  UgDebPrintf("zakow->fkag %x\n", w->flag);
}

float hero_distance(OBJWORK* objw) {
  OBJWORK* h = GameGbl.pirwen;
  // With no hero the distance is huge, so the fuse stays unlit.
  return h ? UgGetDistanceXYZ(objw->posi, h->posi) : 1e30f;
}

// Species 12's board dust: every 11th walking frame.
void board_dust(OBJWORK* objw, ZAKO_COMMON* w) {
  // The low byte counts from 0 to 10; the dust frame clears it and flips bit 0x4000.
  if ((w->test0 & 0xff) < 10) {
    ++w->test0;
    return;
  }
  w->test0 = (w->test0 & ~0xff) ^ 0x4000;
  FVECTOR dir = {0.0f, -3.0f, 0.0f, 1.0f};
  cvSetBoardEffectA(objw->posi, dir, 1);
}

}  // namespace

void UgWalk00Row(int row, OBJWORK* objw, ZAKO_COMMON* zakow) {
  if (row > 0 && row < 17 && Move_Sub[row]) Move_Sub[row](objw, zakow);
}

void Z_Walk00(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_COMMON*>(objw->Work.get());
  if (w == nullptr) return;  // not made by the spawner: nothing to walk by
  if (objw->bun0 == ZW_START) {
    walker_start(objw, w);
    return;
  }
  w->gimspd = 0;
  if (objw->bun0 == ZW_HELD) return;
  if (objw->bun0 == ZW_EXPLODE) {
    UgOnikInovol(objw, objw->reg0);
    ++objw->reg0;
    return;
  }
  ZAKO_WALK00* r = row(w);
  if (objw->bun0 > 0 && objw->bun0 < 17 && Move_Sub[objw->bun0]) Move_Sub[objw->bun0](objw, w);
  // The draw hook marks a lit fuse, so coming near again does not reset the count and moving away
  // does not stop it.
  if (w->tekipic == 38 && hero_distance(objw) < kFuseRange && objw->DrEff.get() != &DrawOinkTestZ) {
    objw->DrEff = DrawOinkTestZ;
    w->bomtimer = kFuseFrames;
  }
  GetMichiVec(&objw->rtw, objw->muki);
  if (w->wspd < 0 && objw->bun0 != ZW_STANDBY)
    for (int k = 0; k < 3; ++k) objw->muki[k] = -objw->muki[k];
  if (objw->bun0 == ZW_WALK || objw->bun0 == ZW_JUMP) {
    // Each limit is tested in its own direction: past target1 = 500 the walker turns, and once
    // wspd is negative target0 is the one checked, so it can walk back. -1 means no limit.
    const int at = w->michinori >> 12;
    if ((w->wspd < 0 && r->target0 != -1 && at < r->target0) || (w->wspd >= 0 && r->target1 != -1 && at > r->target1))
      start_turn(objw, w);
    Walk00_Aruki_And_MapHit(objw, w);
    objw->freg7 = objw->posi[1];
  } else if (objw->bun0 == ZW_PUSHED) {
    Walk00_Aruki_And_MapHit(objw, w);
  }
  if (UgZHitJob(objw, w, &r->zgene) == -1) return;
  if (w->tekipic == 12 && objw->bun0 == ZW_WALK) board_dust(objw, w);
  objw->posi[1] += objw->spd[1];
  if (objw->bun0 != ZW_TURN && objw->bun0 != ZW_SWOLLEN && objw->bun0 != ZW_SHRINK) UgZWalkSetRot21(objw);
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
  if (objw->DrEff.get() == &DrawOinkTestZ) {
    if (w->bomtimer == 0) {
      objw->bun0 = ZW_EXPLODE;
      objw->reg0 = 0;
      cvSetBuppyA(objw->posi);
    }
    --w->bomtimer;
  }
  ++w->timer;
}

// Jumps on the spot: ZW_JUMP_HERE is not among the states in which Z_Walk00 moves the route
// position. The object must have its work, which is not checked.
void setZwalk00Jump(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_COMMON*>(objw->Work.get());
  objw->spd[1] = -w->jumpspd;
  set_state(objw, w, ZW_JUMP_HERE, UG_MOT_JUMP);
  w->flag |= kFlagJumpBegun;
  objw->reg0 = 0;
  w->furimuki = 0;
}

void Walk00_Aruki_And_MapHit(OBJWORK* objw, ZAKO_COMMON* w) {
  if (objw->bun0 == ZW_PUSHED) {
    // UgWalkRefSub has already added wspd, so the push alone is added here.
    w->michinori += objw->reg5 * objw->reg1;
    SetMichinori(&objw->rtw, w->michinori);
    MichiPosi(&objw->rtw, objw->posi);
    return;
  }
  if (objw->spd[0] != 0.0f) {
    MichiMove(&objw->rtw, static_cast<int>(objw->spd[0]));
    w->michinori = static_cast<s32>(static_cast<float>(w->michinori) + objw->spd[0]);
    UgDebPrintf("najijya korya!\n");
  } else {
    w->michinori += w->wspd;
    // A push comes on top of wspd. A jump the walker began itself goes at double speed: wspd 0x800
    // covers 0x1000, one unit, a frame.
    if (objw->reg5 != 0)
      w->michinori += objw->reg5 * objw->reg1;
    else if (objw->bun0 == ZW_JUMP && objw->reg4 == 0)
      w->michinori += w->wspd;
    SetMichinori(&objw->rtw, w->michinori);
  }
  if (objw->bun0 == ZW_WALK)
    MichiPosi(&objw->rtw, objw->posi);
  else
    UgMichiPosi2(&objw->rtw, objw->posi);
}

void DrawOinkTestZ(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_COMMON*>(objw->Work.get());
  int c0[4] = {255, 255, 255, 128};
  int c1[4] = {255, 0, 255 * (w->bomtimer / 300), 0};
  FVECTOR pos = {objw->posi[0], objw->posi[1], objw->posi[2], objw->posi[3]};
  if (objw->stat0 == 3) pos[1] -= 20.0f;
  // The flare pulses faster as the fuse burns down; in floats, as in integers
  // bomtimer / 1920 would be 0 for every count the fuse has.
  float size = 20.0f;
  // The size stays at 20 down to a count of 240, where the angle is 8 * pi and the sine 0, then
  // swings between 0 and 40. A count of 0 is kept out of the division.
  if (w->bomtimer < 240 && w->bomtimer != 0)
    size = 20.0f + 20.0f * std::sin(UG_PI * 1920.0f / static_cast<float>(w->bomtimer));
  cvDrawFlaer(pos, size, c0, c1, -30.0f);
}

void UgScaleffXZ2(OBJWORK* objw, float rad, float mult, float base, float itp) {
  // Works out to base + wave * mult * itp. With rad 0, mult 0.5, base 1.2 and itp 0.5, ang[0] and
  // ang[1] become 1.45 and ang[2] stays 1.2.
  objw->ang[2] = (base + std::sin(rad) * mult) * itp + base * (1.0f - itp);
  objw->ang[0] = objw->ang[1] = (base + std::cos(rad) * mult) * itp + base * (1.0f - itp);
  objw->ang[3] = 0.0f;
}

// Scales what is already in ang[1], so ang has to be set afresh between calls or the factors pile
// up.
void UgScaleffXZ2A(OBJWORK* objw, float rad, float mult) { objw->ang[1] *= 1.0f - std::sin(rad) * mult; }

void UgScaleffXZ2AN(OBJWORK* objw, float rad, float mult) {
  objw->ang[1] *= 1.0f - std::sin(rad) * mult;
  objw->ang[0] *= 1.0f - std::cos(rad) * mult;
  // Takes the scaled ang[0], so the old value of ang[2] is dropped.
  objw->ang[2] = objw->ang[0];
}
