#include "world/herosub.h"

#include "system/gamework.h"
#include "system/se.h"
#include "world/gim_route.h"
#include "world/route.h"

namespace {

constexpr u64 kSeBoostedJump = 0x4B04B00CA20104;  // main bank program 1, note 4

constexpr s32 kAirSpeed = 0x1000;  // flutter and super jump along the route
constexpr s32 kWindAtRest = 8;     // the wind bullet's hitram when it may fire again
constexpr float kRisingMark = -1.75f;
constexpr int kLandingTime = 24;
constexpr int kThrowTime = 16;
constexpr int kDoorStopTime = 150;
constexpr u32 kDoorTimer = 130;
constexpr s32 kKnockStep = 0x200;
constexpr s32 kKnockEnd = 0x600;

bool holding(const _objwork* objw) { return (objw->reg0 & PIR_R0_HOLD) != 0; }

// With no wind bullet there is nothing out to wait for.
bool wind_at_rest() {
  const _objwork* kazd = GameGbl.kazd;
  return kazd == nullptr || kazd->hitram == kWindAtRest;
}

s32 signed_speed(s32 v, s32 size) { return v > 0 ? size : v < 0 ? -size : v; }

}  // namespace

void Hero_Taiki_Sub(_objwork* objw, HERO_WORK*) { objw->bun0 = holding(objw) ? 13 : 11; }

void Hero_Run_Sub(_objwork* objw, HERO_WORK* herow) {
  if (holding(objw)) objw->bun0 = 16;
  if (static_cast<u16>(objw->bun0) != (herow->bun_buf & 0xffff)) herow->timer = 0;
}

void Hero_Jump_Sub2(_objwork*, HERO_WORK*) {}

void Hero_Chaku_Sub(_objwork* objw, HERO_WORK* herow) {
  if (herow->count >= kLandingTime) objw->bun0 = 11;
}

// While the bullet is out the pad asks for nothing, so the hero stands.
void Hero_Shot_Sub(_objwork* objw, HERO_WORK* herow) {
  if (!wind_at_rest()) {
    herow->michispd = 0;
    return;
  }
  objw->bun0 = herow->michispd == 0 ? 11 : 1;
}

void Hero_Shot2_Sub(_objwork* objw, HERO_WORK*) {
  if (wind_at_rest()) objw->bun0 = 2;
}

void Hero_TShot_Sub(_objwork* objw, HERO_WORK* herow) {
  if (herow->count >= kThrowTime) objw->bun0 = 11;
}

void Hero_TShot2_Sub(_objwork* objw, HERO_WORK* herow) {
  if (herow->count >= kThrowTime) objw->bun0 = 2;
}

void Hero_TShot3_Sub(_objwork* objw, HERO_WORK* herow) {
  if (herow->count >= kThrowTime) objw->bun0 = 1;
}

// Pushed along the route every frame until the fall has come back below
// the height where the damage began.
void Hero_Yarare_Sub(_objwork* objw, HERO_WORK* herow) {
  herow->Muki = 0;
  herow->spflag2 &= ~PIR_SP2_FLUTTERED;
  if (objw->spd[1] > herow->jumpspd_limit) objw->spd[1] = herow->jumpspd_limit;
  herow->mispd += objw->reg3;
  if (!(objw->spd[1] > 0.0f)) return;
  herow->spflag2 &= ~0x4;
  if (objw->posi[1] > herow->yarare_yposi) {
    if (herow->tenmetu == 0) herow->da_muteki = 0;
    objw->bun0 = 2;
  }
}

void Hero_Fuwafuwa_Sub(_objwork* objw, HERO_WORK* herow) {
  if (holding(objw)) return;
  objw->bun0 = 2;
  herow->spflag &= ~PIR_SP_FLOAT;
}

void Hero_SJump_Sub(_objwork* objw, HERO_WORK* herow) {
  const bool upside_down = (herow->gimm_flag & PIR_GIMM_REVERSE) != 0;
  _objwork* const held = herow->mochifuku;
  herow->mispd = signed_speed(herow->mispd, kAirSpeed);
  herow->sjump_yspd += PIR_GRAVITY;
  // A boost holds the peak, moving hero and enemy by a share that shrinks
  // with the time since the jump began.
  if (herow->sjump_yspd > 0.0f && (herow->gimm_flag & PIR_GIMM_BOOST) && herow->timer < 35) {
    herow->sjump_yspd = 0.0f;
    const int k = 40 - static_cast<int>(herow->timer);
    const float w = static_cast<float>(k * k) / 400.0f;
    herow->sjump_flag += upside_down ? -w : w;
    if (held) held->posi[1] += upside_down ? -w : w;
  }
  herow->sjump_flag += upside_down ? -herow->sjump_yspd : herow->sjump_yspd;
  objw->posi[1] = herow->sjump_flag;
  objw->spd[1] = -1.0f;  // airborne
  if (!(herow->sjump_yspd > 0.0f) && !(objw->reg0 & PIR_R0_SJ_END)) return;

  if (held) held->reg2 |= 0x10;  // let go
  objw->reg0 &= ~PIR_R0_HOLD;
  herow->spflag |= PIR_SP_HIGHJUMP;
  herow->spflag2 &= ~PIR_SP2_FLUTTERED;
  herow->sjump_flag = PIR_SJUMP_PARKED;
  if (herow->gimm_flag & PIR_GIMM_BOOST) {
    objw->spd[1] = PIR_BOOST_SPEED;
    herow->gimm_flag = (herow->gimm_flag & ~PIR_GIMM_BOOST) | PIR_GIMM_BOOSTED;
    ySeKeyOn(kSeBoostedJump, objw->posi, 0);
  } else {
    objw->spd[1] = PIR_JUMP_SPEED;
  }
  objw->bun0 = 2;
}

void Hero_Jump_Sub(_objwork* objw, HERO_WORK* herow) {
  objw->spd[1] += PIR_GRAVITY;
  if (objw->spd[1] > herow->jumpspd_limit) objw->spd[1] = herow->jumpspd_limit;
  if (objw->bun0 == 20 || objw->bun0 == 21) {
    Hero_Todomari_Sub(objw, herow);
    return;
  }
  if (objw->spd[1] >= kRisingMark) herow->spflag &= ~PIR_SP_HIGHJUMP;
}

// The flutter: held jump first nearly cancels gravity, then lifts; the side
// slide has its own lifts and times.
void Hero_Todomari_Sub(_objwork* objw, HERO_WORK* herow) {
  const bool side = objw->bun1 == 2;
  const float early = side ? 0.4876408f : 0.5176408f;
  const float late = side ? 0.8360887f : 0.7060887f;
  const int early_end = side ? 20 : 30;
  const int late_end = side ? 35 : 50;
  HeroFlutterLift(objw, herow, early, late, early_end, late_end);
  if (herow->michispd != 0) herow->michispd = herow->mispd_buf = signed_speed(herow->michispd, kAirSpeed);
}

void HeroFlutterLift(_objwork* objw, HERO_WORK* herow, float early, float late, int early_end, int late_end) {
  objw->bun0 = holding(objw) ? 15 : 20;
  if ((herow->lvl & PIR_KEY_JUMP) && herow->count < late_end) {
    objw->spd[1] -= herow->count < early_end ? early : late;
  } else if (objw->bun0 != 15) {
    objw->bun0 = 2;
  }
}

void Hero_Hajikare_Sub(_objwork* objw, HERO_WORK* herow) {
  herow->Muki = 0;
  herow->michispd += objw->reg3;
  if (objw->reg3 >= -kKnockEnd && objw->reg3 <= kKnockEnd) {
    objw->bun0 = 11;
    herow->timer = kDoorTimer;
    objw->reg3 = 0;
    herow->da_muteki = 0;
  }
  if (objw->reg3 > 0)
    objw->reg3 -= kKnockStep;
  else if (objw->reg3 < 0)
    objw->reg3 += kKnockStep;
}

void Hero_DoorJump_Sub(_objwork* objw, HERO_WORK* herow) {
  herow->Muki = 0;
  if (objw->spd[1] > herow->jumpspd_limit) objw->spd[1] = herow->jumpspd_limit;
  herow->michispd += objw->reg3;
}

void Hero_DoorStop_Sub(_objwork* objw, HERO_WORK* herow) {
  herow->timer = kDoorTimer;
  if (herow->count >= kDoorStopTime) objw->bun0 = 11;
}

void Hero_GateInWalk_Sub(_objwork*, HERO_WORK*) {}
void Hero_GateOutWalk_Sub(_objwork*, HERO_WORK*) {}
void Hero_FireSi_Sub(_objwork*, HERO_WORK*) {}

// Onto a gimmick's route the hero moves all the same, but the foot check is
// told 0 then.
int HeroRootChangeSub(_objwork* objw, float* hitposi, int yflag) {
  auto* herow = static_cast<HERO_WORK*>(objw->Work.get());
  if (yflag == 3) {
    if (_objwork* gim = rvObjRouteBunki(objw)) {
      objw->reg0 |= PIR_R0_GIMROUTE;
      if (herow) herow->okuyuka = gim;
    }
    return 0;
  }
  if (yflag != 2) return 0;
  const int found = MichiBunki(&objw->rtw, hitposi);
  if (found >= 0) {
    objw->reg0 &= ~PIR_R0_GIMROUTE;
    if (herow) herow->okuyuka = nullptr;
    objw->rtw.rtp = GetMichiAdrs(found);
    objw->rtw.mcn = GetMichinori(&objw->rtw);
    objw->reg1 = objw->reg2 = 0;
    return 1;
  }
  if (GetMichiNo(objw->rtw.rtp) < 0) {
    objw->reg1 = objw->reg2;
    return 0;
  }
  objw->reg1 = objw->reg2 = 0;
  return 0;
}
