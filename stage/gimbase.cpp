/*
 * Moves the stage's platforms, one handler call per object and frame: a floor driven by a route
 * fraction (G_Base10), a block that walks, jumps and drops (G_Base00), a floor driven by route
 * distance (G_Base11), a swinging floor (G_Base12) and a standing one (G_Base13). A handler
 * fetches its table row, runs the setup when bun0 asks for it, places the floor, then runs the hit
 * map and the range test. Except in G_Base13, bun0 also picks a state function. michinori is the
 * route distance in 4096ths, and set_state restarts timer.
 */
#include "stage/gimbase.h"

#include <cmath>

#include "render/gsenv.h"
#include "stage/ugdraw.h"
#include "stage/ugentry.h"
#include "stage/uggim.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugout.h"
#include "stage/ugse.h"
#include "stage/ugsub.h"
#include "stage/ugswitch.h"
#include "stage/ugzako.h"
#include "stage/ugzhit.h"
#include "stage/ugzmot.h"
#include "system/debugtext.h"
#include "world/gim_route.h"
#include "world/gimsys.h"
#include "world/hpobj.h"
#include "world/route.h"

namespace {

constexpr u16 kNewState = 0xffff;  // the timer of a state's first frame, before its +1
constexpr int kSharedModel = 87;   // the moving floor drawn by its species model on the shared hit map
constexpr int kHitKindAhead = 22;  // the species whose cylinder the walking block looks ahead with
constexpr int kLookAhead = 30;
constexpr int kBrakeFrames = 60;
constexpr s16 kFlagJumpBegun = 0x10;
constexpr float kFallCap = 8.0f;
constexpr float kFallHeld = 7.99975f;
constexpr float kFirstKick = 0.25f;
constexpr float kDeg = UG_PI2 / 360.0f;
constexpr float kTenthDeg = UG_PI2 / 3600.0f;
constexpr int kModelTilt1 = 0xE4;  // set 1: the enemy model and hit map hmpp4
constexpr int kModelRound = 0xE2;  // set 1: the route of radr3
constexpr u32 kLineColour = 0x0FFFFFFF;

GIMM_COMMON* work_of(OBJWORK* objw) { return static_cast<GIMM_COMMON*>(objw->Work.get()); }

// State functions run before the ++timer that closes the frame, so 0xffff becomes 0 there and the
// new state's function first sees timer 0. With a wait of 30, a stop state returns at 0 to 29 and
// leaves at 30.
void set_state(OBJWORK* objw, GIMM_COMMON* w, s16 state) {
  objw->bun0 = state;
  w->timer = kNewState;
}

// The object's row of table, by option; a table set without a section is
// taken as it is.
template <class R>
R* row_of(OBJWORK* objw, R* table, TekiSection k) {
  if (table == nullptr || objw->option < 0) return nullptr;
  if (ZAKODataBuffp != nullptr && objw->option >= UgTekiRows(k, sizeof(R))) return nullptr;
  return &table[objw->option];
}

OBJWORK* carrier(GIMM_COMMON* w) {
  OBJWORK* g = w->gmp.get();
  return g == nullptr || ug_is_unresolved(g) ? nullptr : g;
}

// Easing frames: 0 (or less) counts as 1, since braking and easing divide by it.
int easing(s16 dcnt) { return dcnt > 0 ? dcnt : 1; }

float quarter(int timer, int dcnt) { return static_cast<float>(timer) * (UG_PI / 2.0f) / static_cast<float>(dcnt); }

// The shake of the platforms' vibration at frame t.
float shake(int t) {
  // The cosine turns 2 pi / 3 a frame, so it repeats every 3 frames as 1, -0.5, -0.5, while the
  // amplitude shrinks by 4/30 a frame and reaches 0 at GB_VIBRATE_FRAMES.
  const float k = static_cast<float>(GB_VIBRATE_FRAMES - t);
  return std::cos(static_cast<float>(t) * UG_PI * 20.0f / 30.0f) * k * 4.0f / 30.0f;
}

void set_scale(GIMWORK* g, float x, float y, float z) {
  g->scale[0] = x;
  g->scale[1] = y;
  g->scale[2] = z;
}

// Every component of the hit-map scale half-way toward (x, y, z).
void scale_toward(GIMWORK* g, float x, float y, float z) {
  const float t[3] = {x, y, z};
  // From 1 toward 0 the values run 0.5, 0.25, 0.125; a remainder stays, so the growing phases
  // finish with set_scale.
  for (int k = 0; k < 3; ++k) g->scale[k] += (t[k] - g->scale[k]) * 0.5f;
}

// The re-typing check; false when the object is gone.
bool retype(OBJWORK* objw, GIMM_COMMON* w, const ZAKO_BORN& z) {
  UgPoseZako1(objw, UgZakoPoseCheck(z.bake, z.nbake, objw, reinterpret_cast<ZAKO_WORK*>(w)));
  return objw->stat0 != 0;
}

// The range test; false when the object was removed.
bool in_range(OBJWORK* objw) {
  if (UgDisappearChk(objw) != -1) return true;
  // A stat0 of 0 means the object is already gone, so it is not killed a second time.
  if (objw->stat0 != 0) UgKillObj(objw, UgGimDel);
  return false;
}

void debug_line(const char* fmt, OBJWORK* objw) {
  UgPrint(2, 1, 12, scr_p[2], const_cast<char*>(fmt), EEPtr<OBJWORK>(objw).raw());
}

// ================= G_Base10, the moving floor.

GIMM_BASE10* row10(OBJWORK* objw) { return row_of(objw, tekidata.gimm_base10.get(), TS_GIMM_BASE10); }
float depth10(GIMM_COMMON* w) { return static_cast<float>(w->res0) / 4096.0f; }

// The fraction's move of the frame (v a frame, times k).
void frt_move(OBJWORK* objw, GIMM_COMMON* w, float k) {
  // freg1 is the fraction of the way between the two ends and freg6 its signed change a frame; a
  // standing state passes k 0 instead of skipping the call.
  objw->freg1 = UgFrtMove(objw, w, objw->freg1, k * objw->freg6);
}

void UgBASE10WaitSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10* r) {
  frt_move(objw, w, 0.0f);
  bool go;
  if (r->type & GB10_RIDE_START)
    go = UgGetGimRidePir(objw) != nullptr;
  else
    go = r->zgene.herootno < 0 || UgPWSwitchCheck(r->zgene.herootno, r->zgene.heroot);
  if (go) set_state(objw, w, GB10_VIBRATE);
}

void UgBASE10MoveSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10* r) {
  frt_move(objw, w, 1.0f);
  const float f = objw->freg1, v = objw->freg6;
  // freg4 is the braking distance as a fraction: with 0.1, a floor heading for end 1 starts to
  // brake past 0.9, one heading for end 0 below 0.1.
  if ((v < 0.0f && f < objw->freg4) || (v > 0.0f && f > 1.0f - objw->freg4)) set_state(objw, w, GB10_BRAKE);
  if (!(r->type & GB10_SWITCH)) return;
  const int sw = UggetSwitchFlag(r->swid) ? 1 : 0;
  if (sw == objw->pad0) return;
  // pad0 remembers the last switch state, so only a change starts a resize. This comes after the
  // brake test and overrides its state; the test is made again once GB10_MOVE resumes.
  objw->pad0 = static_cast<s16>(sw);
  set_state(objw, w, sw ? GB10_SCALE_DOWN : GB10_SCALE_UP);
}

void UgBASE10StopSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10* r) {
  frt_move(objw, w, 0.0f);
  if (w->timer < r->wait) return;
  objw->freg6 = -objw->freg6;
  set_state(objw, w, GB10_ACCEL);
}

void UgBASE10BreakeSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10* r) {
  const int n = easing(r->dcnt);
  // The cosine goes from 1 at timer 0 through 0.71 at n / 2 to 0 at n; acceleration uses the sine,
  // its mirror image.
  frt_move(objw, w, std::cos(quarter(w->timer, n)));
  if (w->timer >= n) set_state(objw, w, GB10_STOP);
}

void UgBASE10AcceleSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10* r) {
  const int n = easing(r->dcnt);
  frt_move(objw, w, std::sin(quarter(w->timer, n)));
  if (w->timer >= n) set_state(objw, w, GB10_MOVE);
}

void UgBASE10VibrateSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10*) {
  frt_move(objw, w, 0.0f);
  objw->freg0 = shake(w->timer);
  if (w->timer >= GB_VIBRATE_FRAMES) {
    objw->freg0 = 0.0f;
    set_state(objw, w, GB10_MOVE);
  }
}

void UgBASE10ScaleSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10*) {
  objw->pad0 = static_cast<s16>(objw->pad0 ? 0 : 1);
  UgDebPrintf(objw->pad0 ? "G_S_UP\n" : "G_S_DW\n");
  set_state(objw, w, objw->pad0 ? GB10_SCALE_UP : GB10_SCALE_DOWN);
}

void UgBASE10ScaleUSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10*) {
  frt_move(objw, w, 0.0f);
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr) return;
  scale_toward(g, 1.0f, 1.0f, depth10(w));
  if (w->timer < GB10_SCALE_FRAMES) return;
  set_scale(g, 1.0f, 1.0f, depth10(w));
  set_state(objw, w, GB10_MOVE);
}

void UgBASE10ScaleDSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10*) {
  frt_move(objw, w, 0.0f);
  GIMWORK* g = GimWorkOf(objw);
  if (g) scale_toward(g, 0.0f, 0.0f, 0.0f);
  if (w->timer >= GB10_SCALE_FRAMES) set_state(objw, w, GB10_MOVE);
}

typedef void (*BASE10SUB)(OBJWORK*, GIMM_COMMON*, GIMM_BASE10*);
// Indexed by bun0, so the order has to follow the GB10 state numbers. Slot 0 is null, and G_Base10
// keeps clear of it by testing bun0 > 0.
constexpr BASE10SUB Move_Sub10[] = {
    nullptr,           UgBASE10WaitSub,    UgBASE10MoveSub,  UgBASE10StopSub,   UgBASE10BreakeSub,
    UgBASE10AcceleSub, UgBASE10VibrateSub, UgBASE10ScaleSub, UgBASE10ScaleUSub, UgBASE10ScaleDSub,
};
constexpr int kBase10States = sizeof(Move_Sub10) / sizeof(Move_Sub10[0]);

void base10_setup(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10* r) {
  // A null Draw marks the first setup. When setup runs again on a floor in use, its model, size
  // and eased angles are kept, and the old distance and height are read here before the route
  // placement replaces them.
  const bool first = !objw->Draw;
  const s32 start = w->michinori;
  const float start_y = objw->posi[1];
  const int m = UgRoute2World2(carrier(w), &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
  w->michinori = m < 0 ? objw->reg7 : m;
  w->flag2 = 0;
  w->pad0 = r->type;
  objw->reg0 = r->target0;
  objw->reg5 = r->target1;
  UgfMoveInit(objw, r->target0, r->target1, w->michinori >> 12, r->walkspd, r->ypos0, r->ypos1);
  objw->spd[1] = 0.0f;
  objw->prty = 129;
  objw->freg4 = UgfMoveBrakeDist(r->dcnt, objw->freg6);
  objw->rot[0] = r->rotx0 * kDeg;
  objw->rot[1] = r->rotx1 * kDeg;
  objw->rot[2] = r->rotz0 * kDeg;
  objw->rot[3] = r->rotz1 * kDeg;
  if (first) {
    // The size for the type lives in the work: the record stays as placed,
    // so a platform spawned again has the same size.
    w->res0 = UgBase10Scale(r);
    if (w->tekipic == kSharedModel) {
      UggimInit(objw);
      UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
    } else {
      float s[4] = {1.0f, (r->type & GB10_FADE) ? 0.5f : 1.0f, depth10(w), 1.0f};
      UgGimmInit(objw, 0, s);
      objw->Draw = GimDraw;
    }
    w->tmp[0] = w->tmp[2] = 0.0f;
    w->tmp[1] = UgAngWrap(UgRouteYaw(objw) + UG_PI);
    objw->bun0 = GB10_WAIT;
    objw->freg2 = 1.0f;
    w->wspd = w->michinori;
  } else {
    w->wspd = start;
    objw->freg5 = start_y;
    // 0 makes base10_height start from the old height in freg5; G_Base10 then adds 0.01 a frame,
    // so the change to the new row's height takes about 100 frames.
    objw->freg2 = 0.0f;
    objw->bun0 = GB10_MOVE;
  }
  w->timer = 0;
  objw->reg1 = objw->reg2 = objw->reg4 = 0;
  objw->freg0 = 0.0f;
  w->id = r->id;
  w->tmp1[0] = w->tmp1[1] = w->tmp1[2] = w->tmp1[3] = 0.0f;
  objw->pad0 = 0;
}

// Turns toward the ends' pitch and roll and the route's yaw, adds the spin;
// the drawn angles into ang, their change into dang.
void base10_angles(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10* r, float* dang) {
  const float f = objw->freg1;
  const float pitch = (1.0f - f) * objw->rot[0] + f * objw->rot[1];
  const float roll = (1.0f - f) * objw->rot[2] + f * objw->rot[3];
  // Each frame closes 1/48 of the yaw gap, or 1/32 for pitch and roll: 48 degrees off turns by 1
  // degree, then by a little less, so bends in the route are rounded off.
  w->tmp[1] = UgAngWrap(w->tmp[1] + UgAngDef(w->tmp[1], UgAngWrap(UgRouteYaw(objw) + UG_PI)) / 48.0f);
  w->tmp[0] = UgAngWrap(w->tmp[0] + UgAngDef(w->tmp[0], pitch) / 32.0f);
  w->tmp[2] = UgAngWrap(w->tmp[2] + UgAngDef(w->tmp[2], roll) / 32.0f);
  // The spin is summed apart from the eased angles; added to them, it would be pulled back toward
  // the target by the easing.
  for (int k = 0; k < 3; ++k) w->tmp1[k] = UgAngWrap(w->tmp1[k] + r->rot[k] * kDeg);
  OBJWORK* gmp = carrier(w);
  // The carrier's yaw goes into the drawn angle only; stored in tmp[1] it would be added afresh
  // every frame.
  const float carried = gmp ? gmp->rot[1] : 0.0f;
  const float ang[3] = {UgAngWrap(w->tmp[0] + w->tmp1[0]), UgAngWrap(w->tmp[1] + w->tmp1[1] + carried),
                        UgAngWrap(w->tmp[2] + w->tmp1[2])};
  for (int k = 0; k < 3; ++k) {
    dang[k] = UgAngDef(objw->ang[k], ang[k]);
    objw->ang[k] = ang[k];
  }
  dang[3] = 0.0f;
}

// The falling of a ridden floor: still for 60 frames, then faster by 0.25
// each frame.
void fall_step(OBJWORK* objw) {
  ++objw->reg1;
  if (objw->reg1 >= GB10_FALL_STILL) objw->spd[1] += GB10_FALL_ACCEL;
  objw->posi[1] += objw->spd[1];
}

void base10_height(OBJWORK* objw, GIMM_BASE10* r) {
  if (objw->reg2 == GB10_FALLING) {
    fall_step(objw);
    return;
  }
  const float f = objw->freg1;
  float y = (1.0f - f) * r->ypos0 + f * r->ypos1;
  if (objw->freg2 < 1.0f) y = objw->freg5 * (1.0f - objw->freg2) + y * objw->freg2;
  y += objw->freg0;  // the vibration's shake
  objw->spd[1] = y - objw->posi[1];
  objw->posi[1] = y;
}

// The fade cycle: wait, shrink to nothing, wait, grow back.
void base10_fade(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE10* r) {
  if (objw->reg2 != GB10_FADING) return;
  GIMWORK* g = GimWorkOf(objw);
  // A whole cycle takes 4 x GB10_FADE_PHASE frames, or 8 x for a small floor, whose two waits are
  // three times as long.
  const int wait = (r->type & GB10_SMALL) ? 3 * GB10_FADE_PHASE : GB10_FADE_PHASE;
  ++objw->reg1;
  switch (objw->reg4) {
    case 0:
    case 2:
      if (objw->reg1 < wait) return;
      break;
    case 1:
      if (g) scale_toward(g, 0.0f, 0.0f, 0.0f);
      if (objw->reg1 < GB10_FADE_PHASE) return;
      break;
    default:
      if (g) scale_toward(g, 1.0f, 0.5f, depth10(w));
      if (objw->reg1 < GB10_FADE_PHASE) return;
      if (g) set_scale(g, 1.0f, 0.5f, depth10(w));
      objw->reg2 = GB10_STEADY;
      objw->reg4 = 0;
      objw->reg1 = 0;
      return;
  }
  ++objw->reg4;
  objw->reg1 = 0;
}

// A ridden floor of type 2 falls, of type 4 fades.
void mark_ridden(OBJWORK* objw, GIMM_COMMON* w) {
  if (UgGetGimRidePir(objw) == nullptr) return;
  // Only reg2 is set, not reg1, so riding on through later frames does not restart the count of a
  // fall or fade in progress. With both type bits set the fade wins.
  if (w->pad0 & GB10_FALL) objw->reg2 = GB10_FALLING;
  if (w->pad0 & GB10_FADE) objw->reg2 = GB10_FADING;
}

// ================= G_Base00, the walking block.

GIMM_BASE00* row00(OBJWORK* objw) { return row_of(objw, tekidata.gimm_base00.get(), TS_GIMM_BASE00); }

// Speed and its correction flip together, so that their sum, the block's real step, keeps its
// size: 4096 - 1024 = 3072 becomes -3072.
void reverse00(OBJWORK* objw, GIMM_COMMON* w) {
  w->wspd = -w->wspd;
  objw->reg5 = -objw->reg5;
}

void UgBASEWaitSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE00*) {
  // There is no wait: this runs in the same frame as the setup, and the first walk goes against
  // the sign of the row's walkspd.
  reverse00(objw, w);
  set_state(objw, w, GB00_MOVE);
}

void UgBASEMoveSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE00* r) {
  // Braking takes wspd / 60 off the step each frame, so a stop needs 60 frames at half speed on
  // average, the distance of 30 full steps, which is how far ahead this looks. At 100 units with
  // wspd 2048 it sees 115.
  const s32 ahead = (w->michinori + w->wspd * kLookAhead) >> 12;
  const bool passes = (w->wspd < 0 && r->target0 != -1 && ahead < r->target0) ||
                      (w->wspd > 0 && r->target1 != -1 && ahead > r->target1);
  const s32 step = w->wspd / kBrakeFrames;
  if (passes) {
    objw->reg5 -= step;
  } else if (objw->reg5 != 0) {
    // Back toward 0, and 0 where the sign would flip.
    const s32 back = objw->reg5 > 0 ? -std::abs(step) : std::abs(step);
    const s32 next = objw->reg5 + back;
    // With reg5 at -30 and a step of 68, next would be 38, on the other side of 0, so reg5 becomes
    // 0 instead of swinging to and fro.
    objw->reg5 = (next > 0) != (objw->reg5 > 0) || next == 0 ? 0 : next;
  }
  // Result 0 lets the block walk on and 1 turns it back. On any other the row's mizo decides: 0
  // turns it, 1 makes it jump, the rest let it drop.
  switch (UgRouteHitEZ(objw, kHitKindAhead, w->wspd, w->michinori)) {
    case 0:
      return;
    case 1:
      w->wspd = -w->wspd;
      return;
    default:
      break;
  }
  if (r->mizo == 0) {
    w->wspd = -w->wspd;
    return;
  }
  if (r->mizo == 1) {
    objw->spd[1] = objw->spd[3] = -w->jumpspd;
    // G_Base00 adds reg5 to wspd, so the jump starts along the route at twice the walking speed.
    objw->reg5 = w->wspd;
  } else {
    objw->spd[1] = 0.0001f;
  }
  w->flag |= kFlagJumpBegun;
  set_state(objw, w, GB00_JUMP);
}

void UgBASEJumpSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE00*) {
  if (w->flag & kFlagJumpBegun) {
    objw->spd[1] += kFirstKick;
    w->flag &= ~kFlagJumpBegun;
  }
  objw->spd[1] += w->juryoku;
  if (objw->spd[1] >= kFallCap) objw->spd[1] = kFallHeld;
  const float bounce = objw->spd[3];
  if (!UgPolHit(objw)) return;
  // Each landing halves the rebound until it is weaker than one frame of gravity. With juryoku 0.5
  // and a jump of -4 the rebounds are -2, -1 and -0.5, and the fourth landing, at -0.25, ends the
  // jump.
  objw->spd[3] = bounce * 0.5f;
  objw->reg5 /= 2;
  objw->spd[1] = objw->spd[3];
  if (objw->spd[3] > -w->juryoku) {
    objw->spd[1] = 0.0f;
    objw->reg5 = 0;
    set_state(objw, w, GB00_MOVE);
  }
}

void UgBASEStopSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE00* r) {
  if (w->timer < r->wait) return;
  // After braking, reg5 nearly cancels wspd. Flipped together they still cancel, so the block
  // leaves slowly and UgBASEMoveSub speeds it up by bringing reg5 back to 0.
  reverse00(objw, w);
  set_state(objw, w, GB00_MOVE);
}

typedef void (*BASE00SUB)(OBJWORK*, GIMM_COMMON*, GIMM_BASE00*);
constexpr BASE00SUB Zako_Move_Sub[] = {nullptr, UgBASEWaitSub, UgBASEMoveSub, UgBASEJumpSub, UgBASEStopSub};
constexpr int kBase00States = sizeof(Zako_Move_Sub) / sizeof(Zako_Move_Sub[0]);

void base00_setup(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE00* r) {
  const int m = UgSetPosition(objw);
  w->michinori = m < 0 ? 0 : m;
  objw->bun0 = GB00_WAIT;
  w->timer = 0;
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  w->wspd = r->walkspd;
  UgSetZakoNomJumpSpd(r->jumphigh, r->jumptime, &w->jumpspd, &w->juryoku);
  objw->reg5 = 0;
  UggimInit(objw);
}

// The block's route advance: the whole position on the ground, x and z in
// the air.
void base00_advance(OBJWORK* objw, GIMM_COMMON* w) {
  w->michinori += objw->reg3;
  SetMichinori(&objw->rtw, w->michinori);
  if (objw->bun0 == GB00_MOVE)
    MichiPosi(&objw->rtw, objw->posi);
  else
    UgMichiPosi2(&objw->rtw, objw->posi);
}

// ================= G_Base11, the route floor.

GIMM_BASE11* row11(OBJWORK* objw) { return row_of(objw, tekidata.gimm_base11.get(), TS_GIMM_BASE11); }

// Keeps the step in reg3 as well as in the distance. G_Base11 clears reg3 each frame, so a state
// that does not call this reports no movement.
void move11(OBJWORK* objw, GIMM_COMMON* w, s32 step) {
  w->michinori += step;
  objw->reg3 = step;
  SetMichinori(&objw->rtw, w->michinori);
  objw->rtw.mcn = w->michinori;
}

s32 eased(int timer, int n, s32 wspd, bool rising) {
  const float q = quarter(timer, n);
  // Half way, the sine is 2896 in 4096ths, so wspd 8192 gives a step of 5792. The product is
  // formed in 64 bits, as 4096 x wspd no longer fits 32 bits from a wspd of 524288.
  const s32 s = static_cast<s32>((rising ? std::sin(q) : std::cos(q)) * 4096.0f);
  return static_cast<s32>(static_cast<s64>(s) * wspd / 4096);
}

void UgBASE11WaitSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r) {
  if (!(r->type & 1))
    set_state(objw, w, GB11_ACCEL);
  else if (UgGetGimRidePir(objw))
    set_state(objw, w, GB11_VIBRATE);
}

void UgBASE11MoveSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r) {
  move11(objw, w, w->wspd);
  // reg4 leaves out the first braking frame, which still moves a full step; the one wspd added
  // here accounts for it. With target1 110 and reg4 18, braking starts once ahead exceeds 92.
  const s32 ahead = (w->michinori + w->wspd) >> 12;
  const s32 t0 = static_cast<s32>(r->target0), t1 = static_cast<s32>(r->target1);
  if ((w->wspd < 0 && ahead < t0 + objw->reg4) || (w->wspd > 0 && ahead > t1 - objw->reg4))
    set_state(objw, w, GB11_BRAKE);
}

void UgBASE11StopSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r) {
  if (w->timer < r->wait) return;
  w->wspd = -w->wspd;
  set_state(objw, w, GB11_END);
}

void UgBASE11BreakeSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r) {
  const int n = easing(r->dcnt);
  move11(objw, w, eased(w->timer, n, w->wspd, false));
  if (w->timer >= n) set_state(objw, w, GB11_STOP);
}

void UgBASE11AcceleSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r) {
  const int n = easing(r->dcnt);
  move11(objw, w, eased(w->timer, n, w->wspd, true));
  if (w->timer >= n) set_state(objw, w, GB11_MOVE);
}

void UgBASE11VibrateSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11*) {
  objw->freg0 = shake(w->timer);
  if (w->timer < GB_VIBRATE_FRAMES) return;
  objw->freg0 = 0.0f;
  set_state(objw, w, GB11_ACCEL);
}

void UgBASE11EndSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r) {
  // A floor without bit 0 of type stays in this state until it is set up again.
  if (!(r->type & 1)) return;
  OBJWORK* p = UgGetPirPtr();
  // The count starts over while the hero rides, is missing or has no route, so GB11_END_FRAMES
  // must pass without a break before the floor waits for a rider again.
  if (UgGetGimRidePir(objw) || p == nullptr || !p->rtw.rtp) {
    w->timer = kNewState;
    return;
  }
  if (w->timer >= GB11_END_FRAMES) set_state(objw, w, GB11_WAIT);
}

void UgBASE11SmsSub(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r) {
  const int n = easing(r->dcnt);
  const s32 s = static_cast<s32>(std::sin(quarter(w->timer, n)) * 4096.0f);
  // The weights of old and new speed add up to 4096: half way, 2896 x 8192 + 1200 x 4096 gives a
  // step of 6992, between the old 4096 and the new 8192. At timer 0 it is exactly the old speed,
  // so the change has no jolt.
  const s64 step = (static_cast<s64>(s) * w->wspd + static_cast<s64>(4096 - s) * w->pad1) / 4096;
  move11(objw, w, static_cast<s32>(step));
  if (w->timer >= n) set_state(objw, w, GB11_MOVE);
}

typedef void (*BASE11SUB)(OBJWORK*, GIMM_COMMON*, GIMM_BASE11*);
constexpr BASE11SUB Move_Sub11[] = {
    nullptr,           UgBASE11WaitSub,    UgBASE11MoveSub, UgBASE11StopSub, UgBASE11BreakeSub,
    UgBASE11AcceleSub, UgBASE11VibrateSub, UgBASE11EndSub,  UgBASE11SmsSub,
};
constexpr int kBase11States = sizeof(Move_Sub11) / sizeof(Move_Sub11[0]);

// The braking distance in whole units.
s32 brake11(const GIMM_BASE11* r, s32 wspd) {
  const int n = easing(r->dcnt);
  s64 sum = 0;
  // This is the braking cosine summed backwards: 30 frames at wspd 4096, one unit a frame, come to
  // about 18.6 units, returned as 18.
  for (int i = 0; i < n; ++i)
    sum += static_cast<s64>(static_cast<s32>(std::sin(quarter(i, n)) * 4096.0f)) * std::abs(wspd) / 4096;
  return static_cast<s32>(sum >> 12);
}

// The model, hit map and carried route of set mdl.
void base11_set(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r, GIMWORK* g) {
  int model = 1;
  u32* hpo = hmpp1.get();
  u32* route = radr.get();
  if (r->mdl == 1) {
    model = 2;
    hpo = hmpp2.get();
    route = radr1.get();
    if (w->tekipic == kModelTilt1) {
      UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
      hpo = hmpp4.get();
    } else if (w->tekipic == kModelRound) {
      route = radr3.get();
      UgDebPrintf("PgGOROUND\n");
      UgDebPrintf("radr3 %x %x\n", EEPtr<u32>(radr3.get()).raw(), EEPtr<u32>(route).raw());
    }
  } else if (r->mdl == 2) {
    model = 3;
    hpo = hmpp3.get();
    route = radr2.get();
  }
  const VPOINFO* v = ugvpoinfo[model].get();
  g->vpo = v ? *v : VPOINFO{};
  if (!objw->Draw) objw->Draw = GimDraw;
  // The map is initialised only when it really changes, and after g->hpo points to the new one.
  if (g->hpo.get() != hpo) {
    g->hpo = hpo;
    rvObjPhInit(g);
  }
  g->rtp = route ? GimInitMichi(route) : nullptr;
  g->type = r->ytype == 1 ? 2 : r->ytype == 2 ? 4 : 0;
}

void base11_setup(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r) {
  // Both are read before UgGimmInit and the row's walkspd can replace them: had tells a first
  // setup from a later one, and a later one blends from the old speed in GB11_SMOOTH.
  const bool had = GimWorkOf(objw) != nullptr;
  const s32 old = w->wspd;
  const int m = UgRoute2World2(carrier(w), &objw->rtw, objw->posi, objw->reg6, objw->reg7, 1);
  w->michinori = m < 0 ? objw->reg7 : m;
  objw->rtw.mcn = w->michinori;
  float s[4] = {1.0f, 1.0f, static_cast<float>(r->scale) / 4096.0f, 1.0f};
  UgGimmInit(objw, 0, s);
  GIMWORK* g = GimWorkOf(objw);
  if (g) base11_set(objw, w, r, g);
  w->pad0 = r->type;
  w->id = r->id;
  w->wspd = r->walkspd;
  objw->reg4 = brake11(r, r->walkspd);
  objw->reg1 = objw->reg2 = 0;
  objw->freg0 = 0.0f;
  w->tmp[0] = w->tmp[2] = 0.0f;
  w->tmp[1] = UgRouteYaw(objw);
  w->tmp1[0] = w->tmp1[1] = w->tmp1[2] = 0.0f;
  w->timer = 0;
  if (had) {
    w->pad1 = old;
    objw->bun0 = GB11_SMOOTH;
  } else {
    objw->bun0 = GB11_WAIT;
  }
}

void base11_angles(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE11* r, float* dang) {
  const int t0 = static_cast<int>(r->target0), t1 = static_cast<int>(r->target1);
  // Whole route units, the scale of target0 and target1, between which the row's angles are
  // interpolated.
  const int at = w->michinori >> 12;
  const float pitch = UgGetMcnRadItp(t0, t1, at, r->rotx0 * kDeg, r->rotx1 * kDeg);
  const float roll = UgGetMcnRadItp(t0, t1, at, r->rotz0 * kDeg, r->rotz1 * kDeg);
  const float yaw = UgAngWrap(UgRouteYaw(objw) + UgGetMcnRadItp(t0, t1, at, r->roty0 * kDeg, r->roty1 * kDeg));
  w->tmp[0] = UgAngWrap(w->tmp[0] + UgAngDef(w->tmp[0], pitch) / 32.0f);
  w->tmp[1] = UgAngWrap(w->tmp[1] + UgAngDef(w->tmp[1], yaw) / 32.0f);
  w->tmp[2] = UgAngWrap(w->tmp[2] + UgAngDef(w->tmp[2], roll) / 32.0f);
  // rot is in tenths of a degree here, where G_Base10 takes whole degrees: 10 turns the floor by 1
  // degree a frame.
  for (int k = 0; k < 3; ++k) w->tmp1[k] = UgAngWrap(w->tmp1[k] + r->rot[k] * kTenthDeg);
  const float ang[3] = {UgAngWrap(w->tmp[0] + w->tmp1[0]), UgAngWrap(w->tmp[1] + w->tmp1[1] + UG_PI),
                        UgAngWrap(w->tmp[2] + w->tmp1[2])};
  for (int k = 0; k < 3; ++k) {
    dang[k] = UgAngDef(objw->ang[k], ang[k]);
    objw->ang[k] = ang[k];
  }
  dang[3] = 0.0f;
}

// ================= G_Base12 and G_Base13.

GIMM_BASE12* row12(OBJWORK* objw) { return row_of(objw, tekidata.gimm_base12.get(), TS_GIMM_BASE12); }

void base12_rope(OBJWORK* objw);

void base12_setup(OBJWORK* objw, GIMM_COMMON* w, GIMM_BASE12* r, bool swing) {
  const int m = UgSetPosition(objw);
  objw->reg0 = m < 0 ? 0 : m;
  w->michinori = objw->reg0;
  objw->bun0 = GB12_STANDBY;
  w->timer = 0;
  objw->Draw = GimDraw;
  float s[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  UgGimmInit(objw, 0, s);
  w->id = r->id;
  if (swing) {
    objw->freg4 = static_cast<float>(r->lim) / 4096.0f;
    objw->freg5 = static_cast<float>(r->time);
    objw->freg6 = static_cast<float>(r->r);
    // The pivot is r above the placed point, so at the bottom of the swing the floor is where it
    // was placed: y 100 and r 40 give a pivot at 60. The copy into tmp below has to follow this
    // shift.
    objw->posi[1] -= static_cast<float>(r->r);
    objw->DrEff = base12_rope;
  }
  for (int k = 0; k < 4; ++k) w->tmp[k] = objw->posi[k];
  objw->freg0 = 0.0f;
}

// The rope: a line from the pivot to the floor (the effect-draw pass).
void base12_rope(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  FVECTOR floor = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  FVECTOR pivot = {w->tmp[0], w->tmp[1], w->tmp[2], 1.0f};
  _rvDraw3DLine(pivot, floor, static_cast<int>(kLineColour), static_cast<int>(kLineColour));
}

void UgBASE12StandbySub(OBJWORK* objw, GIMM_COMMON* w) {
  objw->freg0 = 0.0f;
  set_state(objw, w, GB12_SWING);
}

void UgBASE12MoveSub(OBJWORK* objw, GIMM_COMMON* w) {
  // A period or a divisor of 0 leaves the floor still at the bottom.
  const float t = objw->freg0;
  float a = 0.0f;
  // freg4 divides half a turn, so 4 swings 45 degrees to each side. A quarter into the period, r
  // 40 then puts the floor 28.3 below the pivot and 28.3 route units back.
  if (objw->freg5 > 0.0f && objw->freg4 != 0.0f) a = std::sin(t * UG_PI2 / objw->freg5) * UG_PI / objw->freg4;
  const float angle = a + UG_PI / 2.0f;
  const float r = objw->freg6;
  objw->posi[1] = r * std::sin(angle) + w->tmp[1];
  const s32 at = objw->reg0 + static_cast<s32>(r * 4096.0f * std::cos(angle));
  objw->reg3 = at - w->michinori;
  w->michinori = at;
  SetMichinori(&objw->rtw, at);
  MichiPosiXZ(&objw->rtw, objw->posi);
  objw->ang[2] = a / 2.0f;
  objw->freg0 += 1.0f;
  // The phase restarts after a full period, where the sine is back at 0, so the swing goes on
  // without a jump.
  if (objw->freg0 >= objw->freg5) objw->freg0 = 0.0f;
}

void UgBASE12WaitSub(OBJWORK* objw, GIMM_COMMON* w) {
  objw->freg0 = 0.0f;
  set_state(objw, w, GB12_SWING);
}

typedef void (*BASE12SUB)(OBJWORK*, GIMM_COMMON*);
constexpr BASE12SUB Move_Sub12[] = {nullptr, UgBASE12StandbySub, UgBASE12MoveSub, UgBASE12WaitSub};

// The hit map and carrying, with the frame's rise or fall from y.
void base12_frame(OBJWORK* objw, GIMM_COMMON* w, float y) {
  float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // y is the height before the state function ran; G_Base13 passes the present one and so reports
  // 0.
  objw->spd[1] = objw->posi[1] - y;
  UggimmHit(objw, none);
  if (!in_range(objw)) return;
  ++w->timer;
}

}  // namespace

s16 UgBase10Scale(const GIMM_BASE10* rec) {
  // The division comes first and drops the remainder: 4096 gives 409 x 8 = 3272 for a small floor
  // and 409 x 4 = 1636 for a fading one. With both bits set, small is used.
  if (rec->type & GB10_SMALL) return static_cast<s16>(rec->scale / 10 * 8);
  if (rec->type & GB10_FADE) return static_cast<s16>(rec->scale / 10 * 4);
  return rec->scale;
}

void G_Base10(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  GIMM_BASE10* r = row10(objw);
  if (r == nullptr) return;  // nothing to move by: it stays where it is
  w->movetbl = r;
  if (objw->bun0 == GB10_SETUP) base10_setup(objw, w, r);
  objw->reg3 = 0;
  // Taken after the setup, so being placed on the route does not count as speed in spd[0] and
  // spd[2].
  const float x = objw->posi[0], z = objw->posi[2];
  if (objw->bun0 > 0 && objw->bun0 < kBase10States) Move_Sub10[objw->bun0](objw, w, r);
  float dang[4];
  // The state function has set the fraction and the shake by now; angles and height are built from
  // them, and the hit map follows because it works with the finished position and turn.
  base10_angles(objw, w, r, dang);
  base10_height(objw, r);
  base10_fade(objw, w, r);
  if (w->tekipic == kSharedModel) {
    UggimHit(objw, objw->posi, 0, objw->reg3);
    if (GimWorkOf(objw) && GimWorkOf(objw)->hpo) mark_ridden(objw, w);
  } else {
    UggimmHit(objw, dang);
  }
  if (!in_range(objw) || !retype(objw, w, r->zgene)) return;
  if (objw->freg2 < 1.0f) objw->freg2 += 0.01f;
  UgZSe(objw, w->tekipic);
  if (w->tekipic == kSharedModel) UgZMot(objw, w->tekipic);
  objw->spd[0] = objw->posi[0] - x;
  objw->spd[2] = objw->posi[2] - z;
  ++w->timer;
  debug_line("G10 %x", objw);
}

void G_Base00(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  GIMM_BASE00* r = row00(objw);
  if (r == nullptr) return;
  w->movetbl = r;
  if (objw->bun0 == GB00_SETUP) base00_setup(objw, w, r);
  if (objw->bun0 > 0 && objw->bun0 < kBase00States) Zako_Move_Sub[objw->bun0](objw, w, r);
  if (objw->bun0 == GB00_MOVE || objw->bun0 == GB00_JUMP) {
    const s32 at = w->michinori >> 12;
    // UgBASEMoveSub only brakes ahead of the limits; this is the stop itself, and it holds in the
    // air too. A target of -1 means no limit on that side.
    if ((w->wspd < 0 && r->target0 != -1 && at < r->target0) || (w->wspd > 0 && r->target1 != -1 && at > r->target1)) {
      set_state(objw, w, GB00_STOP);
      objw->spd[1] = 0.0f;
    }
  }
  // Tested again because the limit above may have stopped the block, which then must not advance
  // this frame.
  if (objw->bun0 == GB00_MOVE || objw->bun0 == GB00_JUMP) {
    objw->reg3 = w->wspd + objw->reg5;
    base00_advance(objw, w);
  } else {
    objw->reg3 = 0;
  }
  if (HITTBL2* hit = UgZakoDefHITTBL2(w->tekipic)) {
    if (UgZakoPWHitCheck4(objw, hit)) UgHitPirFlick(objw, 1);
  }
  objw->posi[1] += objw->spd[1];
  UggimHit(objw, objw->posi, 0, objw->reg3);
  if (!in_range(objw) || !retype(objw, w, r->zgene)) return;
  ++w->timer;
}

void WalkAndMapHit(OBJWORK* objw, GIMM_COMMON* w) {
  // The new distance has to be in rtw before MichiPosi turns it into a position.
  w->michinori += w->wspd + w->gimspd + objw->reg5;
  SetMichinori(&objw->rtw, w->michinori);
  MichiPosi(&objw->rtw, objw->posi);
}

void G_Base11(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  GIMM_BASE11* r = row11(objw);
  if (r == nullptr) return;
  w->movetbl = r;
  if (objw->bun0 == GB11_SETUP) base11_setup(objw, w, r);
  objw->reg3 = 0;
  const float y = objw->posi[1];
  if (objw->bun0 > 0 && objw->bun0 < kBase11States) Move_Sub11[objw->bun0](objw, w, r);
  if (objw->reg2 == GB10_FALLING) {
    // The fall sets y and the route only x and z; MichiPosi here would put the floor back at the
    // route's height each frame.
    fall_step(objw);
    MichiPosiXZ(&objw->rtw, objw->posi);
  } else {
    MichiPosi(&objw->rtw, objw->posi);
    objw->posi[1] += objw->freg0;
  }
  float dang[4];
  base11_angles(objw, w, r, dang);
  objw->freg3 = objw->posi[1] - y;
  // While falling, spd[1] holds the growing speed of fall_step and must not be overwritten; freg3
  // has the frame's height change either way.
  if (objw->reg2 != GB10_FALLING) objw->spd[1] = objw->freg3;
  UggimmHit(objw, dang);
  GIMWORK* g = GimWorkOf(objw);
  if (g && g->rtp) {
    // A hero on the carried route moves with it already: no route distance
    // on top.
    HERO_WORK* h = UgGetPirWork();
    if (h && UgGetGimRidePir(objw) && UgChkPirRoute(g->rtp.get())) h->gimspd = 0;
    if (r->ytype == 1) UgChkPirRouteYset(objw, g->rtp.get());
  }
  if (!in_range(objw) || !retype(objw, w, r->zgene)) return;
  UgZSe(objw, w->tekipic);
  ++w->timer;
  debug_line("G11 %x", objw);
}

void G_Base12(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  GIMM_BASE12* r = row12(objw);
  if (r == nullptr) return;
  w->movetbl = r;
  if (objw->bun0 == GB12_SETUP) base12_setup(objw, w, r, true);
  objw->reg3 = 0;
  const float y = objw->posi[1];
  // 4 is the number of entries of Move_Sub12, slot 0 included, and has to change with it.
  if (objw->bun0 > 0 && objw->bun0 < 4) Move_Sub12[objw->bun0](objw, w);
  base12_frame(objw, w, y);
}

void G_Base13(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  GIMM_BASE12* r = row12(objw);
  if (r == nullptr) return;
  w->movetbl = r;
  if (objw->bun0 == GB12_SETUP) base12_setup(objw, w, r, false);
  // No state function runs, so the floor stays where the setup put it and reports no route
  // movement; only the hit map, the range test and the timer go on.
  objw->reg3 = 0;
  base12_frame(objw, w, objw->posi[1]);
}
