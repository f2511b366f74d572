/*
 * Moves four route-bound enemies: a pacer, a hopper, a charger and a board rider. The first call
 * of a Z_Walk function binds the object's table row and ends there; later calls run the state
 * function that bun0 selects, move along the route, then do the hit job, sound and motion. State
 * functions steer mostly through shared fields: reg3 is the route step of the frame for the first
 * three, wspd the signed cruising speed, and spd[1] the vertical speed, positive downward. The
 * rider instead steps by wspd on a route work of its own. When the hit job returns -1 the step
 * must end at once.
 */
#include "stage/zwalkvar.h"

#include <cmath>

#include "stage/ugdraw.h"
#include "stage/ugentry.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugse.h"
#include "stage/ugstandin.h"
#include "stage/ugsub.h"
#include "stage/ugswitch.h"
#include "stage/ugzako.h"
#include "stage/ugzmot.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

typedef void (*MOVESUB)(OBJWORK*, ZAKO_COMMON*);
typedef void (*MOVESUB5)(OBJWORK*, ZAKO_WORK5*);

constexpr float kBand = 16.0f;
// A fall faster than the cap is set just under it, so the cap test does not fire again until
// gravity has been added.
constexpr float kFallCap = 8.0f, kFallHeld = 7.99975f;
constexpr float kRayLift = 11.25f;
constexpr float kNoHit = 65535.0f;
constexpr u16 kW4TurnFrames = 30;  // the pacer's turn ends when timer exceeds this
constexpr u16 kW5Pause = 31;       // the hopper's frames on the ground
constexpr int kW6TurnFrames = 12;
constexpr int kW6DustEvery = 20, kW10DustEvery = 11;
constexpr float kW6Jump = -8.0f, kW6Hop = -2.0f;
constexpr int kW5Hop = 16;  // the hopper's jump sound
constexpr s32 kW6SkidMotion = 0x10;
constexpr int kW10Bob = 30;  // frames of the rider's bob
constexpr float kW10LeanBig = 0.01f, kW10LeanSmall = 0.001f;
constexpr int kMotLeanL = 0x20, kMotLeanR = 0x21, kMotLeanL1 = 0x22, kMotLeanR1 = 0x23;
// Lies within the 0xff50 mask of walk10_start, so a bit set before the first call survives the
// start.
constexpr s16 kFlagStartNow = 0x10;

ZAKO_COMMON* common(OBJWORK* objw) { return static_cast<ZAKO_COMMON*>(objw->Work.get()); }
ZAKO_WORK* zw(void* w) { return static_cast<ZAKO_WORK*>(w); }

template <class R>
R* row_of(ZAKO_COMMON* w) {
  return static_cast<R*>(w->movetbl.get());
}

// Row `option` of table t of sub-table k, when the table holds it.
template <class R>
R* table_row(OBJWORK* objw, R* t, TekiSection k) {
  if (t == nullptr || objw->option < 0) return nullptr;
  // The option is checked against the row count only when area data is loaded; without it just
  // null and negative options are refused.
  if (ZAKODataBuffp != nullptr && objw->option >= UgTekiRows(k, sizeof(R))) return nullptr;
  return &t[objw->option];
}

// The default timer of 0xffff wraps to 0 in alive_tail at the end of the same frame, so the new
// state first sees 0. The charger counts its own timer and starts, whose frame skips alive_tail,
// also pass 0 outright.
void set_state(OBJWORK* objw, ZAKO_COMMON* w, int state, u16 timer = ZW_NEW_STATE) {
  objw->bun0 = static_cast<s16>(state);
  w->timer = timer;
}
void ask(ZAKO_COMMON* w, int motion) { UgSetMotStat(zw(w), motion); }

float wrap(float a) { return UgAngWrap(a); }

// The heading (and pitch) of a direction.
void rot_of(const float* v, float* rot) {
  float d[4] = {v[0], v[1], v[2], 0.0f};
  GetMichiRotXY(d, rot);
}

// muki from the route work's segment, negated when neg.
void set_muki(OBJWORK* objw, RT_WRK* rtw, bool neg) {
  GetMichiVec(rtw, objw->muki);
  if (neg)
    for (int k = 0; k < 3; ++k) objw->muki[k] = -objw->muki[k];
}

bool beyond_limits(s32 at, s32 wspd, int lo, int hi) {
  // Only the limit ahead counts. A walker at 11 with hi 10 turns, and once wspd is negative it is
  // tested against lo, so it can walk back in without turning again.
  return (wspd < 0 && lo != -1 && at < lo) || (wspd >= 0 && hi != -1 && at > hi);
}

// The hoppers' fall: gravity, the cap, the landing ray from kRayLift above;
// true on landing (on the nearest route, speed cleared, on the ground).
bool hop_fall(OBJWORK* objw, ZAKO_COMMON* w) {
  objw->spd[1] += w->juryoku;
  if (objw->spd[1] > kFallCap) objw->spd[1] = kFallHeld;
  bool landed = false;
  // The ground is sought only when moving down, so a jump does not land on the spot it has just
  // left.
  if (objw->spd[1] > 0.0f) {
    // Starting the ray above the feet finds ground that the last step already sank through. With y
    // 100 the ray starts at 88.75; a distance of 10 puts the ground at 98.75, above the feet, so
    // it lands there.
    FVECTOR from = {objw->posi[0], objw->posi[1] - kRayLift, objw->posi[2], 1.0f};
    FVECTOR dir = {objw->spd[0], objw->spd[1], objw->spd[2], 0.0f};
    const float d = RayCrsJudgzN(from, dir);
    const float ground = from[1] + d;
    if (d != kNoHit && ground < objw->posi[1]) {
      // michinori is renewed only if a route was found; otherwise the old distance is kept.
      if (MichiBunki(&objw->rtw, objw->posi) != -1) w->michinori = GetMichinori(&objw->rtw);
      for (float& s : objw->spd) s = 0.0f;
      objw->posi[1] = ground;
      landed = true;
    }
  }
  objw->spd[3] = objw->spd[1];
  return landed;
}

// The spawn placement with x and z from the route; michinori from it.
void place_xz(OBJWORK* objw, ZAKO_COMMON* w) {
  // A negative result means no distance came back, so reg7 stands in. mcn starts at 0 and counts
  // travel from the spawn point, while michinori is the distance along the route; the pacer and
  // hopper test limits on mcn, the charger on michinori.
  const int m = UgRoute2World2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
  w->michinori = m < 0 ? objw->reg7 : m;
  w->mcn = 0;
}

// ---- The pacer.

void UgZBASEWaitSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const ZAKO_BORN& z = row_of<ZAKO_WALK04>(w)->zgene;
  if (!UgPWSwitchCheck(z.herootno, z.heroot)) return;
  set_state(objw, w, ZW4_MOVE);
  ask(w, UG_MOT_JUMP);
}

void UgZBASEMoveSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const ZAKO_WALK04* r = row_of<ZAKO_WALK04>(w);
  // mcn is 20.12, so the shift gives whole units travelled from the spawn point.
  if (beyond_limits(w->mcn >> 12, w->wspd, r->target0, r->target1)) {
    set_state(objw, w, ZW4_TURN);
    objw->freg0 = 0.0f;
  }
  objw->reg3 = w->wspd;
}

void UgZBASETurnSub(OBJWORK* objw, ZAKO_COMMON* w) {
  // The timer runs 0 to 30 while turning and the 32nd call, at 31, ends it. wspd is reversed only
  // then.
  if (w->timer <= kW4TurnFrames) return;
  w->wspd = -w->wspd;
  set_state(objw, w, ZW4_STOP);
  ask(w, UG_MOT_WALK);
}

void UgZBASEStopSub(OBJWORK* objw, ZAKO_COMMON* w) {
  // With wait 10 the timer must reach 11, so the pacer sets off again on the twelfth call.
  if (w->timer <= row_of<ZAKO_WALK04>(w)->wait) return;
  set_state(objw, w, ZW4_MOVE);
  ask(w, UG_MOT_JUMP);
}

constexpr MOVESUB Move_Sub04[5] = {nullptr, UgZBASEWaitSub, UgZBASEMoveSub, UgZBASETurnSub, UgZBASEStopSub};

void walk04_start(OBJWORK* objw, ZAKO_COMMON* w, ZAKO_WALK04* r) {
  w->movetbl = r;
  place_xz(objw, w);
  w->wspd = r->walkspd;
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  w->look = r->zgene.look;
  w->motno = static_cast<s32>(UG_MOT_REQ | UG_MOT_START);
  set_state(objw, w, ZW4_WAIT, 0);
}

// ---- The hopper.

// The jump sound of the wait and turn states, written into the first free
// request slot as it stands.
void hop_sound(ZAKO_COMMON* w) {
  for (s32& s : w->seno) {
    // Either of the top two bits marks a slot as taken. If all are taken the sound is dropped.
    if (static_cast<u32>(s) & 0xc0000000u) continue;
    s = static_cast<s32>(0x80000000u | kW5Hop);  // a pending request
    return;
  }
}

void hop(OBJWORK* objw, ZAKO_COMMON* w) {
  set_state(objw, w, ZW5_JUMP);
  objw->spd[1] = -w->jumpspd;
}

void UgZWALK05WaitSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const ZAKO_BORN& z = row_of<ZAKO_WALK05>(w)->zgene;
  if (!UgPWSwitchCheck(z.herootno, z.heroot)) return;
  set_state(objw, w, ZW5_WAIT2);
  ask(w, UG_MOT_JUMP);
}

void UgZWALK05MoveSub(OBJWORK*, ZAKO_COMMON*) {}
void UgZWALK05StopSub(OBJWORK*, ZAKO_COMMON*) {}

void UgZWALK05TurnSub(OBJWORK* objw, ZAKO_COMMON* w) {
  // The direction was already reversed on entering this state, so the hop after the pause goes the
  // new way.
  if (w->timer < kW5Pause) return;
  hop(objw, w);
  hop_sound(w);
}

void UgZWALK05JumpSub(OBJWORK* objw, ZAKO_COMMON* w) {
  // The hopper travels only in the air: the step is set for the jump and zeroed on landing, so it
  // stands still between hops.
  objw->reg3 = w->wspd;
  if (!hop_fall(objw, w)) return;
  ask(w, UG_MOT_JUMP);
  set_state(objw, w, ZW5_LAND);
  objw->reg3 = 0;
}

void UgZWALK05LandSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const ZAKO_WALK05* r = row_of<ZAKO_WALK05>(w);
  // The shift is 8 here, not 12, so a limit counts sixteenths of a route unit: target1 160 lies 10
  // units from the spawn point.
  if (beyond_limits(w->mcn >> 8, w->wspd, r->target0, r->target1)) {
    set_state(objw, w, ZW5_TURN);
    objw->spd[1] = 0.0f;
    w->wspd = -w->wspd;
    return;
  }
  if (w->timer < kW5Pause) return;
  hop(objw, w);
  UgSeOnReq(objw, kW5Hop);
}

void UgZWALK05Wait2Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  if (w->timer < kW5Pause) return;
  hop(objw, w);
  hop_sound(w);
}

constexpr MOVESUB Move_Sub05[8] = {nullptr,          UgZWALK05WaitSub, UgZWALK05MoveSub, UgZWALK05TurnSub,
                                   UgZWALK05StopSub, UgZWALK05JumpSub, UgZWALK05LandSub, UgZWALK05Wait2Sub};

void walk05_start(OBJWORK* objw, ZAKO_COMMON* w, ZAKO_WALK05* r) {
  w->movetbl = r;
  place_xz(objw, w);
  w->wspd = r->walkspd;
  w->look = r->zgene.look;
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  UgSetZakoNomJumpSpd(r->jumphigh, r->jumptime, &w->jumpspd, &w->juryoku);
  // Must follow UgSetZakoNomJumpSpd, whose results the preset replaces.
  if (r->jumptime >= kZW5PresetFrom) {
    w->jumpspd = kZW5PresetSpd;
    w->juryoku = kZW5PresetGravity;
    w->wspd = kZW5PresetWspd;
    r->jumptime = kZW5PresetTime;  // later walkers of this row jump from jumphigh and 60
  }
  // Comes after the preset so that it holds for preset hoppers too. Equal limits, including -1 and
  // -1, make the hopper jump on the spot.
  if (r->target0 == r->target1) w->wspd = 0;
  w->flag2 = -1;
  set_state(objw, w, ZW5_WAIT, 0);
  w->motno = static_cast<s32>(UG_MOT_REQ | UG_MOT_START);
}

void walk05_face(OBJWORK* objw, ZAKO_COMMON* w) {
  float rot[2];
  rot_of(objw->muki, rot);
  float target = rot[1];
  OBJWORK* h = UgGetPirPtr();
  // The added half turn makes the heading point at the hero; without a hero object the direction
  // of travel is used.
  if (h && ((w->look & 1) || objw->bun0 == ZW5_WAIT))
    target = wrap(std::atan2(h->posi[0] - objw->posi[0], h->posi[2] - objw->posi[2]) + UG_PI);
  // A sixteenth of the remaining angle is covered per frame, so the turn starts fast and settles
  // gently.
  objw->rot[1] = wrap(objw->rot[1] + UgAngDef(objw->rot[1], target) / 16.0f);
}

// ---- The charger.

// tachido as the charger reads it: 0 is taken as 1 (it divides by it).
int charge_frames(const ZAKO_WALK06* r) { return r->tachido == 0 ? 1 : r->tachido; }

bool charger_beyond(OBJWORK* objw, ZAKO_COMMON* w, const ZAKO_WALK06* r) {
  // reg4 is tachido times the starting speed, room for the charger to overrun its limits. With
  // speed 8192 (2 units) and tachido 10 that is 20 units, so a target1 of 100 turns it beyond 120.
  const s32 widen = objw->reg4 >> 12;
  const s32 at = w->michinori >> 12;
  return (w->wspd < 0 && r->target0 != -1 && at < r->target0 - widen) ||
         (w->wspd >= 0 && r->target1 != -1 && at > r->target1 + widen);
}

void charger_turn(OBJWORK* objw, ZAKO_COMMON* w) {
  set_state(objw, w, ZW6_TURN, 0);
  objw->reg3 = 0;
}

// rot x and y toward the heading of direction v, by 1/dx and 1/dy.
void turn_toward(OBJWORK* objw, const float* v, float dx, float dy) {
  float rot[2];
  rot_of(v, rot);
  objw->rot[0] = wrap(objw->rot[0] + UgAngDef(objw->rot[0], rot[0]) / dx);
  objw->rot[1] = wrap(objw->rot[1] + UgAngDef(objw->rot[1], rot[1]) / dy);
}

// The segment direction, negated when neg.
void segment_dir(OBJWORK* objw, bool neg, float* v) {
  GetMichiVec(&objw->rtw, v);
  if (neg)
    for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

void UgZWALK06WaitSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const ZAKO_BORN& z = row_of<ZAKO_WALK06>(w)->zgene;
  if (!UgPWSwitchCheck(z.herootno, z.heroot)) return;
  // Written directly rather than through set_state, as the timer is still 0 from the start:
  // waiting does not count it.
  objw->bun0 = ZW6_MOVE;  // its timer counts the acceleration from 0
  ask(w, UG_MOT_WALK);
}

void UgZWALK06MoveSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const ZAKO_WALK06* r = row_of<ZAKO_WALK06>(w);
  const int t = charge_frames(r);
  // Speed builds up in t equal shares, and the division drops the remainder: with wspd 1000 and t
  // 3 it goes 333, 666, 999, then the branch below sets exactly 1000.
  if (w->timer < t) {
    objw->reg3 += w->wspd / t;
    ++w->timer;
  } else {
    objw->reg3 = w->wspd;
  }
  if (UgGetPirrno() == objw->rtw.rtn) {
    const s32 d = UgGetPirmcn() - w->michinori;
    // d is the hero's distance ahead along the shared route and reg2 its last value, so a change
    // of sign in the direction of travel means the charger has run past him: 500 then -100 when
    // moving forward.
    if ((objw->reg2 >= 0 && d < 0 && w->wspd >= 0) || (objw->reg2 < 0 && d >= 0 && w->wspd < 0)) objw->reg0 = 1;
    objw->reg2 = d;
  }
  if (objw->reg0 == 0) {
    // After the hero is passed, the charger runs on while count is at most turnint; with 10 it
    // begins to skid on the eleventh frame.
    w->count = 0;
  } else if (++w->count > r->zgene.turnint) {
    ask(w, kW6SkidMotion);
    set_state(objw, w, ZW6_SKID, 0);
    w->count = 0;
    UgDebPrintf("turn\n");
  }
  UgPrint(2, 1, 2, scr_p[2], const_cast<char*>("t0 %x,t1 %x %x %x"), r->target0, r->target1, w->michinori, objw->reg4);
  // A skid may just have begun; the limit and ditch tests below would overwrite that state.
  if (objw->bun0 != ZW6_MOVE) return;
  if (charger_beyond(objw, w, r)) {
    charger_turn(objw, w);
    return;
  }
  switch (UgEzRouteHit(objw, zw(w), w->michinori, w->wspd)) {
    // Case 1 is a drop ahead, case 2 a rise. A mizo other than 0, 1 or 2 lets the charger run on
    // over the drop.
    case 1:
      if (r->mizo == 0) {
        charger_turn(objw, w);
      } else if (r->mizo == 1 || r->mizo == 2) {
        set_state(objw, w, ZW6_JUMP, 0);
        objw->reg3 = 0;
        objw->spd[1] = r->mizo == 1 ? kW6Jump : kW6Hop;
      }
      break;
    case 2:
      charger_turn(objw, w);
      break;
    default:
      break;
  }
}

// The 12-frame turn faces the way the charge back will go.
void UgZWALK06TurnSub(OBJWORK* objw, ZAKO_COMMON* w) {
  float v[4];
  // wspd is still the old direction here, hence the test is the reverse of the usual one. It flips
  // only when the turn ends.
  segment_dir(objw, w->wspd >= 0, v);
  turn_toward(objw, v, 16.0f, 8.0f);
  if (w->timer < kW6TurnFrames) {
    ++w->timer;
    return;
  }
  ask(w, UG_MOT_WALK);
  set_state(objw, w, ZW6_MOVE, 0);
  w->wspd = -w->wspd;
  objw->reg0 = 0;
}

void UgZWALK06StopSub(OBJWORK*, ZAKO_COMMON*) {}
void UgZWALK06LandSub(OBJWORK*, ZAKO_COMMON*) {}

void UgZWALK06JumpSub(OBJWORK* objw, ZAKO_COMMON* w) {
  if (hop_fall(objw, w)) {
    set_state(objw, w, ZW6_MOVE, 0);
    w->wspd = -w->wspd;
    objw->reg0 = 0;
  }
  // Copied after the landing test, so on the landing frame the step already has the reversed sign.
  objw->reg3 = w->wspd;
}

void UgZWALK06SDownSub(OBJWORK* objw, ZAKO_COMMON* w) {
  const ZAKO_WALK06* r = row_of<ZAKO_WALK06>(w);
  const int t = charge_frames(r);
  // Takes off per frame the same share that UgZWALK06MoveSub adds when speeding up.
  objw->reg3 -= w->wspd / t;
  if (w->timer < t) {
    ++w->timer;
  } else {
    ask(w, UG_MOT_WALK);
    set_state(objw, w, ZW6_TURN, 0);
  }
  if (charger_beyond(objw, w, r)) {
    ask(w, UG_MOT_WALK);
    charger_turn(objw, w);
  }
  float v[4];
  // Already eases toward the way back while still sliding forward, at a 64th of the angle per
  // frame; the turn state then does the rest at an eighth.
  segment_dir(objw, -w->wspd < 0, v);
  turn_toward(objw, v, 16.0f, 64.0f);
  if (UgEzRouteHit(objw, zw(w), w->michinori, w->wspd) == 2) charger_turn(objw, w);
}

constexpr MOVESUB Move_Sub06[8] = {nullptr,          UgZWALK06WaitSub, UgZWALK06MoveSub, UgZWALK06TurnSub,
                                   UgZWALK06StopSub, UgZWALK06JumpSub, UgZWALK06LandSub, UgZWALK06SDownSub};

void walk06_start(OBJWORK* objw, ZAKO_COMMON* w, ZAKO_WALK06* r) {
  w->movetbl = r;
  place_xz(objw, w);
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  objw->reg0 = 0;
  w->wspd = r->walkspd;
  w->count = 0;
  // Clears the bits of 0xaf and leaves the others, so flags set before the first call in those
  // others carry over.
  w->flag = static_cast<s16>(w->flag & 0xff50);
  set_state(objw, w, ZW6_WAIT, 0);
  w->flag2 = -1;
  w->gspd = 1.0f;
  objw->reg4 = r->tachido * w->wspd;
  UgSetZakoNomJumpSpd(r->jumphigh, r->jumptime, &w->jumpspd, &w->juryoku);
  w->motno = static_cast<s32>(UG_MOT_REQ | UG_MOT_START);
  objw->reg5 = 0;
}

// A board dust puff every `every`-th frame on counter c (its low byte; bit
// 0x4000 toggles at each puff).
void board_dust(OBJWORK* objw, s32* c, int every, float down, int kind) {
  // With every at 20 the low byte counts 0 to 18 over 19 calls, and the 20th call, finding 19,
  // puffs and starts again.
  if ((*c & 0xff) < every - 1) {
    ++*c;
    return;
  }
  *c = (*c & ~0xff) ^ 0x4000;
  FVECTOR dir = {0.0f, down, 0.0f, 1.0f};
  cvSetBoardEffectA(objw->posi, dir, kind);
}

// ---- The board rider.

ZAKO_WORK5* work5(OBJWORK* objw) { return static_cast<ZAKO_WORK5*>(objw->Work.get()); }
// The hit job reads the rider's work as a ZAKO_COMMON, so the fields it uses must lie at the same
// offsets in both structs.
ZAKO_COMMON* as_common(ZAKO_WORK5* w) { return reinterpret_cast<ZAKO_COMMON*>(w); }
ZAKO_WALK10* row10(ZAKO_WORK5* w) { return static_cast<ZAKO_WALK10*>(w->walkpa.get()); }
// The stage is the second byte of vision: 0x0a00 gives 10.
int stage_no() { return (GameGbl.vision >> 8) & 0xff; }

// The object's route work: the hero's, at the point nearest to posi.
void follow_hero_route(OBJWORK* objw) {
  if (OBJWORK* h = UgGetPirPtr()) {
    // This replaces objw's route work only; the rider's movement runs on w->rtw, which stays on
    // its own route.
    objw->rtw = h->rtw;
    UgNearestOnRoute(&objw->rtw, objw->posi);
  }
}

void UgWalk10WalkSub(OBJWORK* objw, ZAKO_WORK5* w) {
  // The timer takes 31 values, 0 to 30, both ends giving the same phase. freg1 is a height offset
  // of up to 20 and freg0 a pitch step of up to 0.05; Z_Walk10 applies them only for tekipic 28.
  const float f = static_cast<float>(w->timer) * UG_PI2 / static_cast<float>(kW10Bob);
  objw->freg1 = std::sin(f) * 20.0f;
  objw->freg0 = std::cos(f) / 20.0f;
  objw->freg2 = 0.0f;
  if (++w->timer > kW10Bob) w->timer = 0;
}

void UgWalk10StandbySub(OBJWORK* objw, ZAKO_WORK5* w) {
  const ZAKO_WALK10* r = row10(w);
  // The start bit sets the rider off without the hero's switch, and is cleared below so that it
  // works once.
  if (!UgPWSwitchCheck(r->zgene.herootno, r->zgene.heroot) && !(w->flag & kFlagStartNow)) return;
  objw->bun0 = ZW10_RIDE;
  w->flag &= ~kFlagStartNow;
  w->timer = 0;
  UgSetMotStat(zw(w), UG_MOT_WALK);
  int se = 29;
  switch (stage_no()) {
    case 10:
      se = 27;
      break;
    case 5:
      se = w->tekipic == 28 ? 18 : 26;
      break;
    case 14:
      se = 28;
      break;
    default:
      break;
  }
  UgSeOnReq(objw, se);
  // wspd is 0 until now, so this is where the rider gets its speed; a low nibble of 0 means
  // forward.
  w->wspd = (r->zgene.hoko & 0xf) == 0 ? r->walkspd : -r->walkspd;
}

void UgWalk10None(OBJWORK*, ZAKO_WORK5*) {}

constexpr MOVESUB5 Move_Sub10[7] = {nullptr,      UgWalk10WalkSub, UgWalk10None,      UgWalk10None,
                                    UgWalk10None, UgWalk10None,    UgWalk10StandbySub};

void walk10_start(OBJWORK* objw, ZAKO_WORK5* w, ZAKO_WALK10* r) {
  w->movetbl = r;
  const int m = UgRoute2World2(w->gmp, &w->rtw, objw->posi, objw->reg6, objw->reg7, 1);
  w->michinori = m < 0 ? objw->reg7 : m;
  w->walkpa = r;
  objw->bun0 = ZW10_STANDBY;
  w->wspd = 0;
  w->flag = static_cast<s16>(w->flag & 0xff50);
  w->look = r->zgene.look;
  w->flag2 = -1;
  w->timer = 0;
  w->juryoku = 1.0f;
  w->gspd = 1.0f;
  objw->freg1 = 0.0f;
  const int p = w->tekipic;
  if (p == 12 || p == 13)
    UgModelSet2T(objw, p, UgDrawGeneralsT, nullptr);
  else
    UgModelSetT(objw, p, UgDrawGeneralT, nullptr);
  w->motno = static_cast<s32>(UG_MOT_REQ | (p == 28 ? 0x1f : UG_MOT_START));
  objw->reg0 = objw->reg1 = 0;
  follow_hero_route(objw);
  // wspd was just set to 0, so the rider first faces forward along the route, even one that will
  // ride backward.
  set_muki(objw, &w->rtw, w->wspd < 0);
  rot_of(objw->muki, objw->rot);
}

void walk10_lean(OBJWORK* objw, ZAKO_WORK5* w, float old_y) {
  // d is the heading change made in this frame. A change of 0.005 lies between the two thresholds
  // and picks the slight lean kMotLeanR1.
  const float d = UgAngDef(old_y, objw->rot[1]);
  int m = UG_MOT_WALK;
  if (d > kW10LeanBig)
    m = kMotLeanR;
  else if (d > kW10LeanSmall)
    m = kMotLeanR1;
  else if (d < -kW10LeanBig)
    m = kMotLeanL;
  else if (d < -kW10LeanSmall)
    m = kMotLeanL1;
  if (UgGetMotStat(zw(w)) == m) return;
  // Going upright is immediate, but a lean needs reg1 to have reached kZW10LeanHold since the last
  // one, which keeps the motion from flickering on a wavy route.
  if (m == UG_MOT_WALK) {
    UgSetMotStat(zw(w), m);
  } else if (objw->reg1 >= kZW10LeanHold) {
    UgSetMotStat(zw(w), m);
    objw->reg1 = 0;
  }
}

// The first call: the kind's row and its start (held in state 63 without
// a row); true when the step ends there.
template <class W, class R>
bool set_up(OBJWORK* objw, W* w, R* table, TekiSection k, void (*start)(OBJWORK*, W*, R*)) {
  // Both branches below move bun0 off 0, so the start runs once. A true return ends that frame,
  // and the state function first runs on the next call.
  if (objw->bun0 != 0) return false;
  if (R* r = table_row(objw, table, k))
    start(objw, w, r);
  else
    objw->bun0 = ZW_HELD;
  return true;
}

// The end of a surviving pacer's or hopper's frame.
void alive_tail(OBJWORK* objw, ZAKO_COMMON* w) {
  // On a landing frame hop_fall has zeroed the speed, so this leaves the height it set untouched.
  objw->posi[1] += objw->spd[1];
  ++w->timer;
  w->gimspd = 0;
}

}  // namespace

void UgNearestOnRoute(RT_WRK* rtw, float* pos) {
  // Searches from the route the work is already on, then stores the distance found so that mcn
  // matches the new place.
  MichiBunki1(rtw, pos, rtw->rtp.get());
  rtw->mcn = GetMichinori(rtw);
}

void WalkAndMapHit3(OBJWORK* objw, ZAKO_COMMON* w) {
  // Both counters advance together: michinori places the object on the route, mcn is what the
  // turning limits are tested on.
  w->michinori += objw->reg3;
  w->mcn += objw->reg3;
  SetMichinori(&objw->rtw, w->michinori);
  UgMichiPosi2(&objw->rtw, objw->posi);
}

void SetRotSpin(OBJWORK* objw) {
  auto* w = common(objw);
  float rot[2];
  rot_of(objw->muki, rot);
  // The model stands a quarter turn from the route's direction, and is rolled over by half a turn
  // when gravity points up.
  const float target = wrap(rot[1] + UG_PI / 2.0f);
  objw->rot[1] = wrap(objw->rot[1] + UgAngSupplement(objw->rot[1], target, 4.0f));
  objw->rot[2] = w->gspd < 0.0f ? UG_PI : 0.0f;
}

int UgEzRouteHit(OBJWORK* objw, ZAKO_WORK* w, int mcn, int spd) {
  float len = 0.0f;
  if (HITTBL2* h = UgZakoDefHITTBL2(w->tekipic)) len = h->len;
  if (spd < 0) len = -len;
  // A copy is probed, so looking ahead does not move the object's own route work.
  RT_WRK t = objw->rtw;
  SetMichinori(&t, mcn + spd);
  const float y0 = MichiPosiY(&t);
  // 8192 is two units in 20.12, so the second probe lies twice len beyond the first, on the side
  // of travel as len takes the sign of spd. Without a hit table both probes coincide.
  SetMichinori(&t, mcn + spd + static_cast<s32>(len * 8192.0f));
  const float y1 = MichiPosiY(&t);
  // y grows downward. At height 100 a route at 116 or more one step ahead counts as a ditch, and
  // one below 84 at the farther probe as a wall; anything between is walkable. The ditch is tested
  // first.
  if (objw->posi[1] <= y0 - kBand) return 1;
  if (objw->posi[1] > y1 + kBand) return 2;
  return -1;
}

void Walk10_Aruki_And_MapHit(OBJWORK* objw, ZAKO_WORK5* w) {
  w->michinori += w->wspd;
  SetMichinori(&w->rtw, w->michinori);
  MichiPosi(&w->rtw, objw->posi);
}

void Z_Walk04(OBJWORK* objw) {
  ZAKO_COMMON* w = common(objw);
  if (w == nullptr) return;
  if (set_up(objw, w, tekidata.zako_walk04.get(), TS_ZAKO_WALK04, walk04_start)) return;
  if (objw->bun0 == ZW_HELD) return;
  ZAKO_WALK04* r = row_of<ZAKO_WALK04>(w);
  w->gspd = r->jumphigh < 0 ? -1.0f : 1.0f;
  if (objw->bun0 > 0 && objw->bun0 < 5) Move_Sub04[objw->bun0](objw, w);
  if (w->gmp == nullptr) {
    WalkAndMapHit3(objw, w);
  } else {
    UgRouteMove2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, w->mcn, 0);
    w->mcn += objw->reg3;
    // On a gimmick the pacer takes over its vertical speed, so that alive_tail carries it up and
    // down along with it.
    if (!ug_is_unresolved(w->gmp.get())) objw->spd[1] = w->gmp->spd[1];
  }
  GetMichiVec(&objw->rtw, objw->muki);
  if (UgZHitJob(objw, w, &r->zgene) == -1) return;
  // The switch of a freed slot: the hit job has ended the step for every
  // removal, so this is not met where it stands.
  if (objw->stat0 == 0 && r->pad0 != -1) UgSetSwitchID(r->pad0);
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
  SetRotSpin(objw);
  alive_tail(objw, w);
}

void Z_Walk05(OBJWORK* objw) {
  ZAKO_COMMON* w = common(objw);
  if (w == nullptr) return;
  if (set_up(objw, w, tekidata.zako_walk05.get(), TS_ZAKO_WALK05, walk05_start)) return;
  if (objw->bun0 == ZW_HELD) return;
  ZAKO_WALK05* r = row_of<ZAKO_WALK05>(w);
  w->gspd = r->jumphigh < 0 ? -1.0f : 1.0f;
  if (objw->bun0 > 0 && objw->bun0 < 8) Move_Sub05[objw->bun0](objw, w);
  // The position comes from mcn before this frame's step is added, so a change of reg3 shows on
  // the next frame.
  UgRouteMove2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, w->mcn, 0);
  w->mcn += objw->reg3;
  set_muki(objw, &objw->rtw, w->wspd < 0);
  walk05_face(objw, w);
  if (UgZHitJob(objw, w, &r->zgene) == -1) return;
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
  alive_tail(objw, w);
}

void Z_Walk06(OBJWORK* objw) {
  ZAKO_COMMON* w = common(objw);
  if (w == nullptr) return;
  if (set_up(objw, w, tekidata.zako_walk06.get(), TS_ZAKO_WALK06, walk06_start)) return;
  if (objw->bun0 == ZW_HELD) return;
  ZAKO_WALK06* r = row_of<ZAKO_WALK06>(w);
  if (objw->bun0 > 0 && objw->bun0 < 8) Move_Sub06[objw->bun0](objw, w);
  if (objw->bun0 != ZW6_WAIT && objw->bun0 != ZW6_JUMP) board_dust(objw, &objw->reg5, kW6DustEvery, -2.0f, 1);
  // The last argument is 0 in a jump so that the height stays with hop_fall; with 1 the route
  // would set y and cancel the jump.
  UgRouteMove2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, w->mcn, objw->bun0 == ZW6_JUMP ? 0 : 1);
  w->mcn += objw->reg3;
  w->michinori += objw->reg3;
  GetMichiVec(&objw->rtw, objw->muki);
  // The skid and the turn already ease the rotation toward the way back; turning here as well
  // would pull against them.
  if (objw->bun0 != ZW6_SKID && objw->bun0 != ZW6_TURN) {
    float v[4];
    segment_dir(objw, w->wspd < 0, v);
    turn_toward(objw, v, 16.0f, 16.0f);
  }
  if (UgZHitJob(objw, w, &r->zgene) == -1) return;
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
  // alive_tail is not used because it would also raise the timer, which the charger's states count
  // themselves.
  objw->posi[1] += objw->spd[1];
}

void Z_Walk10(OBJWORK* objw) {
  ZAKO_WORK5* w = work5(objw);
  if (w == nullptr) return;
  if (set_up(objw, w, tekidata.zako_walk10.get(), TS_ZAKO_WALK10, walk10_start)) return;
  if (objw->bun0 == ZW_HELD) return;
  if (objw->bun0 > 0 && objw->bun0 < 7) Move_Sub10[objw->bun0](objw, w);
  // Kept before any turning below, so that walk10_lean measures the whole turn of this frame.
  const float old_y = objw->rot[1];
  const bool riding = objw->bun0 != ZW10_STANDBY;
  if (riding) {
    set_muki(objw, &w->rtw, w->wspd < 0);
    Walk10_Aruki_And_MapHit(objw, w);
    const int s = stage_no();
    board_dust(objw, &objw->reg0, kW10DustEvery, w->tekipic == 28 ? -6.0f : -3.0f, s == 5 ? 1 : s == 14 ? 2 : 0);
  }
  if (w->tekipic == 28) {
    float rot[2];
    rot_of(objw->muki, rot);
    objw->rot[0] = wrap(objw->rot[0] + objw->freg0);
    objw->rot[1] = wrap(objw->rot[1] + UgAngDef(objw->rot[1], rot[1]) / 32.0f);
    objw->rot[2] = 0.0f;
    // While riding, the route step above has placed posi afresh, so the bob is an offset from the
    // route and does not add up.
    objw->posi[1] += objw->freg1;
  }
  if (UgZHitJob(objw, as_common(w), &row10(w)->zgene) == -1) return;
  follow_hero_route(objw);
  UgZWalkSetRot21a(objw, &w->rtw);
  if (riding) walk10_lean(objw, w, old_y);
  // Counts frames since the last lean motion, for the hold test in walk10_lean.
  ++objw->reg1;
  UgZMot(objw, w->tekipic);
  UgZSe(objw, w->tekipic);
}
