/*
 * Drives the wind bullet through its life as a small state machine on bun0: set-up, waiting out of
 * sight, start, flight out and return to the hero. SetKazd and the bullet talk through hitram: the
 * hero may launch it only in the ready state, and other objects report hits there while it flies.
 * The outward path depends on the hero's mode and on the aim kept in reg7. The return ignores
 * routes and shrinks an offset from the hero instead.
 */
#include "world/objkazd.h"

#include <cstdio>
#include <cstring>

#include "effects/feedback/cvfeedback.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/gim_route.h"
#include "world/k_math.h"
#include "world/objpir0.h"
#include "world/raycrs.h"
#include "world/route.h"
#include "world/tmddraw.h"

namespace {

// Steps (bun0).
enum : s16 { kStepCreate = 0, kStepOut = 1, kStepBack = 2, kStepBackWait = 3, kStepWait = 4, kStepStart = 5 };

// The hero's modes (bun1) the flight depends on.
constexpr s16 kModeSide = 2;
constexpr s16 kModeBehind = 3;
constexpr s16 kModePipe = 4;

// reg7, the hero's aim at the launch.
constexpr s32 kAimBack = 0x1;
constexpr s32 kAimCamera = 0x2;

// Y grows downward, so this parks the bullet far below.
constexpr float kParkY = 28672.0f;
constexpr float kAnchorHeight = 25.0f;
constexpr float kRangeRoute = 48.0f;
constexpr float kRangeCamera = 80.0f;
constexpr float kRangeSlide = 112.0f;
constexpr float kSlideSpeed = 14.0f;
constexpr float kCameraSpeed = 7.0f;
// Route speeds are 20.12 fixed point, so 0x6000 is 6 units a frame.
constexpr s32 kRouteSpeed = 0x6000;
constexpr float kSideLift = 41.0f;
constexpr int kOutFrames = 29;  // the flight turns back once reg0 exceeds it
constexpr int kBackFrames = 8;
constexpr float kWallReach = 30.0f;

// The hero's reg0 bits read or set here.
constexpr s32 kPirHolds = 0x1;
constexpr s16 kPirActRubber = 40;

BUKI_WORK* buki(OBJWORK* objw) { return static_cast<BUKI_WORK*>(objw->Work.get()); }
HERO_WORK* hero_work(OBJWORK* hero) { return hero ? static_cast<HERO_WORK*>(hero->Work.get()) : nullptr; }

// The point the bullet leaves from and comes back to.
void anchor_of(OBJWORK* hero, float* out) {
  // The point lies 25 units from the hero's feet towards his head: against slant in the pipe, at a
  // smaller y when upright and at a larger y when upside down.
  const HERO_WORK* hw = hero_work(hero);
  out[0] = hero->posi[0];
  out[1] = hero->posi[1];
  out[2] = hero->posi[2];
  out[3] = 1.0f;
  if (hero->bun1 == kModePipe && hw) {
    for (int i = 0; i < 3; ++i) out[i] -= kAnchorHeight * hw->slant[i];
  } else if (hw && (hw->gimm_flag & PIR_GIMM_REVERSE)) {
    out[1] += kAnchorHeight;
  } else {
    out[1] -= kAnchorHeight;
  }
}

float wrap_pi(float a) {
  if (a < -3.141592f) a += 6.283184f;
  if (a > 3.141592f) a -= 6.283184f;
  return a;
}

void clear_spd(OBJWORK* objw) { objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f; }

// Holds a position on an ending route at its end (or start): the route's
// own moves run on past them along the last (or first) segment.
void hold_on_route(RT_WRK* rtw) {
  s16 last = 0;
  if (!rtw->rtp || GetRootEndCode(rtw, &last) != ROUTE_END) return;
  const s32 end = GetRouteLength(rtw->rtp) << 12;
  const s32 at = GetMichinori(rtw);
  // On a route 100 units long, a position of 103 is moved back by 3 units.
  if (at > end) {
    MichiMove(rtw, end - at);
  } else if (at < 0) {
    MichiMove(rtw, -at);
  }
}

// Straight ahead of the board in the behind and pipe slides.
void fly_slide(OBJWORK* objw, OBJWORK* hero, HERO_WORK* hw) {
  // Overrides the range set at the start, because the bullet flies ahead of a sliding hero and
  // needs more room.
  objw->freg3 = kRangeSlide;
  const float base[3] = {hero->spd[0], 0.0f, hero->spd[2]};
  if (hero->bun1 == kModePipe) {
    FMATRIX m;
    sceVu0UnitMatrix(m);
    sceVu0RotMatrixY(m, m, -hero->freg1);
    sceVu0RotMatrixZ(m, m, hero->rot[2]);
    sceVu0RotMatrixX(m, m, hero->rot[0]);
    sceVu0RotMatrixY(m, m, hero->rot[1]);
    FVECTOR ahead = {0.0f, 0.0f, -1.0f, 0.0f}, dir;
    sceVu0ApplyMatrix(dir, m, ahead);
    for (int i = 0; i < 3; ++i) objw->spd[i] = base[i] + kSlideSpeed * dir[i];
  } else {
    float yaw = hero->rot[1] + hero->freg1;
    // With the mode's down direction held the throw goes backwards: half a turn is added and the
    // steering angle changes sign.
    if (hw->lvl & hw->down_move) yaw = hero->rot[1] + 3.141592f - hero->freg1;
    // Needed because _sin and _cos do no range reduction.
    yaw = wrap_pi(yaw);
    objw->spd[0] = base[0] + kSlideSpeed * -_sin(yaw);
    objw->spd[1] = kSlideSpeed * _sin(hero->rot[0]);
    objw->spd[2] = base[2] + kSlideSpeed * _cos(yaw);
  }
  for (int i = 0; i < 3; ++i) objw->posi[i] += objw->spd[i];
}

// Along the route the hero stands on.
void fly_route(OBJWORK* objw, OBJWORK* hero, HERO_WORK* hw) {
  BUKI_WORK* bw = buki(objw);
  if (hero->bun1 == kModeSide) {
    // Adding the hero's own speed lets the bullet pull ahead of him: at 0x5000 it flies at 0xB000,
    // or 11 units a frame.
    bw->mispd = hw->mispd + kRouteSpeed;
  } else {
    bw->mispd = (objw->reg7 & kAimBack) ? -kRouteSpeed : kRouteSpeed;
  }
  // The position comes from the route here, so a speed left from before must not remain.
  clear_spd(objw);
  MichiMove(&objw->rtw, bw->mispd);
  hold_on_route(&objw->rtw);
  if (hero->bun1 == kModeSide && hero->spd[1] == 0.0f) {
    MichiPosi(&objw->rtw, objw->posi);
    objw->posi[1] -= kSideLift;
    objw->posi[3] = 1.0f;
  } else if (hero->reg0 & PIR_REG0_GIMROUTE) {
    GimMichiPosiXZ(&objw->rtw, objw->posi, hw->okuyuka);
  } else {
    MichiPosiXZ(&objw->rtw, objw->posi);
  }
}

// Toward or away from the camera.
void fly_camera(OBJWORK* objw, OBJWORK* hero) {
  objw->spd[0] = kCameraSpeed * objw->muki[0];
  objw->spd[1] = 0.0f;
  objw->spd[2] = kCameraSpeed * objw->muki[2];
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
  // In the side mode the hero keeps moving, so his speed is added to stay level with him.
  if (hero->bun1 == kModeSide) {
    objw->posi[0] += hero->spd[0];
    objw->posi[2] += hero->spd[2];
  }
}

// Caught or bounced: straight back at the hero.
void turn_to_hero(OBJWORK* objw, OBJWORK* hero) {
  clear_spd(objw);
  FVECTOR at;
  anchor_of(hero, at);
  GetTaniVector2(objw->posi, at, objw->muki);
  // Sets the returning bit at once, so further hits are refused before the return step has run.
  objw->reg1 = 2;
  objw->bun0 = kStepBack;
}

void ObjInit(OBJWORK* objw) {
  const u32 adr = getmem(sizeof(BUKI_WORK));
  if (adr == 0 || adr == 0xffffffffu) {
    // Tried again next frame; meanwhile the bullet counts as at rest, so
    // that no shot waits for it.
    std::printf("ObjKazd: no block for the bullet's work\n");
    objw->hitram = KAZD_HIT_READY;
    return;
  }
  std::memset(ee_ptr<void>(adr), 0, sizeof(BUKI_WORK));
  objw->Work = ee_ptr<void>(adr);
  // The bullet is published after its work block is in place. If the allocation fails, bun0 stays
  // at the create step, and SetKazd refuses requests in that step.
  GameGbl.kazd = objw;
  objw->Pers = nullptr;
  objw->Draw = DrawKazd;
  objw->DrMir = DrawKazdMir;
  objw->hitram = KAZD_HIT_READY;
  objw->bun0 = kStepWait;
}

void ObjIki(OBJWORK* objw) {
  OBJWORK* hero = GameGbl.pirwen;
  HERO_WORK* hw = hero_work(hero);
  if (hw == nullptr) return;
  if (hero->bun1 == kModeBehind || hero->bun1 == kModePipe) {
    fly_slide(objw, hero, hw);
  } else if (!(objw->reg7 & kAimCamera)) {
    fly_route(objw, hero, hw);
  } else {
    fly_camera(objw, hero);
  }

  // The count starts at 0 and is raised after the move, so the 30th move is the last one out.
  objw->reg0 += 1;
  // This test comes first: a catch reported in the frame the range runs out skips the catch
  // effect, but hitram still says caught during the return.
  if (GetDistanceXZ(objw->posi, hero->posi) >= objw->freg3 || objw->hitram == KAZD_HIT_HIT || objw->reg0 > kOutFrames) {
    objw->bun0 = kStepBack;
  } else if (objw->hitram == KAZD_HIT_CATCH) {
    cvKazdTekiHit(objw);
    turn_to_hero(objw, hero);
  } else if (objw->hitram == KAZD_HIT_RUBBER) {
    cvKazdGumiHit(objw);
    turn_to_hero(objw, hero);
    hero->bun0 = kPirActRubber;
  }

  FVECTOR dir;
  dir[0] = objw->muki[0];
  dir[1] = 0.0f;
  dir[2] = objw->muki[2];
  dir[3] = 1.0f;
  sceVu0Normalize(dir, dir);
  // After a catch or bounce muki already points at the hero, so the ray then looks back along the
  // return path. Distances from 0 to 30 count as a wall.
  const float d = RayCrsJudgzN(objw->posi, dir);
  if (d >= 0.0f && d <= kWallReach) {
    objw->bun0 = kStepBack;
    cvKazdKabeHit(objw);
  }

  // Reached whichever test ended the flight. The offset from the anchor is cut into eighths: a dx
  // of 80 shrinks by 10 a frame and is used up after 8. reg0 restarts because the return counts
  // its own frames.
  if (objw->bun0 == kStepBack) {
    BUKI_WORK* bw = buki(objw);
    FVECTOR at;
    anchor_of(hero, at);
    bw->dx = objw->posi[0] - at[0];
    bw->dy = objw->posi[1] - at[1];
    bw->dz = objw->posi[2] - at[2];
    bw->modo_spd_x = bw->dx * 0.125f;
    bw->modo_spd_y = bw->dy * 0.125f;
    bw->modo_spd_z = bw->dz * 0.125f;
    objw->reg0 = 0;
    clear_spd(objw);
  }
}

void ObjModori(OBJWORK* objw) {
  OBJWORK* hero = GameGbl.pirwen;
  HERO_WORK* hw = hero_work(hero);
  if (hw == nullptr) return;
  BUKI_WORK* bw = buki(objw);
  objw->reg1 |= KAZD_REG1_RETURN;
  bw->dx -= bw->modo_spd_x;
  bw->dy -= bw->modo_spd_y;
  bw->dz -= bw->modo_spd_z;
  // Taken anew each frame, so the bullet closes in on the hero even while he moves.
  FVECTOR at;
  anchor_of(hero, at);
  objw->posi[0] = at[0] + bw->dx;
  objw->posi[1] = at[1] + bw->dy;
  objw->posi[2] = at[2] + bw->dz;
  // The hold bit is raised while a caught enemy is being brought back, ahead of the bullet's
  // arrival.
  if (objw->hitram == KAZD_HIT_CATCH) hero->reg0 |= kPirHolds;
  objw->reg0 += 1;
  if (objw->reg0 == kBackFrames) {
    if (objw->hitram == KAZD_HIT_CATCH) hw->spflag2 &= ~0x1;
    objw->bun0 = kStepWait;
    objw->hitram = KAZD_HIT_READY;
  }
}

void ObjModoWait(OBJWORK*) {}

// SetKazd has already put the bullet at the anchor when the launch is seen, so the parking height
// must not be written in that frame. Clearing hitram makes the bullet hittable.
void ObjWait(OBJWORK* objw) {
  if (objw->hitram != KAZD_HIT_LAUNCH) {
    objw->posi[1] = kParkY;
    return;
  }
  objw->bun0 = kStepStart;
  objw->hitram = KAZD_HIT_NONE;
}

// Starts a flight from fresh counters and the range for its aim; movement begins on the next call.
void ObjInit2(OBJWORK* objw) {
  BUKI_WORK* bw = buki(objw);
  objw->freg3 = (objw->reg7 & kAimCamera) ? kRangeCamera : kRangeRoute;
  bw->kaku_flag = 1;
  bw->timer = bw->count = 0;
  objw->reg0 = objw->reg1 = 0;
  objw->freg1 = 0.0f;
  objw->reg2 = 20480;
  objw->bun0 = kStepOut;
  cvKazdSet(objw);
}

// Indexed by bun0, so the order must match the step values.
void (*const kSteps[])(OBJWORK*) = {ObjInit, ObjIki, ObjModori, ObjModoWait, ObjWait, ObjInit2};
constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];

}  // namespace

void ObjKazd(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 >= kStepCount) return;
  kSteps[objw->bun0](objw);
}

void SetKazd(OBJWORK* objpw) {
  OBJWORK* objw = GameGbl.kazd;
  if (objw == nullptr || objw->hitram != KAZD_HIT_READY || objw->bun0 == kStepCreate) return;
  const HERO_WORK* hw = hero_work(objpw);
  if (hw == nullptr) return;
  objw->hitram = KAZD_HIT_LAUNCH;
  anchor_of(objpw, objw->posi);
  // Bit 1 selects the line to the camera and bit 0 reverses the direction: 0 is ahead, 1 back, 2
  // towards the camera and 3 away from it.
  objw->reg7 = static_cast<s32>(hw->buki_muki);
  if (hw->buki_muki & kAimCamera) {
    GetTaniVector(objpw->posi, GameGbl.cam.posi, objw->muki);
    if (hw->buki_muki & kAimBack) {
      objw->muki[0] = -objw->muki[0];
      objw->muki[2] = -objw->muki[2];
    }
  } else {
    objw->muki[0] = objpw->muki[0];
    objw->muki[2] = objpw->muki[2];
    // The bullet gets its own copy of the route position and can run on without moving the hero.
    objw->rtw = objpw->rtw;
  }
}

void DrawKazd(OBJWORK*) {}
void DrawKazdMir(OBJWORK*) {}
