/*
 * Moves the hero by wind, whirlwinds and jump stands, and opens doors that follow a switch. The
 * wind slider and the fixed updraft work straight on the hero's records; the others are placed
 * objects that find their row through option and, apart from the updraft zone's single set-up
 * step, run a state machine in bun0. They steer the hero by writing his speed, state and flags, so
 * those values must agree with his own code. A whirlwind throw takes two parts: G_Wnd00 leaves a
 * push in its reg4 and itself in the hero's norigimm, and Hero_TumujiJump_UgSub then spends that
 * push.
 */
#include "stage/gimwind.h"

#include <climits>
#include <cstdio>

#include "effects/environment/cvenv.h"
#include "effects/fire/cvfire.h"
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
#include "system/gamework.h"
#include "system/se.h"
#include "world/gimsys.h"
#include "world/k_math.h"
#include "world/route.h"
#include "world/ugcam.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;

// The wind loop: stage program 26 (bank bit set), note 5, flags 0x0c (no
// distance attenuation, no pan), bend fields 1200 cents (no random bend).
constexpr u64 kWindLoop = 0x4b04b00ca09a05;
constexpr s32 kPadRight = 0x2000, kPadLeft = 0x8000;
constexpr int kDustKind = 2;

// Route speeds on the wind, 20.12 a frame.
constexpr s32 kWindFast = 22528;        // 5.5 units
constexpr s32 kWindCruise = 18772;      // about 4.58
constexpr s32 kWindSlow = 14336;        // 3.5
constexpr s32 kWindBack = 6144;         // 1.5
constexpr s32 kWindFlutter = 3072;      // 0.75
constexpr s32 kWindFlutterFast = 4416;  // about 1.08

// A wind-slider zone: route distances from <= d < to, whole units.
struct SliderZone {
  // INT_MIN or INT_MAX leaves that end of a zone open.
  s32 vision, route, from, to;
};
constexpr SliderZone kSliderZones[] = {
    {0x700, 2, 2226, 5693},
    {0x104, 3, 977, INT_MAX},
    {0x104, 2, INT_MIN, 2224},
};

// The shift turns 20.12 into whole units. The upper end is excluded: on route 2 of area 0x700,
// 2226 is inside and 5693 is outside.
bool in_slider_zone(const _objwork* objw) {
  const s32 d = objw->rtw.mcn >> 12;
  for (const SliderZone& z : kSliderZones) {
    if (GameGbl.vision == z.vision && objw->rtw.rtn == z.route && d >= z.from && d < z.to) return true;
  }
  return false;
}

// The updraft of area 0x203: route, route distance (not read), the zone's
// ends (both included) and the height it lifts the hero toward.
struct WindUp {
  s32 route, mcn, from, to;
  float height;
};
constexpr WindUp wbup0203 = {1, 672, 592, 752, -500.0f};
constexpr s32 kWindUpVision = 0x203;
// y grows downward, so heights are negative above the origin and a negative speed rises.
constexpr float kWindUpDeepest = 500.0f;  // no lift at or below this height
constexpr float kWindUpMaxRise = -8.0f;
constexpr float kWindUpFlutter = 16.0f;
constexpr s16 kAirborne = 2;

// The updraft's speed for a hero at height y lifted toward height: the gap
// with a flutter of period 64 frames, not below kWindUpMaxRise.
float updraft_speed(float height, float y, float* flutter) {
  // The low six bits of the frame count give one sine cycle, folded into -pi to pi for _sin: count
  // 48 is 1.5 pi, folded to -0.5 pi, a flutter of about -1.
  float phase = static_cast<float>(SysGbl.irqc & 63) / 32.0f * kPi;
  if (phase > kPi) phase -= k2Pi;
  *flutter = _sin(phase);
  // Toward -500 from y -490 with no flutter the gap is -10, held to -8. From -505 it is 5, a
  // downward speed that is returned unlimited, because the callers take the result just when it is
  // below the hero's present speed.
  const float v = height - y + kWindUpFlutter * *flutter;
  return v < kWindUpMaxRise ? kWindUpMaxRise : v;
}

void print(int x, int y, const char* fmt, double v) {
  UgPrint(1, static_cast<short>(x), static_cast<short>(y), scr_p[1], const_cast<char*>(fmt), v);
}

}  // namespace

// Sets the hero's route speed while he is in a zone and releases the slide when he is not. The
// slide flag is set at the end, so the first frame inside gives speed 0 and the pad counts from
// the next one.
void pwW_Slider(_objwork* objw, HERO_WORK* herow) {
  if (!in_slider_zone(objw)) {
    herow->gimm_flag &= ~PIR_GIMM_WINDSLIDE;
    // -1 marks that no loop is playing. The loop is stopped here, on leaving the zone, and not
    // when bun0 changes, so it carries on through the other states.
    if (herow->se_id8 != -1) {
      ySeKeyOff(herow->se_id8);
      herow->se_id8 = -1;
    }
    return;
  }
  s32 speed = 0;
  if (herow->gimm_flag & PIR_GIMM_WINDSLIDE) {
    const bool right = (herow->lvl & kPadRight) != 0;
    const bool left = (herow->lvl & kPadLeft) != 0;
    switch (objw->bun0) {
      case 1:
      case 11:
        if (herow->se_id8 == -1) herow->se_id8 = ySeKeyOn(kWindLoop, objw->posi, 0);
        // Dust every fourth frame, 8 units above the hero's position.
        if ((SysGbl.irqc & 3) == 0) {
          FVECTOR at = {objw->posi[0], objw->posi[1] - 8.0f, objw->posi[2], objw->posi[3]};
          FVECTOR up = {0.0f, 1.0f, 0.0f, 0.0f};
          cvSetBoardEffectA(at, up, kDustKind);
        }
        // Right wins when both directions are held.
        speed = right ? kWindFast : left ? kWindSlow : kWindCruise;
        break;
      case 20:
        // Left has no effect in this state.
        speed = right ? kWindFlutterFast : kWindFlutter;
        break;
      default:
        speed = right ? kWindFast : left ? kWindBack : kWindCruise;
        break;
    }
  }
  herow->mispd = speed;
  herow->gimm_flag |= PIR_GIMM_WINDSLIDE;
}

void pwWindsBlowUp(_objwork* objw, HERO_WORK*) {
  if (GameGbl.vision != kWindUpVision) return;
  const s32 d = objw->rtw.mcn >> 12;
  if (objw->rtw.rtn != wbup0203.route || d < wbup0203.from || d > wbup0203.to) return;
  if (!(objw->posi[1] < kWindUpDeepest)) return;
  float flutter = 0.0f;
  const float v = updraft_speed(wbup0203.height, objw->posi[1], &flutter);
  // Taken just when it is more upward than the present speed, so a hero already rising faster is
  // not slowed and his state is left alone.
  if (v < objw->spd[1]) {
    objw->spd[1] = v;
    objw->bun0 = kAirborne;
  }
  if (fontDispID != 0) {
    print(1, 20, "ObjSpd = %f", objw->spd[1]);
    print(1, 21, "Spd = %f", v);
    print(1, 22, "Winds Blow Up %f", 4.0f * flutter);
  }
}

// ---- The whirlwind, the updraft zone, the jump stand and the door.

const WHR_WRK WhrWrk[WHR_ROWS] = {
    {-0.0380859375f, -32768, 2.3561940f, 0}, {-5.85f, -65536, kPi / 2.0f, 2048},
    {-14.625f, -32768, kPi / 4.0f, 512},     {-14.625f, 0, 0.0f, 0},
    {-14.625f, 32768, kPi / 4.0f, -512},     {-5.85f, 65536, kPi / 2.0f, -2048},
    {-0.0380859375f, 32768, 2.3561940f, 0},
};

HITTBL2 jmphittbl = {13.0f, -5.0f, 28.0f, 0.0f};
HITTBL2 norihit2 = {16.0f, -38.0f, 12.0f, 0.0f};

namespace {

constexpr s32 kHeroThrown = 0x80;  // the hero's reg0 while a whirlwind throws it
constexpr s32 kSpHighJump = 0x10, kSpBounce = 0x4, kSp2Fluttered = 0x1;
constexpr u32 kGimmBounced = 0x100;
constexpr int kSeWind = 16, kSeWindPull = 17, kSeStand = 16;
constexpr int kStandPitch = -600;
constexpr float kSmokeAbove = 50.0f, kSmokeSize = 0.6f;
constexpr float kAimX = 606.0f, kAimZ = -1757.0f, kAimFrames = 1080.0f, kAimShare = 0.25f;
constexpr int kStandLight = 0x80, kStandLightDark = 0x83;

GIMM_COMMON* work_of(OBJWORK* objw) { return static_cast<GIMM_COMMON*>(objw->Work.get()); }
HERO_WORK* hero_work(OBJWORK* hero) { return hero ? static_cast<HERO_WORK*>(hero->Work.get()) : nullptr; }

// Row `option` of sub-table k, or null past the area's records.
template <class R>
R* row_of(OBJWORK* objw, EEPtr<R> table, TekiSection k) {
  if (!table || objw->option < 0) return nullptr;
  // The row limit can be checked just while the area's data buffer is set; otherwise the option is
  // taken as it is. On null the objects skip the frame.
  if (ZAKODataBuffp != nullptr && objw->option >= UgTekiRows(k, sizeof(R))) return nullptr;
  return &table[objw->option];
}

void request(GIMM_COMMON* w, u32 mot) { w->motno = static_cast<s32>(mot); }

void wnd_setup(OBJWORK* objw, GIMM_COMMON* w, const GIMM_WND00* r) {
  UgSetPosition(objw);
  UgModelSetT(objw, WND_MODEL, UgDrawGeneralT, UgDrawGeneralMirT);
  request(w, WND_MOT_IDLE);
  const int row = UgWhrRow(r->type);
  const WHR_WRK& t = WhrWrk[row];
  // The row is kept as a float here because Hero_TumujiJump_UgSub reads it back to find the fade
  // step.
  objw->freg0 = static_cast<float>(row);
  objw->freg1 = t.jspd;
  // reg2 keeps the starting push for good; wnd_throw copies it to reg4, which is used up during
  // the flight.
  objw->reg2 = t.sspd;
  objw->reg0 = 0;
  w->flag2 = -1;
  if (objw->rtw.rtp) GetMichiVec(&objw->rtw, objw->muki);
  // Rows 0 to 2 face back along the route, to match the negative pushes they carry.
  if (row <= 2)
    for (int k = 0; k < 3; ++k) objw->muki[k] = -objw->muki[k];
  GetMichiRotXY(objw->muki, objw->rot);
  // Must follow GetMichiRotXY, whose x angle is replaced by the row's own tilt.
  objw->rot[0] = UgAngWrap(t.rad);
  cvSetTsumujiA(objw);
  objw->bun0 = WND_IDLE;
}

// Waits for a hero with life left to touch the whirlwind, then remembers him and starts the pull.
void wnd_idle(OBJWORK* objw, GIMM_COMMON* w) {
  if (GameGbl.pirLife[0] == 0) return;
  OBJWORK* hero = UgChkPirHit(objw, UgZakoDefHITTBL2(WND_MODEL));
  HERO_WORK* h = hero_work(hero);
  if (h == nullptr) return;
  // The hero is kept as a raw 32-bit address in an integer register; wnd_hero turns it back, and 0
  // means nobody.
  objw->reg1 = static_cast<s32>(EEPtr<OBJWORK>(hero).raw());
  objw->reg0 = 0;
  request(w, WND_MOT_PULL);
  ugCwork.Directflag = 0;
  h->norigimm = objw;
  // A hero already thrown by a whirlwind is thrown again at once.
  objw->bun0 = hero->bun0 == WND_HERO_ACTION ? WND_THROW : WND_PULL;
  UgSeOnReq(objw, kSeWind);
  UgSeOnReq(objw, kSeWindPull);
  UgDebPrintf("wnd snd rq\n");
}

OBJWORK* wnd_hero(OBJWORK* objw) { return objw->reg1 ? ee_ptr<OBJWORK>(static_cast<u32>(objw->reg1)) : nullptr; }

// reg0 is the share of the remaining gap closed this frame, out of 4096. It grows by WND_PULL_STEP
// a frame, so the hero starts slowly and arrives at the centre as the throw begins.
void wnd_pull(OBJWORK* objw) {
  OBJWORK* hero = wnd_hero(objw);
  if (hero == nullptr) return;
  // Cancels vertical speed so that a fall does not work against the pull.
  hero->spd[1] = 0.0f;
  UgSetPirRoute(objw);
  UgPullPirAlong(hero, GetMichinori(&objw->rtw) >> 12, objw->reg0);
  // Larger y is lower, so a hero below the whirlwind is raised while one above it is not brought
  // down.
  if (hero->posi[1] > objw->posi[1])
    hero->posi[1] += (objw->posi[1] - hero->posi[1]) * static_cast<float>(objw->reg0) / 4096.0f;
  objw->reg0 += WND_PULL_STEP;
  if (objw->reg0 >= 4096) objw->bun0 = WND_THROW;
}

void wnd_throw(OBJWORK* objw, GIMM_COMMON* w) {
  OBJWORK* hero = wnd_hero(objw);
  HERO_WORK* h = hero_work(hero);
  if (h != nullptr) {
    hero->spd[1] = objw->freg1;
    // Refills the push from reg2, since the previous throw may have run it down.
    objw->reg4 = objw->reg2;
    h->norigimm = objw;
    hero->reg0 |= kHeroThrown;
    h->spflag |= kSpHighJump;
    h->spflag2 &= ~kSp2Fluttered;
    h->sjump_flag = WND_NO_FLOOR;
    hero->bun0 = WND_HERO_ACTION;
  }
  // Reached without a hero too, so the whirlwind still plays its throw and settles.
  request(w, WND_MOT_THROW);
  objw->reg0 = 0;
  objw->bun0 = WND_SETTLE;
}

// reg0, zeroed by the throw, now counts frames. The hero keeps his thrown flag until the count is
// full; then the whirlwind can catch him again.
void wnd_settle(OBJWORK* objw, GIMM_COMMON* w) {
  if (++objw->reg0 < WND_SETTLE_FRAMES) return;
  UgSeOffReq(objw, kSeWind);
  if (OBJWORK* hero = wnd_hero(objw)) hero->reg0 &= ~kHeroThrown;
  request(w, WND_MOT_IDLE);
  objw->reg0 = 0;
  objw->bun0 = WND_IDLE;
}

// The whirlwind the hero's action 41 follows: its norigimm while that is
// still a live whirlwind (its slot may have been freed and reused since).
OBJWORK* thrower(HERO_WORK* herow) {
  OBJWORK* w = herow->norigimm.get();
  // In a reused slot freg0 and reg4 could hold something else, so a failed check returns null and
  // the hero gets no push.
  if (w == nullptr || w->stat0 != 3 || w->stat1 != 0x2001 || !w->Work) return nullptr;
  return w;
}

// Jump stand: the model of its type (the slide modes have their own).
int stand_model(int type, const OBJWORK* hero) {
  const bool slide = hero && (hero->bun1 == 2 || hero->bun1 == 3);
  switch (type) {
    case 0:
      return 65;
    case 1:
      return slide ? 85 : 71;
    case 2:
      return slide ? 84 : 70;
    default:
      return 70;
  }
}

ITEM_WORK3* stand_work(OBJWORK* objw) { return static_cast<ITEM_WORK3*>(objw->Work.get()); }

// No draw callbacks and a state that does nothing.
void make_inert(OBJWORK* objw, s16 state) {
  objw->Draw = nullptr;
  objw->DrMir = nullptr;
  objw->bun0 = state;
}

void stand_setup(OBJWORK* objw, GIMM_COMMON* w, const ITEM_JUMP00* r) {
  UgModelSetT(objw, stand_model(r->type, UgGetPirPtr()), UgDrawGeneralT, UgDrawGeneralMirT);
  if (ug_holder(objw) == nullptr) {
    make_inert(objw, JMP_INERT);
    return;
  }
  OBJWORK* gmp = w->gmp.get();
  // A parent that is not resolved is treated as none, and the stand is then placed without one.
  if (ug_is_unresolved(gmp)) gmp = nullptr;
  UgRoute2World2(gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 1);
  stand_work(objw)->ashiba = norihit2;
  w->timer = 0;
  objw->reg1 = objw->reg2 = 0;
  objw->bun0 = JMP_TAIKI;
  const bool dark = GameGbl.vision == 0x503 || GameGbl.vision == 0x504;
  const int light = dark ? kStandLightDark : kStandLight;
  UgSetLight(objw, light, light, objw->reg6, objw->reg7, objw->posi[1], 0);
  // An enemy-route stand gets a quarter turn from the route's heading, others a half turn.
  const float turn = (objw->reg6 & UG_ROUTE_ENEMY) ? kPi / 2.0f : kPi;
  objw->rot[1] = UgAngWrap(UgRouteYaw(objw) + turn);
}

void JumpDai_Taiki(OBJWORK* objw, GIMM_COMMON* w, const ITEM_JUMP00*) {
  // reg1 runs down by one every fourth frame and stops at 0.
  if ((w->timer & 3) == 0 && objw->reg1 > 0) --objw->reg1;
  if (GameGbl.pirLife[0] == 0) return;
  // The hit test is skipped when reg2 already reports contact.
  if (objw->reg2 == 0 && UgZakoPWHitCheck4(objw, &jmphittbl) != 0) objw->reg2 = 1;
  if (objw->reg2 == 0) return;
  objw->bun0 = JMP_NORI;
  w->timer = 0;
  request(w, UG_MOT_REQ | UG_MOT_JUMP);
}

// The stand goes back to waiting at once; the throw is complete as soon as the hero's speed is
// set.
void stand_throw(OBJWORK* objw, GIMM_COMMON* w, OBJWORK* hero, float spd) {
  hero->spd[1] = spd + JMP_LIFT;
  hero->bun0 = kAirborne;
  objw->bun0 = JMP_TAIKI;
  request(w, UG_MOT_REQ | UG_MOT_STAND);
}

// Acts on the hero by the row's type, then either releases him or holds him on the stand's top.
void JumpDai_Nori(OBJWORK* objw, GIMM_COMMON* w, const ITEM_JUMP00* r) {
  OBJWORK* hero = UgGetPirPtr();
  HERO_WORK* h = hero_work(hero);
  if (h == nullptr) return;
  h->spflag |= kSpBounce;
  h->spflag2 &= ~kSp2Fluttered;
  switch (r->type) {
    case 0:
      hero->reg7 = 0;
      request(w, UG_MOT_REQ | UG_MOT_WALK);
      break;
    case 1:
    case 2: {
      stand_throw(objw, w, hero, r->spd);
      if (r->type == 1) {
        hero->reg7 = 0;
        UgSeOnReq(objw, kSeStand);
        FVECTOR at = {objw->posi[0], objw->posi[1] - kSmokeAbove, objw->posi[2], 1.0f};
        cvSetSmokeF(at, kSmokeSize);
      } else {
        hero->reg7 = 3;
        ugCwork.DirectCam = 1;
        UgSePitReq(objw, kSeStand, kStandPitch);
        h->yuka_hit = 0;
        h->gimm_flag |= kGimmBounced;
      }
      break;
    }
    default:
      stand_throw(objw, w, hero, r->spd);
      // A quarter of the speed that would cover the distance to the aim point in 1080 frames: from
      // x 66 that is 540 / 1080 * 0.25, or 0.125 a frame.
      hero->spd[0] = (kAimX - hero->posi[0]) / kAimFrames * kAimShare;
      hero->spd[2] = (kAimZ - hero->posi[2]) / kAimFrames * kAimShare;
      hero->reg7 = 1;
      h->michispd = 0;
      h->timer = 1;
      break;
  }
  // Comes after the switch, so on this frame the hop speed replaces a throw speed set above.
  if (w->timer == JMP_HOP_AT) {
    hero->spd[1] = JMP_HOP_SPEED;
    hero->bun0 = kAirborne;
  }
  // No contact is reported, so the stand lets go. The return matters: the line at the end would
  // put the hero back on its top.
  if (objw->reg2 == 0) {
    objw->reg1 = JMP_RELEASE_COUNT;
    w->timer = JMP_RELEASE_TIMER;
    objw->bun0 = JMP_TAIKI;
    request(w, UG_MOT_REQ | UG_MOT_STAND);
    return;
  }
  const HITTBL2& top = stand_work(objw)->ashiba;
  // The cast drops the fraction of the top's offset before the stand's own y is added.
  hero->posi[1] = static_cast<float>(static_cast<int>(top.yoff - top.ysize)) + objw->posi[1] + 5.0f;
}

typedef void (*STANDSUB)(OBJWORK*, GIMM_COMMON*, const ITEM_JUMP00*);
// Indexed by bun0, so the order must match the JMP_ states. Entry 0 is set-up, which is not
// dispatched through this table.
constexpr STANDSUB Move_Sub[] = {nullptr, JumpDai_Taiki, JumpDai_Nori};

// The door's hit map: at posi, or dropped out of reach while it opens.
void door_matrix(OBJWORK* objw, GIMM_COMMON* w) {
  // Closed, the matrix is an identity moved to posi. Open, a zero scale shrinks the hit map to a
  // point and DOOR_DROP is added to its y.
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr) return;
  const u32 mot = static_cast<u32>(UgGetMotStat(reinterpret_cast<ZAKO_WORK*>(w)));
  const bool open = mot == DOOR_MOT_OPENING || mot == DOOR_MOT_OPEN;
  const float s = open ? 0.0f : 1.0f;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g->hpo_mat[r][c] = r == c && r < 3 ? s : 0.0f;
  g->hpo_mat[3][0] = objw->posi[0];
  g->hpo_mat[3][1] = objw->posi[1] + (open ? DOOR_DROP : 0.0f);
  g->hpo_mat[3][2] = objw->posi[2];
  g->hpo_mat[3][3] = 1.0f;
}

}  // namespace

// Moves the hero k/4096 of the way to target in whole route units: from 100 toward 140 with k 1024
// he lands on 110. The product is 64-bit so it cannot overflow. Division truncates, so a gap of 3
// at that k does not move him, while k 4096 lands exactly. His y is left to the caller.
void UgPullPirAlong(OBJWORK* hero, s32 target, s32 k) {
  const s32 p = GetMichinori(&hero->rtw) >> 12;
  const s32 to = p + static_cast<s32>(static_cast<s64>(target - p) * k / 4096);
  SetMichinori(&hero->rtw, ug_fx12(to));
  hero->rtw.mcn = ug_fx12(to);
  MichiPosiXZ(&hero->rtw, hero->posi);
}

// Clamps the type into the table, so -1 gives row 0 and a type past the end gives the last row.
int UgWhrRow(int type) { return type < 0 ? 0 : type >= WHR_ROWS ? WHR_ROWS - 1 : type; }

// Adds the whirlwind's push to the hero's route speed and fades it by the row's pad at each call.
// Row 1 starts at -65536, 16 units a frame, and reaches 0 after 32 calls of 2048. Rows 0 and 6
// have pad 0, so their push stays constant.
void Hero_TumujiJump_UgSub(_objwork*, HERO_WORK* herow) {
  OBJWORK* w = thrower(herow);
  if (w == nullptr) return;
  const WHR_WRK& t = WhrWrk[UgWhrRow(static_cast<int>(w->freg0))];
  herow->miexspd = 0;
  if (w->reg4 == 0) return;
  w->reg4 += t.pad;
  // A push that passes zero is stopped there; otherwise it would grow in the opposite direction.
  if ((t.pad > 0 && w->reg4 > 0) || (t.pad < 0 && w->reg4 < 0)) {
    w->reg4 = 0;
    return;
  }
  herow->mispd += w->reg4;
}

void G_Wnd00(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  const GIMM_WND00* r = row_of(objw, tekidata.gimm_wnd00, TS_GIMM_WND00);
  if (r == nullptr) return;
  w->movetbl = const_cast<GIMM_WND00*>(r);
  switch (objw->bun0) {
    case WND_SETUP:
      wnd_setup(objw, w, r);
      break;
    case WND_IDLE:
      wnd_idle(objw, w);
      // The pull starts in the frame of the catch; a throw chosen by wnd_idle waits for the next
      // frame.
      if (objw->bun0 == WND_PULL) wnd_pull(objw);
      break;
    case WND_PULL:
      wnd_pull(objw);
      break;
    case WND_THROW:
      wnd_throw(objw, w);
      break;
    case WND_SETTLE:
      wnd_settle(objw, w);
      break;
    default:
      break;
  }
  // Distance removes a whirlwind just in set-up or idle, so it cannot vanish while it holds or
  // throws the hero. Its effect is deleted first, while the object still exists.
  if (objw->bun0 <= WND_IDLE &&
      (UgPirDistCheckXZ(objw->posi, w->xzdis) == -1 || UgPirDistCheckY(objw->posi, w->ydis) == -1)) {
    cvDeleteTsumujiA(objw);
    UgFreeOBJWORK(objw);
    return;
  }
  UgPoseZako1(objw, UgZakoPoseCheck(r->zgene.bake, r->zgene.nbake, objw, reinterpret_cast<ZAKO_WORK*>(w)));
  // Posing can end the object; stat0 is then 0 and its sound and motion must not be touched.
  if (objw->stat0 == 0) return;
  UgZSe(objw, WND_MODEL);
  UgZMot(objw, WND_MODEL);
}

// Applies the lift without testing the zone, which is the caller's part.
void UgGupWndSub(OBJWORK* hero, float height) {
  float flutter = 0.0f;
  const float v = updraft_speed(height, hero->posi[1], &flutter);
  if (v < hero->spd[1]) {
    hero->spd[1] = v;
    hero->bun0 = kAirborne;
  }
}

// On its first frame creates the wind effect; on each frame it lifts a hero who is on its route
// between tg0 and tg1, both included.
void G_Wnd10(OBJWORK* objw) {
  const GIMM_WND10* r = row_of(objw, tekidata.gimm_wnd10, TS_GIMM_WND10);
  if (r == nullptr) return;
  if (objw->bun0 == 0) {
    // A scratch route record, so finding the two ends does not disturb the object's own.
    RT_WRK at{};
    FVECTOR p0 = {0.0f, objw->posi[1], 0.0f, 1.0f}, p1 = {0.0f, objw->posi[1], 0.0f, 1.0f};
    UgRoute2World2(nullptr, &at, p0, objw->reg6, ug_fx12(r->tg0), 0);
    UgRoute2World2(nullptr, &at, p1, objw->reg6, ug_fx12(r->tg1), 0);
    UgSetPosition(objw);
    // The effect is centred between the ends, as long as their distance and as tall as the rise
    // from the object's y to the row's height: y 0 and height -500 give 500.
    FVECTOR mid = {(p0[0] + p1[0]) / 2.0f, objw->posi[1], (p0[2] + p1[2]) / 2.0f, 1.0f};
    cvSetKazeA(mid, UgGetDistanceXZ(p0, p1), objw->posi[1] - r->height);
    objw->bun0 = 1;
  }
  OBJWORK* hero = UgGetPirPtr();
  if (hero == nullptr || hero->rtw.rtn != objw->reg6) return;
  const s32 p = GetMichinori(&hero->rtw) >> 12;
  if (p >= r->tg0 && p <= r->tg1) UgGupWndSub(hero, r->height);
}

void IT_Jumpdai(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  const ITEM_JUMP00* r = row_of(objw, tekidata.item_jump00, TS_ITEM_JUMP00);
  if (r == nullptr) return;
  w->movetbl = const_cast<ITEM_JUMP00*>(r);
  // Set-up goes straight on, so a new stand is already waiting for the hero in the same frame.
  if (objw->bun0 == JMP_SETUP) stand_setup(objw, w, r);
  if (objw->bun0 == JMP_INERT) return;
  if (objw->bun0 == JMP_TAIKI || objw->bun0 == JMP_NORI) Move_Sub[objw->bun0](objw, w, r);
  if (OBJWORK* gmp = w->gmp.get(); gmp != nullptr && !ug_is_unresolved(gmp)) WalkAndMapHit4(objw);
  if (UgDisappearChk(objw) == -1) {
    if (objw->stat0 != 0) UgKillObj(objw, nullptr);
    return;
  }
  UgPoseZako1(objw, UgZakoPoseCheck(r->zgene.bake, r->zgene.nbake, objw, reinterpret_cast<ZAKO_WORK*>(w)));
  if (objw->stat0 == 0) return;
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
  // Cleared after the state has read it, so contact has to be reported anew for each frame.
  objw->reg2 = 0;
  ++w->timer;
}

// Carries a stand along with its parent: the place comes from the parent's route, then the
// parent's vertical speed is copied and added to y.
void WalkAndMapHit4(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  OBJWORK* gmp = w ? w->gmp.get() : nullptr;
  if (gmp == nullptr || ug_is_unresolved(gmp)) return;
  UgRouteMove2(gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0, 0);
  objw->spd[1] = gmp->spd[1];
  objw->posi[1] += objw->spd[1];
}

void G_Door00(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  const GIMM_DOOR00* r = row_of(objw, tekidata.gimm_door00, TS_GIMM_DOOR00);
  if (r == nullptr) return;
  auto* zw = reinterpret_cast<ZAKO_WORK*>(w);
  if (objw->bun0 == DOOR_SETUP) {
    OBJWORK* gmp = w->gmp.get();
    if (ug_is_unresolved(gmp)) gmp = nullptr;
    UgRoute2World2(gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
    w->flag2 = 0;
    UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
    UgDebPrintf("%f %f %f\n", static_cast<double>(objw->posi[0]), static_cast<double>(objw->posi[1]),
                static_cast<double>(objw->posi[2]));
    UgPolHitInit(objw);
    // Without a model or a hit map the door stays inert, since the active state needs both.
    if (ug_holder(objw) == nullptr || GimWorkOf(objw) == nullptr)
      make_inert(objw, DOOR_INERT);
    else
      objw->bun0 = DOOR_ACTIVE;
    // With this flag set at set-up, the door starts fully open, without the opening motion or its
    // sound.
    if (objw->bun0 == DOOR_ACTIVE && UggetSwitchFlag2(r->swid)) UgSetMotStat(zw, DOOR_MOT_OPEN);
  }
  if (objw->bun0 != DOOR_ACTIVE) return;
  if (UggetSwitchFlag(r->swid)) {
    const u32 mot = static_cast<u32>(UgGetMotStat(zw));
    // Once opening (or found open) it stays so.
    if (mot != DOOR_MOT_OPENING && mot != DOOR_MOT_OPEN) {
      UgSeOnReq(objw, kSeStand);
      UgSetMotStat(zw, DOOR_MOT_OPENING);
    }
  }
  UgZMot(objw, w->tekipic);
  UgZSe(objw, w->tekipic);
  // Follows the motion update, because the motion state decides whether the hit map blocks the
  // way.
  door_matrix(objw, w);
}
