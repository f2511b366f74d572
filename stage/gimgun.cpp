/*
 * Runs a cannon that takes the hero in, fires him along an arc worked out beforehand and lands him
 * at a fixed point or on a route. G_Gun00 calls the state in bun0 through Move_Sub, then poses the
 * model and turns the barrel. Gun_Standby stores the hero in Pers.a and calls Gun_Prespd, which
 * leaves the launch speed in spd and the gravity in spd[3] for Gun_Launch and Gun_Reaction. reg4
 * counts the frames of a state, and runs on from the flight into the glide that ends a route
 * landing.
 */
#include "stage/gimgun.h"

#include <cmath>

#include "effects/environment/cvenv.h"
#include "effects/fire/cvfire.h"
#include "render/packet.h"
#include "stage/ugdraw.h"
#include "stage/ugentry.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugout.h"
#include "stage/ugse.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzmot.h"
#include "system/gamework.h"
#include "world/objpir0.h"
#include "world/route.h"
#include "world/ugcam.h"

namespace {

constexpr u32 kNobody = 0xffffffffu;  // Pers while the cannon is empty
constexpr u32 kHeld = 0x1, kShrink = 0x10, kGrow = 0x20;
constexpr int kSlideMode = 3;  // the hero mode that keeps its own heading
constexpr int kBobFrames = 120;
constexpr int kFireAt = 30;
constexpr int kLandingSoon = 15;
constexpr int kCamLead = 38;
constexpr s32 kCamReleased = 4096;
constexpr float kBlastAhead = 100.0f;
constexpr int kSeEnterLarge = 17, kSeFire = 19, kSeLaunchLarge = 16, kSeLaunch = 18;
constexpr s16 kCamTypeFirst = 0x3000, kCamTypeLast = 0x3002;

GIMM_COMMON* work_of(OBJWORK* objw) { return static_cast<GIMM_COMMON*>(objw->Work.get()); }

GIMM_GUN00* row_of(OBJWORK* objw) {
  if (!tekidata.gimm_gun00 || objw->option < 0) return nullptr;
  if (ZAKODataBuffp != nullptr && objw->option >= UgTekiRows(TS_GIMM_GUN00, sizeof(GIMM_GUN00))) return nullptr;
  return &tekidata.gimm_gun00[objw->option];
}

OBJWORK* inside(OBJWORK* objw) { return objw->Pers.a == kNobody ? nullptr : ee_ptr<OBJWORK>(objw->Pers.a); }
HERO_WORK* hero_work(OBJWORK* hero) { return hero ? static_cast<HERO_WORK*>(hero->Work.get()) : nullptr; }
bool large(GIMM_COMMON* w) { return w->tekipic == GUN_LARGE; }
bool sliding(const OBJWORK* hero) { return hero && hero->bun1 == kSlideMode; }
// A row with a route still gives a point landing to a hero in kSlideMode. Flight time, target and
// landing all ask this, so the arc and its end agree.
bool routed(const GIMM_GUN00* r, const OBJWORK* hero) { return r->rootno != -1 && !sliding(hero); }

void set_state(OBJWORK* objw, s16 state) {
  objw->bun0 = state;
  objw->reg4 = 0;
}

// The enemy the hero carries is let go.
void let_go(HERO_WORK* h) {
  if (h && h->mochifuku) h->mochifuku->hitram |= 0x1;
}

// The hero's release at the end of a use.
void release(OBJWORK* objw, OBJWORK* hero) {
  // The shot is over, so G_Gun00 may remove the cannon again.
  objw->reg3 = 0;
  if (hero == nullptr) return;
  hero->spd[0] = hero->spd[1] = hero->spd[2] = 0.0f;
  if (HERO_WORK* h = hero_work(hero)) {
    h->norigimm = nullptr;
    h->gimm_flag &= ~kHeld;
  }
}

void Gun_Standby(OBJWORK* objw, GIMM_COMMON* w, GIMM_GUN00*) {
  OBJWORK* hero = UgGetPirPtr();
  HERO_WORK* h = hero_work(hero);
  if (h == nullptr || GameGbl.pirLife[0] == 0) return;
  HITTBL2* hit = UgZakoDefHITTBL2(w->tekipic);
  if (hit == nullptr || UgZakoPWHitCheck4(objw, hit) == 0) return;
  // Has to come before Gun_Prespd, which looks the hero up here to choose his target.
  objw->Pers.a = EEPtr<OBJWORK>(hero).raw();
  objw->reg4 = 0;
  objw->reg5 = 1;
  objw->reg0 = 0;
  h->gimm_flag |= kHeld;
  h->norigimm = objw;
  let_go(h);
  Gun_Prespd(objw);
  h->gimm_flag |= kShrink;
  if (large(w)) UgSeOnReq(objw, kSeEnterLarge);
  UgDebPrintf("hit rot %f\n", static_cast<double>(objw->rot[1]));
  objw->bun0 = GUN_INSIDE;
}

void Gun_Inside(OBJWORK* objw, GIMM_COMMON* w, GIMM_GUN00*) {
  OBJWORK* hero = inside(objw);
  if (hero == nullptr) return;
  // Closes an eighth of the gap a frame, 80 to 70 to 61.25; the rest is taken up by the exact copy
  // before the launch.
  for (int k = 0; k < 3; ++k) hero->posi[k] += (objw->posi[k] - hero->posi[k]) / 8.0f;
  let_go(hero_work(hero));
  const bool long_wait = large(w) && objw->reg1 == 0;
  ++objw->reg4;
  if (objw->reg4 < (long_wait ? GUN_INSIDE_LONG : GUN_INSIDE_SHORT)) return;
  // In the long wait UgGgunSetRot starts this motion instead, at frame kFireAt.
  if (!long_wait) w->motno = static_cast<s32>(GUN_MOT_FIRE);
  UgSeOnReq(objw, kSeFire);
  for (int k = 0; k < 3; ++k) hero->posi[k] = objw->posi[k];
  if (HERO_WORK* h = hero_work(hero)) h->gimm_flag |= kGrow;
  set_state(objw, GUN_LAUNCH);
}

void Gun_Wait(OBJWORK* objw, GIMM_COMMON*, GIMM_GUN00*) {
  ++objw->reg4;
  if (objw->reg4 >= GUN_WAIT_FRAMES) set_state(objw, GUN_STANDBY);
}

void Gun_Launch(OBJWORK* objw, GIMM_COMMON* w, GIMM_GUN00*) {
  // preflag is up from Gun_Prespd until here, while the speed in ugCwork belongs to a shot not yet
  // fired.
  ugCwork.preflag = 0;
  OBJWORK* hero = inside(objw);
  if (hero) {
    // The hero gets a copy, as Gun_Reaction adds gravity to his speed while the cannon's stays as
    // worked out.
    for (int k = 0; k < 3; ++k) hero->spd[k] = objw->spd[k];
    if (sliding(hero)) hero->rot[1] = hero->freg1;
    FVECTOR d = {objw->spd[0], objw->spd[1], objw->spd[2], 0.0f};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0.0f)
      for (int k = 0; k < 3; ++k) d[k] /= len;
    FVECTOR at = {hero->posi[0] + kBlastAhead * d[0], hero->posi[1] + kBlastAhead * d[1],
                  hero->posi[2] + kBlastAhead * d[2], 1.0f};
    cvSetExp02(at, d);
    cvSetKiryuA();
  }
  // Keeps G_Gun00 from removing the cannon while the hero is in the air, since his landing is
  // steered from here.
  objw->reg3 = 1;
  UgSeOnReq(objw, large(w) ? kSeLaunchLarge : kSeLaunch);
  set_state(objw, GUN_REACTION);
}

void Gun_CamWait(OBJWORK* objw, GIMM_COMMON*, GIMM_GUN00*) {
  objw->reg5 = 2;
  objw->bun0 = GUN_STANDBY;
}

void Gun_Reaction(OBJWORK* objw, GIMM_COMMON*, GIMM_GUN00* r) {
  OBJWORK* hero = inside(objw);
  if (hero == nullptr) {
    release(objw, nullptr);
    set_state(objw, GUN_WAIT);
    return;
  }
  HERO_WORK* h = hero_work(hero);
  const int flight = UgGunFlightTime(objw);
  if (objw->reg4 < flight) {
    hero->spd[1] += objw->spd[3];
    for (int k = 0; k < 3; ++k) hero->posi[k] += hero->spd[k];
    if (sliding(hero)) {
      hero->rot[1] = UgAngWrap(-std::atan2(hero->spd[0], hero->spd[2]));
      UgDebPrintf("p->rot[1] %f %f %f %f %f %f\n", static_cast<double>(hero->rot[1]), static_cast<double>(hero->spd[0]),
                  static_cast<double>(hero->spd[1]), static_cast<double>(hero->spd[2]),
                  static_cast<double>(hero->posi[0]), static_cast<double>(hero->posi[2]));
    }
  }
  if (!routed(r, hero)) {
    if (objw->reg4 == r->time - kLandingSoon && h) h->gimm_flag |= kShrink;
    if (objw->reg4 >= r->time) {
      objw->reg0 = 0;
      // The arc only comes near the point, so he is put on it exactly.
      for (int k = 0; k < 3; ++k) hero->posi[k] = r->posi[k];
      hero->posi[3] = 1.0f;
      // The hero is let go here as well: nothing else would end its hold.
      release(objw, hero);
      set_state(objw, GUN_WAIT);
      return;
    }
  } else {
    // pad2 moves the moment earlier in steps of 8 frames: with 2 it is 38 + 16 = 54 frames before
    // the landing.
    if (objw->reg4 == flight - kCamLead - r->pad2 * 8) objw->reg0 = kCamReleased;
    if (objw->reg4 >= flight) {
      UgOBJCamReset(objw);
      SetRouteNo(&hero->rtw, r->rootno);
      SetMichinori(&hero->rtw, ug_fx12(r->root));
      hero->rtw.mcn = ug_fx12(r->root);
      if (sliding(hero)) hero->spd[1] = 0.0f;
      // ang keeps where the flight ended; Gun_PirSpin0 glides from there to the route point in
      // muki.
      for (int k = 0; k < 4; ++k) objw->ang[k] = hero->posi[k];
      UgDebPrintf("react set\n");
      // Not through set_state: the glide measures its time as reg4 minus the flight time, so reg4
      // must run on.
      objw->bun0 = GUN_PIRSPIN0;
    }
  }
  ++objw->reg4;
}

void Gun_PirSpin(OBJWORK*, GIMM_COMMON*, GIMM_GUN00*) {}

void Gun_PirSpin0(OBJWORK* objw, GIMM_COMMON*, GIMM_GUN00*) {
  OBJWORK* hero = inside(objw);
  const int flight = UgGunFlightTime(objw);
  if (hero && !sliding(hero)) {
    const int t = objw->reg4 - flight;
    // A quarter sine, quick at first and slow at the end: half the frames cover 0.707 of the way,
    // and at GUN_GLIDE_FRAMES s is 1 and he stands on muki.
    const float s = std::sin(static_cast<float>(t) / GUN_GLIDE_FRAMES * (UG_PI / 2.0f));
    for (int k = 0; k < 3; ++k) hero->posi[k] = (1.0f - s) * objw->ang[k] + s * objw->muki[k];
    ++objw->reg4;
    if (t < GUN_GLIDE_FRAMES) return;
  }
  release(objw, hero);
  set_state(objw, GUN_WAIT);
}

typedef void (*GUNSUB)(OBJWORK*, GIMM_COMMON*, GIMM_GUN00*);
constexpr GUNSUB Move_Sub[] = {nullptr,     Gun_Standby,  Gun_Inside,  Gun_Wait,    Gun_Launch,
                               Gun_CamWait, Gun_Reaction, Gun_PirSpin, Gun_PirSpin0};
constexpr int kStates = sizeof(Move_Sub) / sizeof(Move_Sub[0]);

void gun_setup(OBJWORK* objw, GIMM_COMMON* w, GIMM_GUN00* r) {
  objw->reg0 = 0;
  if (objw->reg6 == -1) {
    // Without a route the cannon stays at its placed position; reg1 set also gives a large cannon
    // the short wait.
    objw->reg1 = 1;
  } else {
    OBJWORK* gmp = w->gmp.get();
    if (ug_is_unresolved(gmp)) gmp = nullptr;
    // On the route's x and z at its placed height.
    UgRoute2World2(gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
    objw->reg1 = 0;
  }
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  objw->reg3 = 0;
  objw->Pers.a = kNobody;
  objw->bun0 = GUN_STANDBY;
  UgSetLight(objw, static_cast<int>(r->lno0), static_cast<int>(r->lno1), objw->reg6, objw->reg7, objw->posi[1], 0);
  w->motno = static_cast<s32>(GUN_MOT_IDLE);
  objw->pad1 = 0;
}

}  // namespace

// Splits the way evenly over cnt frames and adds upspd to the vertical speed; the returned gravity
// turns that extra round. With 60 frames and upspd -12 it is 0.4 a frame: the extra is 0 after 30
// frames and 12 after 60, so rise and fall cancel to within a step.
float UggetSpd(int cnt, float* start, float* end, float* spd, float upspd) {
  // A flight of no frames lands at once: the whole way in one frame.
  const float t = static_cast<float>(cnt > 0 ? cnt : 1);
  spd[0] = (end[0] - start[0]) / t;
  spd[1] = (end[1] - start[1]) / t + upspd;
  spd[2] = (end[2] - start[2]) / t;
  return -upspd / (t * 0.5f);
}

int UgGunFlightTime(OBJWORK* objw) {
  const GIMM_GUN00* r = row_of(objw);
  if (r == nullptr) return 0;
  return routed(r, inside(objw)) ? r->time + GUN_ROUTE_EXTRA : r->time;
}

void Gun_Prespd(OBJWORK* objw) {
  GIMM_GUN00* r = row_of(objw);
  if (r == nullptr) return;
  OBJWORK* hero = inside(objw);
  FVECTOR target;
  if (routed(r, hero)) {
    RT_WRK at{};
    UgRoute2World2(nullptr, &at, objw->muki, r->rootno, ug_fx12(r->root), 1);
    objw->muki[3] = 1.0f;
    for (int k = 0; k < 4; ++k) target[k] = objw->muki[k];
    // Heights grow downward, so this aims above the route point; the glide covers the rest.
    target[1] -= GUN_ROUTE_LIFT;
  } else {
    for (int k = 0; k < 4; ++k) target[k] = r->posi[k];
    if (sliding(hero)) target[1] -= GUN_POINT_LIFT;
  }
  objw->freg0 = target[0];
  objw->freg1 = target[1];
  objw->freg2 = target[2];
  objw->spd[3] = UggetSpd(UgGunFlightTime(objw), objw->posi, target, objw->spd, r->spd);
  ugCwork.preflag = 1;
  for (int k = 0; k < 4; ++k) ugCwork.spd[k] = objw->spd[k];
  UgDebPrintf("pos %x %x %x\n", static_cast<int>(target[0]), static_cast<int>(target[1]), static_cast<int>(target[2]));
  UgDebPrintf("oku0\n");
}

void UgGgunSetRot(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (objw->bun0 == GUN_INSIDE) {
    const float len =
        std::sqrt(objw->spd[0] * objw->spd[0] + objw->spd[1] * objw->spd[1] + objw->spd[2] * objw->spd[2]);
    if (len > 0.0f) {
      const float d[3] = {objw->spd[0] / len, objw->spd[1] / len, objw->spd[2] / len};
      // The half turn points the model's yaw against the flight direction; pitch is the angle of y
      // over the level distance.
      const float yaw = UgAngWrap(std::atan2(d[0], d[2]) + UG_PI);
      const float pitch = UgAngWrap(std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2])));
      // Share of the remaining angle taken in a frame: at 80 degrees off a large cannon turns by
      // 10, another by 40.
      const float k = w && large(w) ? 1.0f / 8.0f : 1.0f / 2.0f;
      objw->rot[1] = UgAngWrap(objw->rot[1] + UgAngDef(objw->rot[1], yaw) * k);
      objw->rot[0] = UgAngWrap(objw->rot[0] + UgAngDef(objw->rot[0], pitch) * k);
    }
    if (w && large(w) && objw->reg1 == 0 && objw->reg4 == kFireAt) w->motno = static_cast<s32>(GUN_MOT_FIRE);
  }
  objw->rot[2] = 0.0f;
  objw->rot[3] = 1.0f;
}

void UgOBJCamReset(OBJWORK* objw) {
  objw->reg5 = 2;
  // Sets the camera object of each trigger in state 1 or 3 back to state 1.
  for (OBJWORK& o : ObjWorkBuff) {
    if (o.stat0 != 3 || o.stat1 < kCamTypeFirst || o.stat1 > kCamTypeLast) continue;
    if (o.bun0 != 1 && o.bun0 != 3) continue;
    // The trigger names its camera object by address; only one of the pool.
    for (OBJWORK& t : ObjWorkBuff) {
      if (EEPtr<OBJWORK>(&t).raw() != static_cast<u32>(o.reg4) || o.reg4 == 0) continue;
      t.reg5 = 2;
      t.bun0 = 1;
    }
  }
}

void G_Gun00(OBJWORK* objw) {
  GIMM_COMMON* w = work_of(objw);
  if (w == nullptr) return;
  GIMM_GUN00* r = row_of(objw);
  if (r == nullptr) return;
  w->movetbl = r;
  // Cleared at the start of a step, so a 1 or 2 set by a state lasts until the next one.
  objw->reg5 = 0;
  // gun_setup leaves GUN_STANDBY in bun0, so the stand-by already runs in the same frame.
  if (objw->bun0 == GUN_SETUP) gun_setup(objw, w, r);
  if (objw->bun0 > 0 && objw->bun0 < kStates) Move_Sub[objw->bun0](objw, w, r);
  UgPoseZako1(objw, UgZakoPoseCheck(r->zgene.bake, r->zgene.nbake, objw, reinterpret_cast<ZAKO_WORK*>(w)));
  if (objw->stat0 == 0) return;
  if (objw->reg3 == 0 && UgDisappearChk(objw) == -1) {
    if (objw->stat0 != 0) UgKillObj(objw, nullptr);
    return;
  }
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
  // The barrel's turn and the long wait's fire motion are left out unless rvVu0ClipScreen returns
  // 0.
  if (rvVu0ClipScreen(objw->posi) == 0) UgGgunSetRot(objw);
  // Adds a step, not an offset: the first 60 frames sum to about 9.5 units down and the next 60
  // take them back.
  objw->posi[1] += std::sin(static_cast<float>(objw->pad1) * UG_PI2 / kBobFrames) * 0.25f;
  objw->pad1 = static_cast<s16>((objw->pad1 + 1) % kBobFrames);
  ++w->timer;
}
