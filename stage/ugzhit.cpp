/*
 * Settles what touched one enemy in a frame: the hero, a balloon and the wind bullet. UgZHitJob
 * copies the species' cylinder into the enemy's work, ORs the contact side into the hero's hitram,
 * then lets strike() and bullet_rule() decide, both switching on the Group of the species, and
 * ends with the pose and disappearance checks. The hitram fields carry the results: bit 0x1 on an
 * enemy means struck, while the bullet's whole value says whether it caught or bounced. Strikes
 * come before the bullet, and an enemy that ends or is caught leaves the job at once with -1.
 */
#include "stage/ugzhit.h"

#include "effects/feedback/cvfeedback.h"
#include "stage/uggim.h"
#include "stage/ugout.h"
#include "stage/ugpending.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/zballoon.h"
#include "system/gamework.h"
#include "world/k_math.h"
#include "world/objpir0.h"
#include "world/route.h"

// Radius, top offset, height; species 1 first. Species 5 has none.
HITTBL2 ugdefhittbl2[UG_HIT_ROWS] = {
    {13.0f, -5.0f, 28.0f, 0.0f},   // 1
    {20.0f, 0.0f, 42.0f, 0.0f},    // 2
    {19.0f, -4.0f, 30.0f, 0.0f},   // 3
    {14.0f, -8.0f, 40.0f, 0.0f},   // 4
    {0.0f, 0.0f, 0.0f, 0.0f},      // 5
    {12.0f, 0.0f, 25.0f, 0.0f},    // 6
    {14.0f, -5.0f, 26.0f, 0.0f},   // 7
    {23.0f, 0.0f, 38.0f, 0.0f},    // 8
    {16.0f, 20.0f, 34.0f, 0.0f},   // 9
    {12.0f, -8.0f, 25.0f, 0.0f},   // 10
    {20.0f, 15.0f, 28.0f, 0.0f},   // 11
    {19.0f, -18.0f, 38.0f, 0.0f},  // 12
    {19.0f, -18.0f, 38.0f, 0.0f},  // 13
    {14.0f, -5.0f, 28.0f, 0.0f},   // 14
    {14.0f, 0.0f, 26.0f, 0.0f},    // 15
    {13.0f, -4.0f, 25.0f, 0.0f},   // 16
    {13.0f, -5.0f, 28.0f, 0.0f},   // 17
    {17.0f, 17.0f, 26.0f, 0.0f},   // 18
    {18.0f, 9.0f, 19.0f, 0.0f},    // 19
    {13.0f, -5.0f, 28.0f, 0.0f},   // 20
    {13.0f, -5.0f, 28.0f, 0.0f},   // 21
    {13.0f, -5.0f, 28.0f, 0.0f},   // 22
    {14.0f, 17.0f, 38.0f, 0.0f},   // 23
    {14.0f, -6.0f, 38.0f, 0.0f},   // 24
    {26.0f, -6.0f, 44.0f, 0.0f},   // 25
    {12.0f, 0.0f, 24.0f, 0.0f},    // 26
    {24.0f, -5.0f, 35.0f, 0.0f},   // 27
    {85.0f, 84.0f, 172.0f, 0.0f},  // 28
    {37.0f, 0.0f, 101.0f, 0.0f},   // 29
    {13.0f, -5.0f, 28.0f, 0.0f},   // 30
    {48.0f, 0.0f, 98.0f, 0.0f},    // 31
    {48.0f, 0.0f, 98.0f, 0.0f},    // 32
    {48.0f, 0.0f, 98.0f, 0.0f},    // 33
    {23.0f, 0.0f, 38.0f, 0.0f},    // 34
    {59.0f, 0.0f, 82.0f, 0.0f},    // 35
    {14.0f, -4.0f, 30.0f, 0.0f},   // 36
    {13.0f, -5.0f, 28.0f, 0.0f},   // 37
    {13.0f, -5.0f, 28.0f, 0.0f},   // 38
    {42.0f, 35.0f, 59.0f, 0.0f},   // 39
    {40.0f, 0.0f, 84.0f, 0.0f},    // 40
    {40.0f, 0.0f, 84.0f, 0.0f},    // 41
    {86.0f, 74.0f, 128.0f, 0.0f},  // 42
    {40.0f, 0.0f, 84.0f, 0.0f},    // 43
    {16.0f, -21.0f, 32.0f, 0.0f},  // 44
    {16.0f, -21.0f, 32.0f, 0.0f},  // 45
    {11.0f, -8.0f, 24.0f, 0.0f},   // 46
    {48.0f, 0.0f, 98.0f, 0.0f},    // 47
    {23.0f, 0.0f, 38.0f, 0.0f},    // 48
    {-1.0f, -1.0f, -1.0f, -1.0f},  // 49, the closing row
};

// Species 64 first.
HITTBL2 ugdefhittbl2G[UG_HIT_ROWS_G] = {
    {37.0f, 14.0f, 56.0f, 0.0f},   // 64
    {14.0f, -4.0f, 30.0f, 0.0f},   // 65
    {64.0f, 60.0f, 80.0f, 0.0f},   // 66
    {53.0f, 51.0f, 94.0f, 0.0f},   // 67
    {31.0f, -13.0f, 51.0f, 0.0f},  // 68
    {18.0f, -19.0f, 37.0f, 0.0f},  // 69
    {31.0f, -13.0f, 51.0f, 0.0f},  // 70
    {31.0f, -13.0f, 51.0f, 0.0f},  // 71
    {48.0f, 7.0f, 319.0f, 0.0f},   // 72
    {48.0f, 7.0f, 319.0f, 0.0f},   // 73
    {29.0f, 2.0f, 227.0f, 0.0f},   // 74
    {29.0f, 2.0f, 227.0f, 0.0f},   // 75
    {48.0f, 7.0f, 319.0f, 0.0f},   // 76
    {48.0f, 7.0f, 319.0f, 0.0f},   // 77
    {29.0f, 2.0f, 227.0f, 0.0f},   // 78
    {29.0f, 2.0f, 227.0f, 0.0f},   // 79
    {48.0f, 7.0f, 319.0f, 0.0f},   // 80
    {29.0f, 2.0f, 227.0f, 0.0f},   // 81
    {48.0f, 7.0f, 319.0f, 0.0f},   // 82
    {29.0f, 2.0f, 227.0f, 0.0f},   // 83
    {62.0f, -1.0f, 62.0f, 0.0f},   // 84
    {62.0f, -1.0f, 62.0f, 0.0f},   // 85
    {-1.0f, -1.0f, -1.0f, -1.0f},  // 86, the closing row
};

namespace {

constexpr u32 kGimmHoldsCharger = 0x4;
constexpr u32 kGimmCharging = 0x8;
// Both values replace the bullet's whole hitram. flying_bullet() accepts only a bullet whose
// hitram is 0, so a marked bullet touches nothing further while the mark stands.
constexpr s16 kKazdCatch = 1;
constexpr s16 kKazdBounce = 2;
constexpr s32 kKazdReturning = 0x2;
constexpr s16 kKnockBack = 7;
constexpr s32 kKnockSpeed = 0x3C00;
constexpr s32 kArmourKnockSpeed = 0x2C00;
constexpr s32 kMotionFirst = static_cast<s32>(0x80000001u);
constexpr s16 kTypeWalker = 0x800;
constexpr int kInflated = 13;
constexpr float kPi = UG_PI;

OBJWORK* hero() { return GameGbl.pirwen.get(); }
// Null without a hero, so callers test the result before reading gimm_flag.
HERO_WORK* hero_work() { return hero() ? static_cast<HERO_WORK*>(hero()->Work.get()) : nullptr; }

bool hero_charges() {
  const HERO_WORK* hw = hero_work();
  return hw && (hw->gimm_flag & kGimmCharging);
}

bool touches_hero(float* pos, HITTBL2* zhit) {
  OBJWORK* p = hero();
  return p && UgCylinderHitCheck2(p->posi, ugkldmhit, pos, zhit);
}

// The side of a body contact: 2 when the enemy lies on the side the hero's
// route faces away from, else 1.
int contact_side(float* pos) {
  // The hero must exist here; callers run touches_hero() first, which fails without one. Here a is
  // the bearing from hero to enemy in the xz plane, and b is the route direction turned by half a
  // circle. A route direction of 0.5 pi gives 1.5 pi, which is above pi and so becomes -0.5 pi,
  // keeping both angles in the same range for ugradK.
  OBJWORK* p = hero();
  const float a = _atan2(pos[2] - p->posi[2], pos[0] - p->posi[0]);
  float dir[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&p->rtw, dir);
  float b = _atan2(dir[2], dir[0]) + kPi;
  if (b > kPi) b -= UG_PI2;
  return ugradK(b, a) == 1 ? 2 : 1;
}

// The strike and bullet rules by species.
enum class Group {
  kShielded,
  kHalfShielded,
  kArmoured,
  kSpinning,
  kCharging,
  kInflating,
  kStrikeProof,
  kCatchable41,
  kUntouchable,
  kOrdinary
};

// Shared by strike() and bullet_rule(), so moving a species to another group changes both
// reactions. A species without a case is ordinary: a strike ends it, and the bullet catches it
// unless flag 0x20 is set.
Group group_of(int sp) {
  switch (sp) {
    case 22:
    case 30:
      return Group::kShielded;
    case 45:
      return Group::kHalfShielded;
    case 20:
    case 21:
    case 31:
    case 32:
      return Group::kArmoured;
    case 27:
    case 35:
      return Group::kSpinning;
    case 23:
      return Group::kCharging;
    case 29:
    case 47:
      return Group::kInflating;
    case 9:
    case 28:
    case 39:
    case 42:
      return Group::kStrikeProof;
    case 41:
      return Group::kCatchable41;
    case 72:
    case 74:
    case 76:
    case 78:
    case 80:
    case 81:
    case 82:
    case 83:
      return Group::kUntouchable;
    default:
      return Group::kOrdinary;
  }
}

// The hero lies in the enemy's walking direction (s of 0 counts).
bool from_front(OBJWORK*, ZAKO_COMMON* zakow) {
  // Widened to 64 bits because a route distance times a speed can exceed 32. With the hero at 500,
  // the enemy at 800 and speed -20, the product is 6000: front. With speed 20 it is -6000: behind.
  const s64 s = (static_cast<s64>(UgGetPirmcn()) - zakow->michinori) * static_cast<s64>(zakow->wspd);
  return s >= 0;
}

void knock_back(OBJWORK* objw, ZAKO_COMMON* zakow, s32 speed) {
  objw->bun0 = kKnockBack;
  // Points away from the hero along the route: hero at 500 and enemy at 800 gives 1. Equal
  // positions give -1.
  objw->reg1 = UgGetPirmcn() < zakow->michinori ? 1 : -1;
  objw->reg5 = speed;
}

void shield_sound(OBJWORK* objw, int sp) { UgSeOnReq(objw, sp == 22 ? 24 : 25); }

void spin_sound(OBJWORK* objw, int sp) {
  UgSeOnReq(objw, 16);
  if (sp == 35) UgSePitReq(objw, 16, -400);
}

// Armour lost: the next species down and its model.
void lose_armour(OBJWORK* objw, ZAKO_COMMON* zakow) {
  // The chains are 21 to 20 to 1, and 32 to 31 to 29. Species 21 thus loses armour to two strikes
  // and ends on the third, when it is an ordinary 1. Only armoured species arrive here, so the
  // default case is species 31.
  int next = 1, se = 18;
  switch (zakow->tekipic) {
    case 21:
      next = 20;
      break;
    case 20:
      next = 1;
      break;
    case 32:
      next = 31;
      se = 19;
      break;
    default:
      next = 29;
      se = 19;
      break;
  }
  UgSeOnReq(objw, se);
  knock_back(objw, zakow, kArmourKnockSpeed);
  zakow->flag = 0;
  objw->pad0 = 0;
  // UgZHitJob takes a set bit as a strike, so leaving it would let the same blow remove the next
  // layer too.
  objw->hitram &= ~0x1;
  zakow->motno = kMotionFirst;
  // From here group_of() judges the enemy as the new species. bullet_rule() reads this field
  // again, so a bullet touching it later in the same frame already meets the new rule, though
  // still through the old cylinder.
  zakow->tekipic = static_cast<s16>(next);
  UgFreeSfxOBJ(objw);
  UgModelSetT(objw, next, UgDrawGeneralT, UgDrawGeneralMirT);
}

void drop_items(OBJWORK* objw) {
  ITEM_SUB00 imov{};
  imov.type = 1;
  imov.out = 0x100;
  imov.o_time = 60;
  UgItemChildSet(objw, &imov, 5);
}

// Step 4: the strike rule; true when the enemy ended.
bool strike(OBJWORK* objw, ZAKO_COMMON* zakow, OBJWORK* bln) {
  const int sp = zakow->tekipic;
  switch (group_of(sp)) {
    case Group::kShielded:
      // A blow from behind gets past the shield and ends the enemy; one from the front only pushes
      // it back.
      if (!from_front(objw, zakow)) return true;
      knock_back(objw, zakow, kKnockSpeed);
      shield_sound(objw, sp);
      return false;
    case Group::kHalfShielded:
      // Same front and back rule as the shielded group, but a blocked blow causes neither push nor
      // sound.
      return !from_front(objw, zakow);
    case Group::kArmoured:
      lose_armour(objw, zakow);
      return false;
    case Group::kSpinning:
      // Only a balloon in its down step breaks the spin. A charging hero arrives with bln null and
      // so just causes the sound.
      if (bln && bln->bun0 == BLN_STEP_DOWN) return true;
      spin_sound(objw, sp);
      objw->hitram &= ~0x1;
      return false;
    case Group::kCharging:
      // The bit lives in the hero's work and would outlast the enemy, so it is cleared before the
      // enemy ends.
      if (HERO_WORK* hw = hero_work()) hw->gimm_flag &= ~kGimmHoldsCharger;
      cvDeleteElvilC(objw);
      return true;
    case Group::kInflating:
      drop_items(objw);
      return true;
    case Group::kStrikeProof:
    case Group::kCatchable41:
    case Group::kUntouchable:
      return false;
    case Group::kOrdinary:
      return true;
  }
  return true;
}

// kCaught turns the enemy into a balloon and the job returns -1; kDone ends the job with 1,
// skipping the pose and disappearance checks; kGoOn carries on with those checks.
enum class Bullet { kCaught, kDone, kGoOn };

void debris(OBJWORK* objw, int sp) {
  if (sp == 30) UgSetChip(objw, 22);
  UgSetChip(objw, sp);
}

void bounce(OBJWORK* kazd) { kazd->hitram = kKazdBounce; }

// The walker swells into its floating form.
void inflate(OBJWORK* objw, ZAKO_COMMON* zakow, OBJWORK* kazd) {
  objw->stat = 0;
  UgSeOnReq(objw, 22);
  UgSeOnReq(objw, 23);
  // The draw callback is what tells the floating form from the walking one; UgZHitJob makes the
  // same comparison to spare the hero. A body already drawn this way keeps its model.
  if (objw->Draw.get() != UgDrawGeneralFT) UgModelSetBlnT(objw, zakow->tekipic, UgDrawGeneralFT, UgDrawGeneralMirFT);
  objw->bun0 = kInflated;
  zakow->timer = 0xFFFF;
  bounce(kazd);
  gimInit2(objw, nullptr);
  objw->freg0 = 60.0f;
  objw->freg2 = kPi / 2.0f;
}

// Step 5: the bullet rule.
Bullet bullet_rule(OBJWORK* objw, ZAKO_COMMON* zakow, OBJWORK* kazd) {
  const int sp = zakow->tekipic;
  switch (group_of(sp)) {
    case Group::kShielded:
    case Group::kHalfShielded:
      // With reg6 at -1 the bullet is ignored altogether: no push, no sound, and no mark on the
      // bullet.
      if (objw->reg6 == -1) return Bullet::kDone;
      if (from_front(objw, zakow)) {
        if (sp != 45) {
          knock_back(objw, zakow, kKnockSpeed);
          shield_sound(objw, sp);
        }
        return Bullet::kDone;
      }
      debris(objw, sp);
      return Bullet::kCaught;
    case Group::kArmoured:
      // Unlike a strike, the bullet leaves the armour and species as they are; it only forces the
      // knock-back step and bounces.
      objw->bun0 = kKnockBack;
      UgSeOnReq(objw, sp == 20 || sp == 21 ? 20 : 21);
      zakow->motno = kMotionFirst;
      bounce(kazd);
      return Bullet::kDone;
    case Group::kSpinning:
      spin_sound(objw, sp);
      bounce(kazd);
      return Bullet::kDone;
    case Group::kStrikeProof:
      UgSeOnReq(objw, 16);
      bounce(kazd);
      return Bullet::kDone;
    case Group::kInflating:
      // Only the walking type swells. In other types the bullet passes unmarked and the frame goes
      // on.
      if (objw->stat1 != kTypeWalker) return Bullet::kGoOn;
      inflate(objw, zakow, kazd);
      return Bullet::kDone;
    case Group::kUntouchable:
      return Bullet::kGoOn;
    case Group::kCharging:
    case Group::kCatchable41:
      return Bullet::kCaught;
    case Group::kOrdinary:
      // Flag 0x20 refuses capture: the bullet bounces, yet the enemy still gets its pose and
      // disappearance checks this frame.
      if (zakow->flag & 0x20) {
        bounce(kazd);
        return Bullet::kGoOn;
      }
      return Bullet::kCaught;
  }
  return Bullet::kGoOn;
}

// Step 6: in which steps each type applies its re-typing record.
bool retype_applies(int type, int step) {
  // Called with stat1 as the type and bun0 as the step. Type 0x800 has no case, so it applies its
  // record in step 7 but not in step 2 or 4.
  switch (type) {
    case 0x803:
      return step == 5;
    case 0x804:
      return step == 4;
    case 0x805:
      return step == 1 || step == 5;
    case 0x80B:
      return true;
    case 0x80C:
      return step == 6 || step == 1 || step == 2;
    case 0x80D:
      return step == 1 || step == 2;
    default:
      return step != 2 && step != 4;
  }
}

}  // namespace

int UgGetItemHitID(int kind) {
  // Packs the sparse item kinds into rows 0 to 17. Anything unlisted, negative kinds included,
  // falls to row 0, so the result can index the table directly.
  if (kind >= 1 && kind <= 8) return kind;
  switch (kind) {
    case 17:
      return 9;
    case 24:
      return 10;
    case 25:
      return 11;
    case 26:
      return 12;
    case 31:
      return 13;
    case 32:
      return 14;
    case 33:
      return 15;
    case 34:
      return 16;
    case 35:
    case 37:
    case 38:
      return 17;
    default:
      return 0;
  }
}

HITTBL2* UgZakoDefHITTBL2(int tekipic) {
  // Species 66 reads index 2 of the second table, and 280 is item kind 24, row 10. Numbers between
  // the ranges, and rows of zero radius such as species 5, give null. The pointer leads into the
  // shared table, so copy the row before changing it.
  HITTBL2* row = nullptr;
  if (tekipic >= 1 && tekipic <= 49) {
    row = &ugdefhittbl2[tekipic - 1];
  } else if (tekipic >= 64 && tekipic <= 86) {
    row = &ugdefhittbl2G[tekipic - 64];
  } else if (tekipic >= 256) {
    row = &ugitgthit[UgGetItemHitID(tekipic & 255)];
  }
  return row && row->len != 0.0f ? row : nullptr;
}

int UgZakoPWHitCheck4(OBJWORK* objw, HITTBL2* zhit) {
  if (!touches_hero(objw->posi, zhit)) return 0;
  // A charging hero strikes instead of being hurt: the enemy gets the mark and the result 0 leaves
  // the hero's hitram alone.
  if (hero_charges()) {
    objw->hitram |= 0x1;
    return 0;
  }
  return contact_side(objw->posi);
}

int UgZakoPWHitCheckGeneral(float* pos, HITTBL2* zhit) { return touches_hero(pos, zhit) ? contact_side(pos) : 0; }

int UgZakoPWHitCheckKB(float* pos, HITTBL2* zhit) { return hero_charges() && touches_hero(pos, zhit) ? 4096 : 0; }

OBJWORK* UgChkPirHit(OBJWORK* objw, HITTBL2* zhit) { return touches_hero(objw->posi, zhit) ? hero() : nullptr; }

void UgHitPirFlick(OBJWORK*, int hit) {
  // Every value but 2 sets bit 4, even 0, so call this only after a contact was found.
  if (OBJWORK* p = hero()) p->hitram |= hit == 2 ? 8 : 4;
}

namespace {

OBJWORK* flying_bullet(float* pos, HITTBL2* zhit) {
  OBJWORK* k = GameGbl.kazd.get();
  if (k == nullptr || k->hitram != 0 || (k->reg1 & kKazdReturning)) return nullptr;
  return UgCylinderHitCheck2(k->posi, ugkzathit, pos, zhit) ? k : nullptr;
}

}  // namespace

OBJWORK* UgZakoKAZDHitCheck2(OBJWORK* objw, HITTBL2* zhit) { return flying_bullet(objw->posi, zhit); }

// Marking the bullet here means a second test in the same frame finds none. UgZakoKAZDHitCheck2
// leaves it unmarked so that bullet_rule() can choose the outcome.
OBJWORK* UgKazdHitChk(float* pos, HITTBL2* zhit) {
  OBJWORK* k = flying_bullet(pos, zhit);
  if (k) k->hitram = kKazdBounce;
  return k;
}

int UgZHitJob(OBJWORK* objw, ZAKO_COMMON* zakow, ZAKO_BORN* zakom) {
  auto* zw = reinterpret_cast<ZAKO_WORK*>(zakow);
  const int sp = zakow->tekipic;
  // This species skips all contacts and the disappearance check, and applies its pose record in
  // every step.
  if (sp == 227) {
    UgZakoPoseCheck(zakom->bake, zakom->nbake, objw, zw);
    UgPoseZako1(objw, zakow->flag2);
    return 1;
  }

  // A species without a cylinder gets one that touches nothing.
  HITTBL2 hit = {0.0f, 0.0f, 0.0f, 0.0f};
  if (const HITTBL2* row = UgZakoDefHITTBL2(sp)) {
    hit = *row;
  } else {
    UgDebPrintf("nohitdata??? sonna bakana!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
  }
  // Mirrors the cylinder vertically: species 1 goes from offset -5 and height 28 to 5 and -28. The
  // local copy is changed, so the species table stays as it is.
  if (zakow->gspd < 0.0f) {
    UgDebPrintf("hit hanten ??? 11ja nainoni !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    hit.yoff = -hit.yoff;
    hit.ysize = -hit.ysize;
  }
  zakow->hittbl2 = hit;

  if (OBJWORK* p = hero()) {
    // Kept so that species 29 takes back only its own bits. If hitram was 2 and this contact adds
    // 1, the 3 returns to 2; if the 2 was there already, it stays, since another contact set it.
    const s16 before = p->hitram;
    const int side = UgZakoPWHitCheck4(objw, &hit);
    p->hitram |= static_cast<s16>(side);
    // The floating form does not hurt: only the bits it added go again.
    if (sp == 29 && objw->Draw.get() == UgDrawGeneralFT) p->hitram = static_cast<s16>(p->hitram & ~(side & ~before));
  }

  // By now the hero's charge may have set the same bit, so strike() serves both causes, and bln is
  // null when no balloon was involved.
  OBJWORK* bln = UgBalloonHitCheck3(objw, &hit);
  if (bln) objw->hitram |= 0x1;
  if (objw->hitram & 0x1) {
    if (strike(objw, zakow, bln)) {
      UgInitBalloonHitDead2(objw, zakow, bln);
      return -1;
    }
  }

  if (OBJWORK* kazd = UgZakoKAZDHitCheck2(objw, &hit)) {
    switch (bullet_rule(objw, zakow, kazd)) {
      case Bullet::kCaught:
        // The bullet is marked before the enemy becomes a balloon, and the job leaves at once
        // because objw is no longer handled as an enemy.
        kazd->hitram = kKazdCatch;
        UgInitBalloon(objw);
        return -1;
      case Bullet::kDone:
        return 1;
      case Bullet::kGoOn:
        break;
    }
  }

  UgZakoPoseCheck(zakom->bake, zakom->nbake, objw, zw);
  if (retype_applies(objw->stat1, objw->bun0)) UgPoseZako1(objw, zakow->flag2);

  if (UgDisappearChk(objw) == -1) {
    // An enemy with stat0 at 0 is not killed here, but the answer is -1 either way, so the caller
    // must stop treating it as live.
    if (objw->stat0 != 0) UgKillObj(objw, nullptr);
    return -1;
  }
  return 1;
}
