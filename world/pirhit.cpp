/*
 * Tests the hero against the map and objects with rays, then corrects his speed, position and
 * action. For floors, Hero_JumpDown_Sub calls Ashi_HitCheck, which runs Ashi_HitSub once per foot
 * and picks one of the two heights; y grows downward, so a smaller y is higher. The HeroKabeCheck
 * functions do not move him: they zero mispd and leave a 20.12 distance in reg6 for a later route
 * move, while sbHeroKabeCheck shifts posi directly. With rvDG.hitmap_flag set the checks do
 * nothing.
 */
#include "world/pirhit.h"

#include "stage/ugsub.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/se.h"
#include "world/herosub.h"
#include "world/hpobj.h"
#include "world/k_math.h"
#include "world/pirmiss.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

// Heights of the body points above the hero's position.
constexpr float kKnee = 11.0f;
constexpr float kBody = 25.5f;
constexpr float kHead = 40.0f;
// The feet lie this far along the facing, forward and backward.
constexpr float kFoot = 8.75f;
// The floor probe starts this far above a foot, the ceiling point this far.
constexpr float kFloorStart = 11.25f;
constexpr float kCeiling = 28.0f;
// Wall probes are this long; a hit this far behind the body point still counts.
constexpr float kWallRay = 32.0f;
constexpr float kWallBehind = -6.0f;
// One foot step of the route change, 20.12.
constexpr s32 kRouteStep = 35840;

constexpr u64 kSeLanding = 0x4b04b00ca10002;
constexpr u64 kSeCeiling = 0x4b04b00ca10003;

// Family-3 types the feet may ride, in the order they are tested.
constexpr s16 kRideTypes[] = {0x2000, 0x2003};

// Floor attributes the miss takes over.
constexpr u32 kPhPit = 0xff0000;
constexpr u32 kPhWater = 0xffff00;

// The hero's reg0 bits used here.
constexpr s32 kReg0Held = 0x1;
constexpr s32 kReg0Ceiling = 0x4;
constexpr s32 kReg0Landing = 0x8;

// Hero modes (bun1).
constexpr s16 kModeNormal = 1;
constexpr s16 kModeSide = 2;
constexpr s16 kModeBehind = 3;

// Work can be null, so callers that fetch the record here test the result before use.
HERO_WORK* hero_work(OBJWORK* objw) { return static_cast<HERO_WORK*>(objw->Work.get()); }

bool upside_down(const HERO_WORK* herow) { return (herow->gimm_flag & PIR_GIMM_REVERSE) != 0; }

void set4(float* v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = 1.0f;
}

// p + len * dir (x, y, z), w 1.
void along(float* out, const float* p, const float* dir, float len) {
  set4(out, p[0] + dir[0] * len, p[1] + dir[1] * len, p[2] + dir[2] * len);
}

// The foot point `side` (+1 front, -1 back) at the hero's height.
void foot_point(float* out, const OBJWORK* objw, float side) {
  set4(out, objw->posi[0] + objw->muki[0] * kFoot * side, objw->posi[1], objw->posi[2] + objw->muki[2] * kFoot * side);
}

// Drops the fraction toward zero: 1.5 units become 6144.
s32 to_fx12(float units) { return static_cast<s32>(units * 4096.0f); }

bool in_window(float d, float lo, float hi) { return d >= lo && d <= hi; }

// mispd_buf is left alone, so a caller that adds it to mispd afterwards has to clear it too, as
// PirSlideSide does.
void stop(HERO_WORK* herow) {
  herow->michispd = 0;
  herow->mispd = 0;
}

int pad_of(const HERO_WORK* herow) { return herow->con == 1 ? 1 : 0; }

}  // namespace

void HeroKabeCheck(OBJWORK* objw, HERO_WORK* herow) {
  if (rvDG.hitmap_flag) return;
  FVECTOR dir;
  set4(dir, objw->ang[0], 0.0f, objw->ang[2]);
  sceVu0Normalize(dir, dir);
  dir[3] = 1.0f;
  // Body, head and knee: the body only stops the hero, the others also push
  // it along the route by what is left of their base.
  const struct {
    float height, window;
    s32 base;  // 0: no push
  } rays[] = {{kBody, 12.5f, 0}, {kHead, 10.0f, 0x9000}, {kKnee, 8.0f, 0x7000}};
  // The first ray that hits decides, so a body hit hides the head and knee and leaves reg6
  // unchanged. A head hit at distance 5 gives 0x9000 - 0x5000 = 0x4000, a move of 4 units.
  for (const auto& r : rays) {
    FVECTOR from;
    set4(from, objw->posi[0], objw->posi[1] - r.height, objw->posi[2]);
    const float d = RayCrsJudgzN(from, dir);
    if (!in_window(d, 0.0f, r.window)) continue;
    if (r.base) objw->reg6 = r.base - to_fx12(d);
    stop(herow);
    if (objw->bun0 == 1) objw->bun0 = 22;
    return;
  }
}

// Handles objects that act as walls and may move themselves. It looks along the facing first and
// then behind, and compares the object's reg3 with the hero's route speed to choose between taking
// over that value, being pushed clear, or doing nothing.
void HeroKabeCheck2(OBJWORK* objw, HERO_WORK* herow) {
  if (rvDG.hitmap_flag) return;
  const s32 m = herow->mispd;
  FVECTOR dir;
  set4(dir, objw->muki[0], objw->muki[1], objw->muki[2]);
  if (herow->buki_muki == 1) {
    dir[0] = -dir[0];
    dir[2] = -dir[2];
  }
  sceVu0Normalize(dir, dir);
  dir[3] = 1.0f;
  const struct { float height, limit; } rays[] = {{kBody, 12.5f}, {kHead, 11.25f}, {kKnee, 8.75f}};
  OBJWORK* hit = nullptr;
  bool forward = true;
  float overlap = 0.0f;
  bool found = false;
  for (int pass = 0; pass < 2 && !found; ++pass) {
    forward = pass == 0;
    if (!forward) {
      dir[0] = -dir[0];
      dir[2] = -dir[2];
    }
    for (const auto& r : rays) {
      FVECTOR from, to;
      set4(from, objw->posi[0], objw->posi[1] - r.height, objw->posi[2]);
      along(to, from, dir, kWallRay);
      OBJWORK* box = nullptr;
      const float d = rvObjPolyHit(from, to, &box);
      // A negative distance is a surface already behind the body point; up to 6 units still count,
      // so an object that has moved into the hero is still found.
      if (!in_window(d, kWallBehind, r.limit)) continue;
      hit = box;
      overlap = r.limit - d;
      found = true;
      break;
    }
  }
  if (!found || hit == nullptr) return;
  s32 correction = to_fx12(overlap);
  if (forward) correction = -correction;
  const s32 r = hit->reg3;
  auto stop_at = [&](s32 move) {
    stop(herow);
    objw->reg6 = move;
  };
  // A hero running into a slower object ahead takes over its value: with m = 0x2000 and r = 0x1000
  // he stops and reg6 becomes 0x1000. The next test mirrors this for backward movement.
  if (forward && m > 0 && r < m) {
    stop_at(r);
    return;
  }
  if (!forward && m < 0 && m < r) {
    stop_at(r);
    return;
  }
  if (m >= 0) {
    if (m < r) {
      stop_at(correction);
      return;
    }
    if (m > 0) return;
  }
  // Reached with m zero or negative. A standing hero with r = -0x800 and a body hit ahead at 10.5
  // overlaps by 2 units and gets reg6 = -0x2000; if r is also 0 nothing happens.
  if (r < m) stop_at(correction);
}

void HeroKabeCheck3(OBJWORK* objw, HERO_WORK* herow) {
  if (rvDG.hitmap_flag) return;
  FVECTOR dir;
  set4(dir, objw->muki[0], objw->muki[1], objw->muki[2]);
  if (herow->buki_muki == 1) {
    dir[0] = -dir[0];
    dir[2] = -dir[2];
  }
  // The rays must follow the total movement of the frame, not just the walking speed: knockback, a
  // push already waiting in reg6 and the speed of a moving floor can together reverse the
  // direction.
  s32 m = herow->mispd;
  if (objw->bun0 == 10) {
    m += objw->reg3;
    UgPrint(1, 2, 20, scr_p[1], const_cast<char*>("Yarare"));
  }
  m += objw->reg6;
  if (herow->movebox) m += herow->gimspd;
  if (m < 0) {
    dir[0] = -dir[0];
    dir[2] = -dir[2];
  }
  sceVu0Normalize(dir, dir);
  dir[3] = 1.0f;
  // An upside-down hero has his body on the other side of his position, so the ray heights are
  // added instead of subtracted.
  const float up = upside_down(herow) ? 1.0f : -1.0f;
  const struct {
    float height, limit;
    bool pushes;  // the body only stops the hero
  } rays[] = {{kBody, 12.5f, false}, {kHead, 11.25f, true}, {kKnee, 8.75f, true}};
  for (const auto& r : rays) {
    FVECTOR from, to;
    set4(from, objw->posi[0], objw->posi[1] + up * r.height, objw->posi[2]);
    along(to, from, dir, kWallRay);
    const float d = RayCrsJudgzNL(from, to);
    if (!in_window(d, kWallBehind, r.limit)) continue;
    // Replaces the old reg6 with the way back out: a head hit at 10.25 is 1 unit too close and
    // gives -0x1000 when m is not negative. A body hit gives 0.
    s32 push = r.pushes ? to_fx12(r.limit - d) : 0;
    if (m >= 0) push = -push;
    objw->reg6 = push;
    stop(herow);
    // The other parts of m are cleared as well, or they would carry the hero on into the wall.
    herow->gimspd = 0;
    objw->reg3 = 0;
    return;
  }
}

// Keeps the board 16 units from walls on both sides of the route. Each ray starts 16 units out on
// one side and runs 32 units through the hero to the other, so it also finds a wall that lies
// close to his centre.
void sbHeroKabeCheck(OBJWORK* objw, HERO_WORK* herow) {
  if (rvDG.hitmap_flag) return;
  float a = -_atan2(objw->muki[0], objw->muki[2]);
  if (a < -3.141592f) a += 6.283184f;
  if (a > 3.141592f) a -= 6.283184f;
  const float c = _cos(a), s = _sin(a);
  // Turns the horizontal speed along the wall, keeping its size.
  auto slide = [&] {
    const float v = _sqrt(objw->spd[0] * objw->spd[0] + objw->spd[2] * objw->spd[2]);
    objw->spd[0] = -s * v;
    objw->spd[2] = c * v;
  };
  const float y = objw->posi[1] - kKnee;
  {
    FVECTOR from, to;
    set4(from, objw->posi[0] + 16.0f * c, y, objw->posi[2] + 16.0f * s);
    set4(to, from[0] - kWallRay * c, y, from[2] - kWallRay * s);
    const float d = RayCrsJudgzNL(from, to);
    if (d > 0.0f && d < kWallRay) {
      // While this pad bit is held the speed is left as it is and only the position is corrected.
      if (!(herow->lvl & 0x2000)) slide();
      // A hit at 28 means the wall is 12 units from the centre; moving by 32 - 28 = 4 restores the
      // distance of 16. The second ray then starts from this corrected position.
      objw->posi[0] += (kWallRay - d) * c;
      objw->posi[2] += (kWallRay - d) * s;
    }
  }
  {
    FVECTOR from, to;
    set4(from, objw->posi[0] - 16.0f * c, y, objw->posi[2] - 16.0f * s);
    set4(to, from[0] + kWallRay * c, y, from[2] + kWallRay * s);
    const float d = RayCrsJudgzNL(from, to);
    if (d > 0.0f && d < kWallRay) {
      if (!(herow->lvl & 0x8000)) slide();
      objw->posi[0] += (d - kWallRay) * c;
      objw->posi[2] += (d - kWallRay) * s;
    }
  }
}

void sbHeroKabeCheck2(OBJWORK*, HERO_WORK*) {}

// Finds the floor for one foot among map and gimmick floors and returns its height, or
// RAYCRS_NO_HIT. yflag becomes 2 for the map, 3 for a gimmick and 0 for none. With hitmap_flag set
// the outputs are not written at all, so the caller must initialise them.
float Ashi_HitSub(OBJWORK* objw, float* hitposi, int* yflag, u_int* yukaobj, short* kage_flag, u_int* phcode) {
  if (rvDG.hitmap_flag) return RAYCRS_NO_HIT;
  HERO_WORK* herow = hero_work(objw);
  *yukaobj = 0;
  objw->reg4 = 0;
  *kage_flag = 0;
  *phcode = 0;
  *yflag = 0;
  if (herow == nullptr) return RAYCRS_NO_HIT;
  const bool reverse = upside_down(herow);
  const float foot_y = hitposi[1];
  // The probe has to cover the fastest fall of one frame, or a falling hero could pass through a
  // floor between two frames.
  const float reach = kFloorStart + herow->jumpspd_limit + herow->tenjo_hosei;

  // Gimmick floors, always probed downward.
  FVECTOR from, to;
  set4(from, hitposi[0], foot_y - kFloorStart, hitposi[2]);
  set4(to, hitposi[0], foot_y - kFloorStart + reach, hitposi[2]);
  OBJWORK* box = nullptr;
  const float dg = rvObjPolyHit(from, to, &box);
  *yukaobj = ee_addr(box);
  bool gim = dg != RAYCRS_NO_HIT;
  // The distance counts from 11.25 above the foot: with foot_y 100 and dg 13.25 the floor is at
  // 102. After a miss the value has no meaning, which is why gim is tested with it.
  const float gim_y = dg + foot_y - kFloorStart;

  // Objects the foot may ride.
  for (const s16 type : kRideTypes) {
    // The search position starts again at 0 for each type, and UgGetOBJWORKD moves it on until it
    // returns null.
    int next = 0;
    while (OBJWORK* o = UgGetOBJWORKD(3, type, next, &next)) NoriHitCheck4X(hitposi, o);
  }

  // The map floor, probed upward for an upside-down hero.
  const float start_y = reverse ? foot_y + kFloorStart : foot_y - kFloorStart;
  set4(from, hitposi[0], start_y, hitposi[2]);
  set4(to, hitposi[0], reverse ? start_y - reach : start_y + reach, hitposi[2]);
  u32 attr = 0;
  FVECTOR nor;
  const float dm = RayCrsJudgzNLcol(from, to, &attr, nor);
  const bool map_hit = dm != RAYCRS_NO_HIT;
  const float map_y = reverse ? foot_y - dm + kFloorStart : dm + foot_y - kFloorStart;

  if (gim && gim_y < start_y) gim = false;

  float window;
  // At rest a floor counts up to 32 units beyond the foot in the side and behind modes, which
  // keeps a board on a falling slope, but only 3 in other modes. In vertical motion the fall limit
  // sets the range.
  if (objw->spd[1] == 0.0f) {
    window = objw->bun1 == kModeSide || objw->bun1 == kModeBehind ? 32.0f : 3.0f;
  } else {
    window = herow->jumpspd_limit;
    if (objw->bun1 != kModeBehind) window += herow->tenjo_hosei;
  }
  const bool gim_counts = gim && gim_y <= foot_y + window;
  if (gim_counts) *kage_flag = 1;
  const bool map_counts = map_hit && (reverse ? map_y >= foot_y - window : map_y <= foot_y + window);
  if (map_counts) *phcode = attr;

  float floor_y = RAYCRS_NO_HIT;
  if (map_counts) {
    *yflag = 2;
    floor_y = map_y;
  }
  // The gimmick floor wins only if it is strictly higher than the map floor; at equal height the
  // map is kept.
  if (gim_counts && (!map_counts || gim_y < map_y)) {
    *yflag = 3;
    floor_y = gim_y;
  }
  // With no floor in range the hero is moved by the ceiling correction that TenjoHit took from the
  // object above him.
  if (!map_counts && !gim_counts) objw->posi[1] += herow->tenjo_hosei;
  return floor_y;
}

// Probes both feet and takes the higher floor, or for an upside-down hero the one with the larger
// y. With floors at 96 in front and 100 behind, an upright hero stands on 96.
float Ashi_HitCheck(OBJWORK* objw, int* retflag, int* kage_flag) {
  if (rvDG.hitmap_flag) return RAYCRS_NO_HIT;
  HERO_WORK* herow = hero_work(objw);
  if (herow == nullptr) return RAYCRS_NO_HIT;
  struct Foot {
    FVECTOR at;
    int yflag;
    u_int obj;
    short kage;
    u_int phcode;
    float y;
  } front{}, back{};
  foot_point(front.at, objw, 1.0f);
  foot_point(back.at, objw, -1.0f);
  Foot* const feet[] = {&front, &back};
  for (Foot* f : feet) {
    f->y = Ashi_HitSub(objw, f->at, &f->yflag, &f->obj, &f->kage, &f->phcode);
    // If both feet are on objects the back foot's object stays. Without one the earlier movebox is
    // kept, so it is not cleared here.
    if (f->obj) herow->movebox = ee_ptr<_objwork>(f->obj);
  }

  bool front_wins;
  if (upside_down(herow)) {
    if (back.y == RAYCRS_NO_HIT) {
      front_wins = true;
    } else if (front.y == RAYCRS_NO_HIT) {
      front_wins = false;
    } else {
      front_wins = back.y <= front.y;
    }
  } else {
    // A miss needs no case of its own here because RAYCRS_NO_HIT has to compare greater than a
    // real height. Upside down the larger y wins, so misses are sorted out first.
    front_wins = front.y <= back.y;
  }
  const Foot& win = front_wins ? front : back;
  *kage_flag = win.kage;
  herow->f_phcode = win.phcode;
  const int kind = win.yflag;
  // Both feet missed: the route change is skipped and retflag keeps its old value.
  if (front_wins && win.y == RAYCRS_NO_HIT) {
    herow->yuka_hit = kind;
    return win.y;
  }

  if (HeroRootChangeSub(objw, back.at, kind)) {
    objw->rtw.mcn = GetMichinori(&objw->rtw);
    bool ahead;
    if (herow->buki_muki == 1) {
      ahead = false;
    } else if (herow->buki_muki == 0) {
      ahead = true;
    } else {
      ahead = herow->mispd_buf >= 0;
    }
    // 35840 is 8.75 units, the distance from the hero's position to a foot. The route position is
    // moved by it because the back foot triggered the change.
    const s32 step = ahead ? kRouteStep : -kRouteStep;
    objw->rtw.mcn += step;
    MichiMove(&objw->rtw, step);
    if (win.kage == 1 && step > 0) *kage_flag = 3;
  }
  if (kind) *retflag = kind;
  herow->yuka_hit = kind;
  return win.y;
}

// Lands the hero if a floor is in reach: picks the action, then sets his height and clears the
// fall. Actions 27 and 40 never land here. Pit and water floors go to their own handlers and
// return before the landing values are written.
void Hero_JumpDown_Sub(OBJWORK* objw, HERO_WORK* herow) {
  if (rvDG.hitmap_flag) return;
  if (objw->bun0 == 27 || objw->bun0 == 40) return;
  const float floor_y = Ashi_HitCheck(objw, &herow->retflag, &herow->kage_flag);
  if (floor_y == RAYCRS_NO_HIT) return;
  if (herow->f_phcode == kPhPit) {
    rvPirPhCode01(objw, herow);
    return;
  }
  if (herow->f_phcode == kPhWater) {
    rvPirPhCode03(objw, herow);
    return;
  }
  if (GameGbl.pirLife[pad_of(herow)] <= 0 && objw->bun0 != 34 && (rvDG.opflag & 0x2)) {
    // The steps at the end still run after this, so a hero without life is also set on the floor.
    rvPirNoLife(objw, herow);
  } else if (objw->bun0 == 7) {
    objw->bun0 = 6;
  } else {
    herow->timer = 0;
    if (herow->rakka_flag & 0x2) {
      ySeKeyOn(kSeLanding, objw->posi, 0);
      herow->rakka_flag &= ~0x2;
    }
    // The actions below belong to the normal mode; in other modes bun0 stays as it is.
    if (objw->bun1 == kModeNormal) {
      const bool held = (objw->reg0 & kReg0Held) != 0;
      if (herow->michispd != 0) {
        if (objw->bun0 == 10) {
          objw->bun0 = 11;
          herow->michispd = herow->mispd = herow->mispd_buf = 0;
        } else if (objw->bun0 == 29) {
          objw->bun0 = 30;
          herow->mispd = herow->mispd_buf = herow->count = 0;
        } else {
          objw->bun0 = held ? 16 : 1;
        }
      } else if (held) {
        // spd[1] still holds the speed of the fall, because it is zeroed only at the very end. A
        // fall of 5.9 gives the light landing 13, one of 6.0 the heavy landing 3.
        if (objw->spd[1] < 6.0f) {
          objw->bun0 = 13;
        } else {
          objw->bun0 = 3;
          herow->count = 0;
        }
      } else if (objw->bun0 == 10) {
        objw->bun0 = 11;
        herow->mispd = herow->mispd_buf = 0;
      } else if (objw->bun0 == 29) {
        objw->bun0 = 30;
        herow->mispd = herow->mispd_buf = herow->count = 0;
      } else if (objw->spd[1] < 6.0f) {
        objw->bun0 = 11;
      } else {
        objw->bun0 = 3;
        herow->count = 0;
      }
    }
  }
  herow->spflag2 &= ~(0x1 | 0x4);
  objw->reg0 &= ~kReg0Landing;
  herow->timer = 0;
  objw->posi[1] = floor_y;
  objw->spd[1] = 0.0f;
}

void TenjoHit(OBJWORK* objw, HERO_WORK* herow) {
  if (rvDG.hitmap_flag) return;
  if (objw->bun0 == 14) return;
  // The ceiling points over the front and the back foot.
  FVECTOR top[2];
  foot_point(top[0], objw, 1.0f);
  foot_point(top[1], objw, -1.0f);
  // Starts 28 above the hero's position, so the map test below finds ceilings from 28 to 56 above
  // it.
  for (float* t : top) t[1] -= kCeiling;

  bool hit = false;
  FVECTOR up = {0.0f, -1.0f, 0.0f, 1.0f};
  for (float* t : top) {
    if (in_window(RayCrsJudgzN(t, up), 0.0f, kCeiling)) {
      hit = true;
      break;
    }
  }
  OBJWORK* box = nullptr;
  // Objects are tried only when the map has no hit, so box stays null for a map ceiling.
  if (!hit) {
    for (float* t : top) {
      FVECTOR to;
      // spd[1] is negative while rising, which lengthens the ray by this frame's climb, but a hit
      // counts only within 16 units.
      set4(to, t[0], t[1] + objw->spd[1] - 16.0f, t[2]);
      OBJWORK* b = nullptr;
      if (in_window(rvObjPolyHit(t, to, &b), 0.0f, 16.0f)) {
        hit = true;
        box = b;
        break;
      }
    }
  }
  if (!hit) return;
  if (objw->bun0 == 20 || objw->bun0 == 21) {
    // A small downward speed is used because 0 would mean standing on the ground, and the next
    // frame could then start a jump in mid-air.
    objw->spd[1] = 0.1f;
    // A flutter under an object with a positive freg3 takes that value as its correction, which
    // Ashi_HitSub adds to the probe length and to the height when no floor is found.
    if (box && box->freg3 > 0.0f) herow->tenjo_hosei = box->freg3;
  } else {
    ySeKeyOn(kSeCeiling, objw->posi, 0);
    objw->spd[1] = 0.1f;
    herow->tenjo_hosei = 0.0f;
  }
  objw->reg0 |= kReg0Ceiling;
}
