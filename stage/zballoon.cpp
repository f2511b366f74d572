/*
 * Moves an enemy from the moment it is caught until it bursts: it flies back with the bullet, is
 * held above the hero, then is dropped or thrown. Z_Balloon00 and Z_Balloon01 each do one frame:
 * setup on the start step, the row function that bun0 selects from a table, the strikes between
 * captured enemies, the end test on hitram, then the common movement and orientation. Rows mostly
 * end an enemy by setting hitram bits, which start_burst turns into the burst row that frees it.
 * UgInitBalloon has to run first, because it selects the form and the start step. The hero's
 * mochifuku pointer, the hold bit in his reg0 and LastBalloonPic are shared with the rest of the
 * game and must change together with the steps.
 */
#include "stage/zballoon.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "effects/environment/cvenv.h"
#include "effects/feedback/cvfeedback.h"
#include "platform/ee/arith.h"
#include "render/sfxobj.h"
#include "stage/ugentry.h"
#include "stage/ugout.h"
#include "stage/ugpending.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzhit.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/k_math.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/raycrs.h"
#include "world/route.h"
#include "world/tmddraw.h"
#include "world/ugcam.h"

// The cylinder of the striking enemy in both hit searches below; the cylinder of the one being
// struck comes from the caller.
HITTBL2 bhit = {15.0f, 15.0f, 30.0f, 0.0f};
// The Part gives balloon_hit no values of its own; it is balloon_hit2's.
HITTBL2 balloon_hit = {15.0f, 15.0f, 30.0f, 0.0f};
// Used by the slide form when it is struck, while balloon_hit serves the normal form and the
// catching of a falling bomb.
HITTBL2 balloon_hit2 = {15.0f, 15.0f, 30.0f, 0.0f};

namespace {

constexpr float kPi = UG_PI;

// Hero words this file reads and writes.
constexpr u32 kGimmHoldsCharger = 0x4;  // a species-23 enemy is held
// Makes the falling row of the normal form start a downward throw even without a request in reg2.
constexpr u32 kGimmForcedRelease = 0x10;
constexpr s32 kPirReg0Holds = 0x1;
constexpr s32 kPirReg0Blocked = 0x2;
constexpr s32 kPirReg0Rising = 0x20;
constexpr s32 kSpCarried = 0x1;
constexpr s32 kSpFloat = 0x2;
constexpr s16 kPirRelease = 27;  // release or downward throw
constexpr s16 kPirNoRise = 38;
// While the hero is in this step the enemy spins faster, and one falling in the normal form is
// thrown downward.
constexpr s16 kPirTumuji = 41;

// The wind bullet's words.
constexpr s16 kKazdCatch = 1;
// The value of the bullet's hitram that ends the flight back and turns the enemy into a held one.
constexpr s16 kKazdBack = 8;
// While this bit is set in the bullet's reg1 the enemy stops following it, though the handover to
// the hero is still tested.
constexpr s32 kKazdStill = 0x1;

// Direction bits of flag2 (the hero's buki_muki at the throw).
constexpr s16 kThrowBack = 0x1;
// The throw leaves along the line given by the camera, and the normal form then skips the route
// following.
constexpr s16 kThrowDepth = 0x2;

// Sound requests of the captured enemy's set and the species' own.
enum {
  kSeCatch = 0,
  kSeBurst = 2,
  kSeThrow = 3,
  kSeCeiling = 4,
  kSeCatch2 = 5,
  kSeOwn16 = 16,
  kSeOwn17 = 17,
  kSeOwn18 = 18
};

// Heights above the hero are subtracted because y grows downward. With g = 1 the enemy hangs at
// hero y - 75, with g = -1 at hero y + 75.
constexpr float kHeldHeight = 75.0f;
constexpr float kSlideHeldHeight = 20.0f;
constexpr float kFlightLift = 29.0f;
constexpr int kFlightFrames = 60;
constexpr int kLongFlightFrames = 84;  // species 36 to 38
// The amount a thrown enemy's route work advances per frame; a backward throw uses it negated.
constexpr s32 kFlightRouteStep = 0x8000;
// Fuses in frames. One unit goes per frame, or two in a frame where the bomb is struck, and the
// warning starts when 60 or fewer are left.
constexpr int kBombFuse37 = 900, kBombFuse38 = 420, kBombWarning = 60;
constexpr int kWindupFrames = 5;

OBJWORK* hero() { return GameGbl.pirwen.get(); }
HERO_WORK* hero_work() { return hero() ? static_cast<HERO_WORK*>(hero()->Work.get()) : nullptr; }
OBJWORK* bullet() { return GameGbl.kazd.get(); }
ZAKO_WORK4* work4(OBJWORK* objw) { return static_cast<ZAKO_WORK4*>(objw->Work.get()); }
// The first word of the block at yOp is taken as the model's address, so the result is null when
// the object has no such block.
SFXOBJ* model_of(OBJWORK* objw) {
  const u32* holder = reinterpret_cast<u32*>(objw->yOp.get());
  return holder ? ee_ptr<SFXOBJ>(holder[0]) : nullptr;
}
// An object without work counts as species 0, so callers can compare the result without a null
// test of their own.
int species_of(OBJWORK* objw) {
  const auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  return w ? w->tekipic : 0;
}
bool is_bomb_species(int sp) { return sp == 37 || sp == 38; }

// Brings an angle into -pi to pi by whole turns: 3.5 becomes about -2.78, while pi itself stays as
// it is. It takes one pass per turn, so it suits angles that grow by small steps.
float wrap(float a) {
  while (a > kPi) a -= UG_PI2;
  while (a < -kPi) a += UG_PI2;
  return a;
}

// Clears the hold bit alone. The mochifuku pointer stays set, and hero_holds still answers by that
// pointer.
void clear_hero_hold() {
  if (OBJWORK* p = hero()) p->reg0 &= ~kPirReg0Holds;
}

bool hero_holds(OBJWORK* objw) {
  HERO_WORK* hw = hero_work();
  return hw && hw->mochifuku.get() == objw;
}

// The hero's facing in x and z, unit length (0 when it has none).
void hero_facing(float* f) {
  // Four floats are written, so f must have room for all of them even though y and w stay 0.
  f[0] = f[1] = f[2] = 0.0f;
  f[3] = 0.0f;
  if (!hero()) return;
  const float x = hero()->muki[0], z = hero()->muki[2];
  const float len = _sqrt(x * x + z * z);
  if (len == 0.0f) return;
  // Dividing by the horizontal length alone keeps the result at unit length even when muki has a
  // vertical part.
  f[0] = x / len;
  f[2] = z / len;
}

// Nearest map hit from p along the unit direction dir.
float ray(const float* p, const float* dir) {
  FVECTOR from = {p[0], p[1], p[2], 1.0f};
  FVECTOR d = {dir[0], dir[1], dir[2], 0.0f};
  return RayCrsJudgzN(from, d);
}

// Along the object's speed from (x, y + speed y, z); no hit without speed.
float speed_ray(OBJWORK* objw, bool lift) {
  // The direction is scaled to unit length, so the result is a distance in world units whatever
  // the speed, and callers can compare it with fixed limits such as 20 or 40.
  const float* v = objw->spd;
  const float len = _sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // This also keeps the divisions below from a zero length, which occurs in the first frame after
  // a release, when the speed has just been cleared.
  if (len == 0.0f) return RAYCRS_NO_HIT;
  const float from[3] = {objw->posi[0], objw->posi[1] + (lift ? v[1] : 0.0f), objw->posi[2]};
  const float dir[3] = {v[0] / len, v[1] / len, v[2] / len};
  return ray(from, dir);
}

// The held enemy's bob, 3 units over 64 frames.
float bob(const ZAKO_WORK4* w) { return 3.0f * _sin(wrap(static_cast<float>(w->count) * kPi / 4096.0f)); }

// Takes a tuning value from the debug data when that is present and the built-in fallback
// otherwise; the member pointer lets one function serve several fields.
int tetton2(int ZAK_DEFAULT::*field, int fallback) {
  return ugDebData.debp ? ugDebData.debp->zak_com.*field : fallback;
}

// ---- The wall tests of the held enemy: ahead along dir with the hero's
// blocked flags, or behind against it without them.
void wall_test(OBJWORK* objw, ZAKO_WORK4* w, const float* dir, bool ahead, float* dist_out) {
  // The same test serves both sides: s turns the direction round for the wall behind. Pushes and
  // squashes act on posi and scale directly, so a second call starts from what the first one left.
  const float s = ahead ? 1.0f : -1.0f;
  const float d0[3] = {dir[0] * s, 0.0f, dir[2] * s};
  // The ray starts 5 units out from the centre, so d is measured from there and not from posi.
  const float from[3] = {objw->posi[0] + 5.0f * d0[0], objw->posi[1], objw->posi[2] + 5.0f * d0[2]};
  float d = ray(from, d0);
  // Handed out before any push, so the caller sees the distance as it was found.
  if (dist_out) *dist_out = d;
  bool flagged = false;
  if (d < 20.0f) {
    // At most 5 units are corrected per frame. With d = 12 the push is 5 and d becomes 17, still
    // under 20, so the squash below applies as well.
    const float push = std::fmin(20.0f - d, 5.0f);
    w->tenoff = push;
    objw->posi[0] -= push * d0[0];
    objw->posi[2] -= push * d0[2];
    d += push;
    if (d < 20.0f) {
      // For d = 17 and a scale of 1, the width becomes 27 / 30 = 0.9, the height 2 - 0.9 = 1.1,
      // and the enemy moves back a further 17 * 0.1 = 1.7. The height must be computed after the
      // width, because it uses the new value.
      w->scale[0] = (d + 10.0f) / 30.0f * w->scale[0];
      w->scale[1] *= 2.0f - w->scale[0];
      const float back = d * (1.0f - w->scale[0]);
      objw->posi[0] -= back * d0[0];
      objw->posi[2] -= back * d0[2];
      // d already includes the push here, so the hero is blocked when the wall was found nearer
      // than 5 units.
      if (ahead && d < 10.0f) {
        flagged = true;
        // The hero's bit is set once per contact, on the frame the enemy's own wall bit goes up.
        if (!(objw->hitram & BLN_HIT_WALL)) {
          objw->hitram |= BLN_HIT_WALL;
          if (hero()) hero()->reg0 |= kPirReg0Blocked;
        }
      }
    }
  }
  // The call for the wall behind leaves the flags alone; otherwise it would undo what the call
  // ahead has just set.
  if (ahead && !flagged) {
    objw->hitram &= ~BLN_HIT_WALL;
    if (hero()) hero()->reg0 &= ~kPirReg0Blocked;
  }
}

// ---- Orientation: heading from the velocity plus the spin angle.
void set_rot(OBJWORK* objw, ZAKO_WORK4* w) {
  // A thrown enemy turns once in 32 frames, any other once in 128, before the hero's step adds its
  // share.
  float step = objw->bun0 == BLN_STEP_THROWN ? kPi / 16.0f : kPi / 64.0f;
  if (hero() && hero()->bun0 == kPirTumuji) step += kPi / 4.0f;
  objw->freg0 = wrap(objw->freg0 + step);
  const float vx = objw->spd[0], vz = objw->spd[2];
  // Measured from z toward x, unlike w->ang, which runs from x toward z. An enemy without
  // horizontal speed keeps the heading 0 and shows the spin alone.
  const float heading = vx != 0.0f || vz != 0.0f ? _atan2(vx, vz) : 0.0f;
  objw->rot[1] = wrap(heading + objw->freg0);
  if (objw->bun0 == BLN_STEP_DOWN) objw->rot[0] = wrap(objw->rot[0] + kPi / 16.0f);
  // Under reversed gravity the enemy is turned upside down.
  objw->rot[2] = w->g < 0.0f ? kPi : 0.0f;
}

}  // namespace

// The species' own forms keep the common orientation.
void UgZBallonSetRot(OBJWORK* objw, ZAKO_WORK4* w) { set_rot(objw, w); }
void UgZBallonKSetRot(OBJWORK* objw, ZAKO_WORK4* w) { set_rot(objw, w); }
void UgZBallonJSetRot(OBJWORK* objw, ZAKO_WORK4* w) { set_rot(objw, w); }
void UgZBallonOSetRot(OBJWORK* objw, ZAKO_WORK4* w) { set_rot(objw, w); }

namespace {

// ---- The first frame of both forms.
void first_frame(OBJWORK* objw, ZAKO_WORK4* w, bool species_cases, bool catch_effect = true) {
  // LastBalloonPic other than -1 means a carried enemy is being rebuilt, so the catch effect and
  // sounds are not repeated.
  if (catch_effect && LastBalloonPic == -1) {
    cvSetEnemyCatch(objw);
    UgSeOnReq(objw, kSeCatch);
    UgSeOnReq(objw, kSeCatch2);
  }
  // Remembered so that Z_BalloonXX can rebuild the enemy; a throw or a burst sets it back to -1.
  // It must come after the test above, which needs the old value.
  LastBalloonPic = w->tekipic;
  w->pad0 = 0;
  for (EEPtr<_objwork>& b : w->bnd) b = nullptr;
  // Stored as -1 in an s16, the mark of an unused index.
  for (s16& i : w->idx) i = static_cast<s16>(0xFFFF);
  objw->freg0 = 0.0f;
  objw->prty = 16;
  objw->option = BLN_CLASS_NONE;
  // For species 37 and 38 the switch below replaces this with their fuse when species_cases is
  // set.
  w->bomtimer = static_cast<s16>(objw->reg3);
  objw->reg1 = objw->reg2 = objw->reg5 = objw->reg6 = 0;
  w->timer = 0;
  w->count = 0;
  // The default reach of a downward throw: 60 frames at 8 units make 480 units before it bursts by
  // itself.
  w->nageint = 60;
  w->nagespd = 8.0f;
  objw->freg7 = 0.0f;
  w->scale[0] = w->scale[1] = w->scale[2] = 1.0f;
  w->g = 1.0f;
  if (hero()) objw->rtw = hero()->rtw;
  if (species_cases) {
    HERO_WORK* hw = hero_work();
    switch (w->tekipic) {
      case 23:
        // Taken back when the enemy is thrown forward, or by UgInitBalloonHitDead2.
        if (hw) hw->gimm_flag |= kGimmHoldsCharger;
        break;
      case 19:
        cvSetJetimoA(objw);
        break;
      case 37:
      case 38:
        objw->DrEff = DrawOinkTest;
        objw->option = BLN_CLASS_BOMB;
        w->bomtimer = static_cast<s16>(w->tekipic == 37 ? kBombFuse37 : kBombFuse38);
        break;
      default:
        break;
    }
  } else {
    // The slide form's weighted movement starts on its own speed alone.
    objw->freg3 = 1.0f;
    objw->ang[0] = objw->ang[1] = objw->ang[2] = objw->ang[3] = 0.0f;
  }
  objw->bun0 = BLN_STEP_FLYBACK;
}

// ---- Row 1: flying back with the bullet.
void Fukurami_Sub(OBJWORK* objw, ZAKO_WORK4* w, bool species_cases) {
  // With flag at 0 the hit searches pass over this enemy, so it strikes nothing on its way back.
  w->flag = 0;
  objw->hitram = 0;
  if (hero()) objw->rtw = hero()->rtw;
  w->scale[0] = w->scale[1] = 1.0f;
  OBJWORK* k = bullet();
  if (k == nullptr) return;
  if (!(k->reg1 & kKazdStill)) {
    // Half of the remaining gap is closed each frame, 80 to 40 to 20, so a moving bullet is
    // followed smoothly.
    for (int i = 0; i < 3; ++i) objw->posi[i] += (k->posi[i] - objw->posi[i]) * 0.5f;
    ++w->timer;
  }
  // The enemy stays in this row until the bullet reports its return; without a bullet the row has
  // already been left above.
  if (k->hitram != kKazdBack) return;
  w->timer = 0;
  objw->bun0 = BLN_STEP_HELD;
  UgModelSetBlnT(objw, w->tekipic, UgDrawGeneralFT, UgDrawGeneralMirFT);
  UgSeOffReq(objw, kSeCatch);
  OBJWORK* p = hero();
  HERO_WORK* hw = hero_work();
  if (p == nullptr || hw == nullptr) return;
  const int sp = w->tekipic;
  // Species 11 and 18 would lift the hero, so when he is in the step that forbids rising they
  // burst on arrival instead of being held.
  if (species_cases && (sp == 11 || sp == 18) && p->bun0 == kPirNoRise) {
    objw->hitram = BLN_HIT_BURST;
    if (hw->mochifuku.get() == objw) hw->mochifuku = nullptr;
    p->reg0 &= ~kPirReg0Holds;
    return;
  }
  hw->mochifuku = objw;
  // The height at which holding began. The rise limits of the held row are measured from it.
  objw->reg0 = ee_ftoi(objw->posi[1]);
  w->tenoff = 0.0f;
  if (!species_cases) return;
  if (sp == 11 || sp == 18) {
    UgSeOnReq(objw, kSeOwn17);
    objw->option = sp == 11 ? BLN_CLASS_RISE : BLN_CLASS_LONG;
    p->reg0 &= ~kPirReg0Rising;
    hw->spflag |= kSpCarried;
  } else if (sp == 19) {
    objw->option = BLN_CLASS_ROCKET;
    p->reg0 &= ~kPirReg0Rising;
    // The rocket is put straight into its place above the hero instead of being eased there, since
    // the held row passes it on to the rocket step after a single frame.
    objw->posi[0] = p->posi[0];
    objw->posi[1] = p->posi[1] - kHeldHeight * w->g;
    objw->posi[2] = p->posi[2];
    objw->spd[1] = 0.0f;
    objw->prty = 0;
  }
}

void Fukurami_Sub0(OBJWORK* objw, ZAKO_WORK4* w) { Fukurami_Sub(objw, w, true); }
void Fukurami_Sub1(OBJWORK* objw, ZAKO_WORK4* w) { Fukurami_Sub(objw, w, false); }

// ---- The forward throw of Z_Balloon00.
void InitNageFukurami(OBJWORK* objw, ZAKO_WORK4* w) {
  OBJWORK* p = hero();
  HERO_WORK* hw = hero_work();
  clear_hero_hold();
  // The direction is copied at the moment of the throw, so the hero can turn afterwards without
  // bending the flight.
  w->flag2 = hw ? static_cast<s16>(hw->buki_muki) : 0;
  LastBalloonPic = -1;
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (w->flag2 & kThrowDepth) {
    GetTaniVector(objw->posi, GameGbl.cam.posi, v);
    if (w->flag2 & kThrowBack) {
      v[0] = -v[0];
      v[2] = -v[2];
    }
    for (float& c : v) c *= 12.0f;
  } else if (p) {
    SetTaniVector(v, p->muki);
    v[0] *= 8.0f;
    v[2] *= 8.0f;
  }
  objw->spd[0] = v[0];
  objw->spd[1] = 0.0f;
  objw->spd[2] = v[2];
  w->scale[0] = w->scale[1] = 1.0f;
  // The angle runs from x toward z, so cos gives the x part and sin the z part wherever the flight
  // rebuilds its speed from it.
  w->ang = _atan2(objw->spd[2], objw->spd[0]);
  // The height the first frames of the flight ease toward: 29 above the hero, or below him in y
  // terms when g is -1.
  w->yold = (p ? p->posi[1] : objw->posi[1]) - kFlightLift * w->g;
  objw->reg1 = 0;
  // Overwriting reg2 also drops the 0x40 request that led here.
  objw->reg2 = 8;
  w->timer = 0;
  objw->bun0 = BLN_STEP_THROWN;
  UgSeOnReq(objw, kSeThrow);
  if (w->tekipic == 11) UgSeOffReq(objw, kSeOwn17);
}

// Released: falling, rising or the rocket, by class.
void InitFutsuuFukurami(OBJWORK* objw, ZAKO_WORK4* w) {
  // Class long has no case of its own: once released it falls like an ordinary enemy, and only
  // while held does it lift.
  if (objw->option == BLN_CLASS_RISE) {
    objw->bun0 = BLN_STEP_RISE;
  } else if (objw->option == BLN_CLASS_ROCKET) {
    objw->bun0 = BLN_STEP_ROCKET;
  } else {
    objw->bun0 = BLN_STEP_FALL;
  }
  w->timer = 0;
  objw->reg1 = 0;
  objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f;
  // The hero must lose both bits here, or he would still count as carried by an enemy he has let
  // go.
  if (HERO_WORK* hw = hero_work()) hw->spflag &= ~(kSpCarried | kSpFloat);
}

// The route part of a forward flight: speed from the route work moved by
// step, the height rule, and the heading steered toward the route.
void follow_route(OBJWORK* objw, ZAKO_WORK4* w, s32 step) {
  // The route work is moved first and the distance it covered becomes this frame's speed, so the
  // enemy keeps pace with the route. That distance has no sign: forward or backward lies in w->ang
  // alone.
  FVECTOR before = {0.0f, 0.0f, 0.0f, 1.0f}, after = {0.0f, 0.0f, 0.0f, 1.0f};
  MichiPosi(&objw->rtw, before);
  MichiMove(&objw->rtw, step);
  MichiPosi(&objw->rtw, after);
  const float s = UgGetDistanceXZ(before, after);
  objw->spd[0] = s * _cos(w->ang);
  objw->spd[2] = s * _sin(w->ang);

  const float g = w->g;
  // With g = 1, a route at y = 100 and the enemy at 90 give e = 10 and a speed of 10 - 29 = -19,
  // which brings it to 71, exactly 29 above the route. An enemy already higher than that gets 0
  // and is not pulled down.
  const float e = (after[1] - objw->posi[1]) * g;
  if (e > kFlightLift * g) {
    objw->spd[1] = 0.0f;
  } else {
    const float e2 = e - kFlightLift * g;
    if (e2 < -768.0f * g) {
      objw->spd[1] = -32.0f * g < e2 ? -768.0f * g : 0.0f;
    } else {
      objw->spd[1] = e2;
    }
  }

  // Steering happens at frames 4, 8 and so on up to 28, seven times. Each turn is limited to pi /
  // 48, or 3.75 degrees, so a flight bends by 26.25 degrees at most.
  if (objw->reg1 % 4 == 0 && objw->reg1 < 31) {
    float dir[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GetMichiVec(&objw->rtw, dir);
    float target = _atan2(dir[2], dir[0]);
    // A backward throw runs against the route's direction, so its target heading is turned by half
    // a circle.
    if (w->flag2 & kThrowBack) target = wrap(target + kPi);
    float turn = wrap(target - w->ang);
    const float most = kPi / 48.0f;
    if (turn > most) turn = most;
    if (turn < -most) turn = -most;
    w->ang = wrap(w->ang + turn);
    // The speed is rebuilt so that the new heading counts in this same frame.
    objw->spd[0] = s * _cos(w->ang);
    objw->spd[2] = s * _sin(w->ang);
  }
}

// Ends a forward flight when its frames are over; 1 then.
bool flight_over(OBJWORK* objw, ZAKO_WORK4* w) {
  // Counted before the test, so a throw that starts at reg1 = 0 ends in its 60th frame, or in its
  // 84th for species 36 to 38.
  ++objw->reg1;
  const int sp = w->tekipic;
  const int frames = sp >= 36 && sp <= 38 ? kLongFlightFrames : kFlightFrames;
  if (objw->reg1 >= frames) {
    objw->hitram |= BLN_HIT_END;
    return true;
  }
  return false;
}

// ---- Row 2: held above the hero.
void Fukurami2_Sub0(OBJWORK* objw, ZAKO_WORK4* w) {
  OBJWORK* p = hero();
  HERO_WORK* hw = hero_work();
  if (p == nullptr || hw == nullptr) return;
  // Tested before the hero's release step, so a throw request wins when both come in one frame.
  if (objw->reg2 & 0x40) {
    InitNageFukurami(objw, w);
    return;
  }
  if (p->bun0 == kPirRelease) {
    // Placed exactly before the drop, so the bob and the easing lag do not carry over into the
    // fall.
    objw->posi[0] = p->posi[0];
    objw->posi[1] = p->posi[1] - kHeldHeight * w->g;
    objw->posi[2] = p->posi[2];
    if (w->tekipic == 23) {
      cvSetElvilB();
      UgSeOnReq(objw, kSeOwn17);
    }
    InitFutsuuFukurami(objw, w);
    return;
  }

  // A held enemy can strike others.
  w->flag = 1;
  // The route position is kept equal to the hero's, so that a throw starts its route following
  // from where he stands.
  objw->rtw = p->rtw;
  // 128 per frame against a cycle of 8192 gives the 64-frame bob. The wrap at 65536 falls after
  // eight whole cycles, so the motion has no jump.
  w->count = static_cast<u16>(w->count + 128);
  const float target[3] = {p->posi[0], p->posi[1] - kHeldHeight * w->g - bob(w), p->posi[2]};
  const bool lifting = objw->option == BLN_CLASS_RISE || objw->option == BLN_CLASS_LONG;
  // A lifting enemy follows without lag because the hero hangs on it; others close half the gap
  // each frame.
  for (int i = 0; i < 3; ++i) objw->posi[i] += (target[i] - objw->posi[i]) * (lifting ? 1.0f : 0.5f);
  w->scale[0] = w->scale[1] = 1.0f;

  // The ceiling is probed above the centre, then 20 units ahead and 20 behind along the route.
  // Each probe runs only if the ones before found nothing, since a contact moves and squashes the
  // enemy and would otherwise be applied twice in a frame.
  int flg = 0;
  UgTenHit(objw, p, objw->posi, 5.0f, &flg);
  if (!flg) {
    float dir[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GetMichiVec(&objw->rtw, dir);
    float ahead[4] = {objw->posi[0] + 20.0f * dir[0], objw->posi[1], objw->posi[2] + 20.0f * dir[2], 1.0f};
    UgTenHit(objw, p, ahead, 10.0f, &flg);
    if (!flg) {
      float behind[4] = {objw->posi[0] - 20.0f * dir[0], objw->posi[1], objw->posi[2] - 20.0f * dir[2], 1.0f};
      UgTenHit(objw, p, behind, 10.0f, &flg);
    }
  }
  if (!flg) {
    UgSeClrReq(objw, kSeCeiling);
    objw->hitram &= ~BLN_HIT_CEILING;
  }

  float facing[4];
  hero_facing(facing);
  wall_test(objw, w, facing, true, nullptr);
  wall_test(objw, w, facing, false, nullptr);

  // Positive when the enemy has gone up, as y falls with height. Held from y = 1000, a rise-class
  // enemy bursts once it is above y = 717.
  const float risen = static_cast<float>(objw->reg0) - objw->posi[1];
  switch (objw->option) {
    case BLN_CLASS_RISE:
      hw->spflag |= kSpCarried;
      if (risen > 283.0f) objw->hitram = BLN_HIT_BURST;
      break;
    case BLN_CLASS_LONG: {
      hw->spflag |= kSpCarried;
      const int count = tetton2(&ZAK_DEFAULT::tetton2_count, 416);
      const int ypmax = tetton2(&ZAK_DEFAULT::tetton2_ypmax, 1264);
      // Two limits end the lift: the height gained and the frames spent, 1264 units and 416 frames
      // unless the debug data says otherwise.
      if (risen > static_cast<float>(ypmax) || objw->reg1 > count) objw->hitram = BLN_HIT_BURST;
      // With count = 416 the pulsing starts after frame 296. At frame 356 t is 0.5 and the amount
      // 0.1, and it reaches 0.2 at the end as a warning of the burst.
      if (objw->reg1 > count - 120) {
        objw->freg4 = wrap(objw->freg4 + kPi / 16.0f);
        // The shrink deepens over the last 120 frames.
        const float t = static_cast<float>(objw->reg1 - (count - 120)) / 120.0f;
        UgTObjScaleffXZ(model_of(objw), objw->freg4, 0.2f * t);
      }
      ++objw->reg1;
      break;
    }
    case BLN_CLASS_ROCKET:
      hw->spflag |= kSpCarried;
      objw->bun0 = BLN_STEP_ROCKET;
      objw->spd[1] = 0.0f;
      objw->prty = 0;
      if (risen > 2830.0f) objw->hitram = BLN_HIT_BURST;
      break;
    default:
      break;
  }
  // Comes after the class limits, so that a burst decided in this frame also takes away the hero's
  // hold.
  if (objw->hitram & 0xFFF) clear_hero_hold();
}

// ---- Row 3: released and falling.
void start_down_throw(OBJWORK* objw, ZAKO_WORK4* w) {
  objw->bun0 = BLN_STEP_DOWN;
  objw->spd[0] = objw->spd[2] = 0.0f;
  objw->spd[1] = w->nagespd * w->g;
  // reg1 counts the frames of the downward throw, so it has to start at 0.
  objw->reg1 = objw->reg3 = 0;
  w->flag2 = 0;
  // As in the forward throw, this replaces the request bits too, here the 0x10 that asks for the
  // downward throw.
  objw->reg2 = 8;
}

void Fuku_Normal_Sub0(OBJWORK* objw, ZAKO_WORK4* w) {
  OBJWORK* p = hero();
  HERO_WORK* hw = hero_work();
  w->flag = 0;
  // Tells the caller that this row adds the speed itself; without it the enemy would move twice
  // per frame.
  w->pad0 = 1;
  const bool bomb = objw->option == BLN_CLASS_BOMB;
  // With a surface less than 40 units away along the fall, the gathered speed is dropped and the
  // enemy sinks at 0.5 per frame.
  if (speed_ray(objw, false) < 40.0f) {
    if (bomb && UgZakoKAZDHitCheck2(objw, &balloon_hit)) {
      // UgInitBalloon selects the start step, and the line after next replaces it at once. The
      // first-frame setup is thereby skipped, so the bomb keeps its class and its running fuse
      // when caught again.
      UgInitBalloon(objw);
      bullet()->hitram = kKazdCatch;
      objw->bun0 = BLN_STEP_FLYBACK;
      return;
    }
    objw->spd[0] = objw->spd[2] = 0.0f;
    objw->spd[1] = 0.5f * w->g;
  } else {
    // A bomb gains speed half as fast again as the others, but is held to 32 units per frame
    // either way.
    objw->spd[1] += (bomb ? 0.75f : 0.5f) * w->g;
    if (bomb) {
      if (objw->spd[1] > 32.0f) objw->spd[1] = 32.0f;
      if (objw->spd[1] < -32.0f) objw->spd[1] = -32.0f;
    }
    // While the hero is still in his release step and still points at this enemy, it hangs in
    // place instead of falling.
    if (p && p->bun0 == kPirRelease && hero_holds(objw)) objw->spd[1] = 0.0f;
  }
  for (int i = 0; i < 3; ++i) objw->posi[i] += objw->spd[i];
  if (!w->pad0) objw->posi[1] += 1.0f;

  const bool asked = (objw->reg2 & 0x10) != 0;
  if (asked || (p && p->bun0 == kPirTumuji) || (hw && (hw->gimm_flag & kGimmForcedRelease))) {
    // A requested throw of species 23 goes to its own step; one forced by the hero's step or flag
    // is an ordinary downward throw.
    if (w->tekipic == 23 && asked) {
      cvSetElvilC(objw);
      UgSeOffReq(objw, kSeOwn17);
      UgSeOnReq(objw, kSeOwn18);
      objw->bun0 = BLN_STEP_TAME;
      return;
    }
    start_down_throw(objw, w);
    // Row 3 moved the enemy itself; the downward throw is moved by the
    // common step again, which it would otherwise never be.
    w->pad0 = 0;
  }
}

// ---- Row 5: thrown forward.
void Fuku_Nage_Sub0(OBJWORK* objw, ZAKO_WORK4* w) {
  w->flag = 1;
  if (w->tekipic == 23) {
    if (HERO_WORK* hw = hero_work()) hw->gimm_flag &= ~kGimmHoldsCharger;
  }
  // Runs in the first six frames, because reg1 is tested before flight_over raises it. Halving six
  // times leaves 1/64 of the gap to the throwing height.
  if (objw->reg1 < 6) objw->posi[1] += (w->yold - objw->posi[1]) * 0.5f;
  flight_over(objw, w);
  // Uses the speed left by the previous frame, since the route following below has not yet set the
  // new one.
  const float d = speed_ray(objw, true);
  if (d < 20.0f) {
    if (objw->option == BLN_CLASS_BOMB) {
      objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f;
      // The contact point on the wall and the position before it are stored for the bounce row,
      // which starts with its timer at 0.
      w->hitpos[0] = objw->posi[0] + d * _cos(w->ang);
      w->hitpos[1] = objw->posi[1];
      w->hitpos[2] = objw->posi[2] + d * _sin(w->ang);
      w->hitpos[3] = 1.0f;
      std::memcpy(w->bakpos, objw->posi, sizeof w->bakpos);
      objw->bun0 = BLN_STEP_BOUNCE_WALL;
      w->timer = 0;
      UgSeOnReq(objw, kSeOwn16);
      return;
    }
    objw->hitram |= BLN_HIT_END;
  }
  // A depth throw keeps its launch speed and flies straight.
  if (w->flag2 & kThrowDepth) return;
  follow_route(objw, w, (w->flag2 & kThrowBack) ? -kFlightRouteStep : kFlightRouteStep);
}

// ---- Row 7: thrown downward.
void down_throw(OBJWORK* objw, ZAKO_WORK4* w, bool bounces) {
  // Set again each frame, so a change of g or of the throw parameters acts during the throw.
  objw->spd[1] = w->nagespd * w->g;
  w->flag = 1;
  ++objw->reg1;
  const float dir[3] = {0.0f, objw->spd[1] < 0.0f ? -1.0f : 1.0f, 0.0f};
  // The ray starts where the enemy will be after this frame's step.
  const float from[3] = {objw->posi[0], objw->posi[1] + objw->spd[1], objw->posi[2]};
  const float d = ray(from, dir);
  // The time limit is tested before the ground, so a throw that runs out in the same frame bursts
  // and does not bounce.
  if (objw->reg1 >= w->nageint) {
    objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f;
    objw->hitram |= BLN_HIT_BURST;
  } else if (bounces && d < 20.0f) {
    std::memcpy(w->bakpos, objw->posi, sizeof w->bakpos);
    // Copies the three coordinates of the ray's start; the next line moves y along the ray onto
    // the surface.
    std::memcpy(w->hitpos, from, sizeof from);
    w->hitpos[1] += d * dir[1];
    w->hitpos[3] = 1.0f;
    objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f;
    w->timer = 0;
    objw->bun0 = BLN_STEP_BOUNCE_GROUND;
    UgSeOnReq(objw, kSeOwn16);
  } else if (d < 10.0f) {
    objw->hitram |= BLN_HIT_END;
    objw->reg5 = 1;
  }
}

void Fuku_Nage2_Sub0(OBJWORK* objw, ZAKO_WORK4* w) { down_throw(objw, w, objw->option == BLN_CLASS_BOMB); }

// ---- Row 8: the burst.
void BalloonDieSub(OBJWORK* objw, ZAKO_WORK4* w, bool species_cases) {
  // A bomb has its own blast, which gets the frame number starting from 0 and is called each frame
  // until the object is gone.
  if (species_cases && objw->option == BLN_CLASS_BOMB) {
    objw->hitram |= BLN_HIT_BLAST;
    const int t = w->timer;
    ++w->timer;
    UgOnikInovol(objw, t);
    return;
  }
  const int t = w->timer;
  ++w->timer;
  // The burst plays for three frames first. The hero's pointer is dropped before the object is
  // freed one frame later, so it never points at a freed enemy through this path.
  if (t == 3) {
    UgSeOnReq(objw, kSeBurst);
    if (HERO_WORK* hw = hero_work(); hw && hw->mochifuku.get() == objw) hw->mochifuku = nullptr;
  }
  if (t < 4) return;
  // Enemies bound by a species-36 striker end together with it. Each slot is emptied before its
  // victim is ended, and one already removed is passed over.
  for (EEPtr<_objwork>& b : w->bnd) {
    OBJWORK* victim = b.get();
    b = nullptr;
    if (victim && victim->stat0 != 0) UgInitBalloonHitDead(victim, static_cast<ZAKO_COMMON*>(victim->Work.get()));
  }
  if (species_cases) {
    if (w->tekipic == 19) {
      clear_hero_hold();
      ugCwork.DirectCam = 16;
    } else if (w->tekipic == 23) {
      cvDeleteElvilC(objw);
    }
  }
  // Has to come before the object is freed, as it needs htblid.
  UgOutFlagDieSet(static_cast<int>(objw->htblid));
  UgFreeOBJWORK(objw);
}

void BalloonDieSub0(OBJWORK* objw, ZAKO_WORK4* w) { BalloonDieSub(objw, w, true); }
void BalloonDieSub1(OBJWORK* objw, ZAKO_WORK4* w) { BalloonDieSub(objw, w, false); }

typedef void (*BLNFUNC)(OBJWORK*, ZAKO_WORK4*);

// Rows are found by the step number in bun0, so an entry's place in the table is its meaning;
// adding one in the middle would shift every step after it.
constexpr int kRows00 = 19;
constexpr BLNFUNC Zako_Move_Sub00[kRows00] = {
    nullptr,          Fukurami_Sub0,    Fukurami2_Sub0,   Fuku_Normal_Sub0, nullptr,
    Fuku_Nage_Sub0,   BalloonRiseSub,   Fuku_Nage2_Sub0,  BalloonDieSub0,   BalloonRiseSubX0,
    BalloonRiseSubX1, BalloonRiseSubX2, BalloonRiseSubX3, BalloonTAME,      BalloonRazod0,
    BalloonRazod1,    nullptr,          BalloonPoyo,      BalloonPoyo2,
};

void run_row(const BLNFUNC* table, int rows, OBJWORK* objw, ZAKO_WORK4* w) {
  // A number outside the table or an empty row does nothing. The step is read once, so a row that
  // changes bun0 hands over in the next frame and not within this one.
  const int step = objw->bun0;
  if (step < 0 || step >= rows || table[step] == nullptr) return;
  table[step](objw, w);
}

// The burst of a captured enemy: its effects and step 8.
void start_burst(OBJWORK* objw, ZAKO_WORK4* w, bool species_cases) {
  cvSetEnemyBreak(objw);
  if (species_cases && objw->option == BLN_CLASS_BOMB) {
    cvSetBuppyA(objw->posi);
    UgSeOnReq(objw, kSeOwn18);
  }
  // Set here so that the restorer does not bring back an enemy that has burst.
  LastBalloonPic = -1;
  objw->bun0 = BLN_STEP_BURST;
  // With flag at 0 the bursting enemy strikes nothing more, and the burst row relies on timer
  // starting from 0.
  w->flag = 0;
  w->timer = 0;
}

// Whether another captured enemy strikes this one (its cylinder cyl).
bool struck_by_another(OBJWORK* objw, ZAKO_WORK4* w, HITTBL2* cyl) {
  // An enemy that has already spent its strike on another is not struck in turn.
  if (objw->hitram & BLN_HIT_STRUCK) return false;
  if (!(w->flag || objw->bun0 == BLN_STEP_FALL)) return false;
  if (UgBalloonHitCheck3(objw, cyl) == nullptr) return false;
  // Species 36 survives a strike. The result is still true, and the normal form uses it to shorten
  // a bomb's fuse.
  if (w->tekipic != 36) objw->hitram |= BLN_HIT_BURST;
  return true;
}

}  // namespace

// ---- Conversion and creation.

namespace {

void init_balloon(OBJWORK* objw, bool lines) {
  auto* w = work4(objw);
  if (lines) UgDebPrintf("UgInitBalloon %d\n", w ? w->tekipic : -1);
  if (w) UgResetMotStat(reinterpret_cast<ZAKO_WORK*>(w));
  objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f;
  objw->stat0 = BLN_FAMILY;
  const OBJWORK* p = hero();
  // The form is fixed here by the hero's state at the catch; nothing in the step functions changes
  // it later.
  objw->stat1 = p && (p->bun1 == 2 || p->bun1 == 3) ? BLN_TYPE_SLIDE : BLN_TYPE_NORMAL;
  if (w && w->tekipic == 1) {
    SFXOBJ* m = model_of(objw);
    cvDetachPoolA_Sfxobj(m, 13);
    cvDetachPoolA_Sfxobj(m, 17);
  }
  // The rest of the setup waits for the first run of the step function, which recognises this
  // value.
  objw->bun0 = BLN_STEP_START;
  if (w) w->flag = 0;
  objw->hitram = 0;
  // The hero points at the enemy from the catch on, before it reaches him.
  if (HERO_WORK* hw = hero_work()) hw->mochifuku = objw;
}

// A cleared enemy of species tekipic at the hero, in objw or a free slot.
OBJWORK* make_at_hero(OBJWORK* objw, int tekipic) {
  // Returns null when no slot or memory is left, so callers must test the result before using it.
  if (objw == nullptr) objw = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (objw == nullptr) return nullptr;
  InitObjWork(objw);
  const u32 work = getmem(ZAKO_WORK_BLOCK);
  // The second block is requested only if the first was given, and the first is returned if the
  // second fails, so a failure leaks nothing and the slot is marked free again.
  const u32 prim = work == 0xffffffffu ? 0xffffffffu : getmem(ZAKO_WORK_BLOCK);
  if (prim == 0xffffffffu) {
    if (work != 0xffffffffu) freemem(ee_ptr<void>(work));
    UgDebPrintf("UgSetBalloon: no block\n");
    objw->stat0 = 0;
    return nullptr;
  }
  // Cleared because only a few fields are filled in below.
  std::memset(ee_ptr<void>(work), 0, ZAKO_WORK_BLOCK);
  std::memset(ee_ptr<void>(prim), 0, ZAKO_WORK_BLOCK);
  objw->stat0 = 3;
  objw->stat1 = 0x800;
  objw->Work = ee_ptr<void>(work);
  objw->Prim = ee_ptr<void>(prim);
  if (OBJWORK* p = hero()) std::memcpy(objw->posi, p->posi, sizeof objw->posi);
  objw->posi[3] = 1.0f;
  objw->option = 255;
  objw->htblid = 255;
  auto* w = ee_ptr<ZAKO_WORK4>(work);
  w->tekipic = static_cast<s16>(tekipic);
  w->mp0 = nullptr;
  w->gmp = nullptr;
  w->motno = 0;
  w->flag = 0;
  w->flag2 = -1;
  UgModelSetT(objw, tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  return objw;
}

}  // namespace

void UgInitBalloon(OBJWORK* objw) { init_balloon(objw, true); }
void UgInitBalloon2(OBJWORK* objw) { init_balloon(objw, false); }

OBJWORK* UgSetBalloon(OBJWORK* objw, int tekipic) {
  objw = make_at_hero(objw, tekipic);
  if (objw == nullptr) return nullptr;
  // When an enemy is being rebuilt the bullet is set as already returned, so the first row passes
  // it to the hero without waiting.
  if (OBJWORK* k = bullet()) k->hitram = LastBalloonPic != -1 ? kKazdBack : kKazdCatch;
  UgInitBalloon(objw);
  return objw;
}

void UgInitBalloonMT(OBJWORK* objw) {
  auto* w = work4(objw);
  if (w == nullptr) return;
  // Does the setup at once and without the catch effect. It leaves the fly-back step, so the step
  // function will not do it a second time.
  first_frame(objw, w, objw->stat1 == BLN_TYPE_NORMAL, false);
}

OBJWORK* UgSetBalloonMT(int tekipic) {
  OBJWORK* objw = make_at_hero(nullptr, tekipic);
  if (objw == nullptr) return nullptr;
  // Must be decided before the setup below, which stores the species in LastBalloonPic and would
  // make the test true each time.
  if (OBJWORK* k = bullet()) k->hitram = LastBalloonPic != -1 ? kKazdBack : kKazdCatch;
  UgInitBalloon(objw);
  UgInitBalloonMT(objw);
  return objw;
}

void UgInitBalloonOB(OBJWORK* objw) {
  objw->stat0 = BLN_FAMILY;
  objw->stat1 = BLN_TYPE_NORMAL;
  objw->bun0 = BLN_STEP_START;
  objw->hitram = BLN_HIT_BURST;
}

// ---- The step of Z_Balloon00.

void Z_Balloon00(OBJWORK* objw) {
  auto* w = work4(objw);
  if (w == nullptr) return;
  if (objw->bun0 == BLN_STEP_START) first_frame(objw, w, true);
  HERO_WORK* hw = hero_work();
  // Read anew each frame, so a reversal of gravity reaches the holding, throwing and falling rows
  // together.
  w->g = hw && (hw->gimm_flag & PIR_GIMM_REVERSE) ? -1.0f : 1.0f;
  // Parked enemies are bound to a species-36 striker and wait for its burst to end them.
  if (objw->bun0 == BLN_STEP_PARKED) return;

  run_row(Zako_Move_Sub00, kRows00, objw, w);
  if (objw->stat0 == 0) return;  // removed by its burst or blast
  UgZSe(objw, w->tekipic);
  if (objw->bun0 == BLN_STEP_BURST || objw->bun0 == BLN_STEP_TAME) return;

  const bool struck = struck_by_another(objw, w, &balloon_hit);

  if (objw->option == BLN_CLASS_BOMB) {
    // The old value is kept so that each limit is seen as it is crossed. A struck bomb going from
    // 61 to 59 still starts its warning, and does so once.
    const int before = w->bomtimer;
    w->bomtimer = static_cast<s16>(w->bomtimer - (struck ? 2 : 1));
    if (before > kBombWarning && w->bomtimer <= kBombWarning) {
      cvSetBuppyB(objw);
      UgSeOnReq(objw, kSeOwn17);
    }
    if (before > 0 && w->bomtimer <= 0) {
      cvDeleteBuppyB(objw);
      if (objw->bun0 != BLN_STEP_FLYBACK) {
        objw->hitram = BLN_HIT_BURST;
        if (objw->bun0 == BLN_STEP_HELD) clear_hero_hold();
      }
    }
  }

  if (w->tekipic == 36) {
    if (objw->hitram & BLN_HIT_BIND) {
      objw->bun0 = BLN_STEP_BIND;
      // Clearing all of hitram also drops the strike and end bits, so the striker goes on to bind
      // its victim instead of bursting.
      objw->hitram = 0;
    }
    if (objw->bun0 != BLN_STEP_BIND && objw->bun0 != 15)
      UgyObjScaleUp(reinterpret_cast<tOBJECT2*>(objw->yOp.get()), 1.0f, 8.0f);
  }

  if (objw->hitram & BLN_HIT_ENDS) {
    start_burst(objw, w, true);
    return;
  }
  if (objw->option == BLN_CLASS_ROCKET) {
    // The whole path of this frame is tested, so a fast rocket cannot pass through a wall between
    // two positions.
    FVECTOR to = {objw->posi[0] + objw->spd[0], objw->posi[1] + objw->spd[1], objw->posi[2] + objw->spd[2], 1.0f};
    if (RayCrsJudgzNL(objw->posi, to) < RAYCRS_NO_HIT) {
      objw->reg1 = 0;
      LastBalloonPic = -1;
      objw->bun0 = BLN_STEP_BURST;
      clear_hero_hold();
      ugCwork.DirectCam = 16;
      w->flag = 0;
      w->timer = 0;
      return;
    }
  }
  objw->reg2 &= ~0x1;
  // Rows that set pad0 have already added their speed, and a second addition here would double it.
  if (objw->option != BLN_CLASS_ROCKET && !w->pad0)
    for (int i = 0; i < 3; ++i) objw->posi[i] += objw->spd[i];
  switch (w->tekipic) {
    case 18:
      UgZBallonKSetRot(objw, w);
      break;
    case 19:
      UgZBallonJSetRot(objw, w);
      break;
    case 37:
      UgZBallonOSetRot(objw, w);
      break;
    case 11:
      break;
    default:
      UgZBallonSetRot(objw, w);
      break;
  }
  // freg6 holds last frame's yuka_hit. When that changes to a new nonzero value, a held long-class
  // enemy whose reg3 is in use gets it reloaded from the hero's mispd.
  if (hw) {
    OBJWORK* held = hw->mochifuku.get();
    if (hw->yuka_hit != 0 && held && held->option == BLN_CLASS_LONG && held->reg3 != 0 &&
        static_cast<float>(hw->yuka_hit) != objw->freg6) {
      held->reg3 = hw->mispd;
      held->reg4 = 0;
    }
    objw->freg6 = static_cast<float>(hw->yuka_hit);
  }
}

// ---- The slide form, Z_Balloon01.

namespace {

// Row 2: held 20 above the hero; the walls along its direction of movement.
void Fukurami2_Sub1(OBJWORK* objw, ZAKO_WORK4* w) {
  OBJWORK* p = hero();
  if (p == nullptr) return;
  // The slide form does not throw at once: the wind-up row first brings the enemy to the hero.
  if (objw->reg2 & 0x40) {
    objw->bun0 = BLN_STEP_WINDUP;
    w->timer = 0;
    return;
  }
  if (p->bun0 == kPirRelease) {
    objw->bun0 = BLN_STEP_FALL;
    w->timer = 0;
    objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f;
    return;
  }
  w->flag = 1;
  objw->rtw = p->rtw;
  w->count = static_cast<u16>(w->count + 128);
  const float target[3] = {p->posi[0], p->posi[1] - kSlideHeldHeight - bob(w), p->posi[2]};
  for (int i = 0; i < 3; ++i) objw->posi[i] += (target[i] - objw->posi[i]) * 0.5f;
  w->scale[0] = w->scale[1] = 1.0f;
  // The walls are sought along the hero's movement instead of his facing. Going through the angle
  // gives a unit direction without a division.
  const float a = _atan2(p->spd[2], p->spd[0]);
  const float dir[4] = {_cos(a), 0.0f, _sin(a), 0.0f};
  float front = 0.0f, back = 0.0f;
  wall_test(objw, w, dir, true, &front);
  wall_test(objw, w, dir, false, &back);
  UgDebPrintf("kabe %f %f\n", static_cast<double>(front), static_cast<double>(back));
  if (objw->hitram & 0xFFF) clear_hero_hold();
}

// Row 3: released; falls and moves with the hero.
void Fuku_Normal_Sub1(OBJWORK* objw, ZAKO_WORK4* w) {
  OBJWORK* p = hero();
  w->flag = 0;
  w->pad0 = 1;
  if (speed_ray(objw, false) < 40.0f) {
    objw->spd[0] = objw->spd[2] = 0.0f;
    objw->spd[1] = 0.5f;
  } else {
    objw->spd[1] += 0.5f;
    if (p && p->bun0 == kPirRelease && hero_holds(objw)) objw->spd[1] = 0.0f;
  }
  for (int i = 0; i < 3; ++i) objw->posi[i] += objw->spd[i];
  // The hero's own speed is added so that a released enemy stays beside him while he slides.
  if (p) {
    objw->posi[0] += p->spd[0];
    objw->posi[2] += p->spd[2];
  }
  if (objw->reg2 & 0x10) {
    UgDebPrintf("nage ikou\n");
    start_down_throw(objw, w);
  }
}

// Row 5: the depth throw from the slide.
void Fuku_Nage_Sub1(OBJWORK* objw, ZAKO_WORK4* w) {
  w->flag = 1;
  objw->freg3 = 1.0f;
  flight_over(objw, w);
  if (speed_ray(objw, true) < 20.0f) objw->hitram |= BLN_HIT_END;
}

// Row 7: the downward throw, moving itself.
void Fuku_Nage2_Sub1(OBJWORK* objw, ZAKO_WORK4* w) {
  UgDebPrintf("Fuku_Nage2\n");
  objw->spd[1] = w->nagespd * w->g;
  // The falling row leaves pad0 at 1, so the common step skips this enemy and the row has to move
  // it.
  for (int i = 0; i < 3; ++i) objw->posi[i] += objw->spd[i];
  down_throw(objw, w, false);
}

// Row 9: the route throw of the side slide.
void Fuku_Nage3_Sub(OBJWORK* objw, ZAKO_WORK4* w) {
  UgDebPrintf("Fuku_Nage3\n");
  w->flag = 1;
  flight_over(objw, w);
  HERO_WORK* hw = hero_work();
  const s32 mispd = hw ? hw->mispd : 0;
  // The hero's route speed is added to the step, so the throw leaves him at the same rate however
  // fast he slides.
  follow_route(objw, w, ((w->flag2 & kThrowBack) ? -kFlightRouteStep : kFlightRouteStep) + mispd);
}

// The throw start of the slide form.
void InitNageFukurami1(OBJWORK* objw, ZAKO_WORK4* w) {
  OBJWORK* p = hero();
  HERO_WORK* hw = hero_work();
  clear_hero_hold();
  w->flag2 = hw ? static_cast<s16>(hw->buki_muki) : 0;
  LastBalloonPic = -1;
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GetTaniVector(objw->posi, GameGbl.cam.posi, v);
  const float run = p ? GetVectorLenXZ(p->spd) : 0.0f;
  // The throw gains 1.2 times the hero's horizontal speed: at 10 units per frame it leaves at 24
  // instead of 12, and so still draws away from him.
  const float speed = 12.0f + 1.2f * run;
  objw->spd[0] = -v[0] * speed;
  objw->spd[1] = 0.0f;
  objw->spd[2] = -v[2] * speed;
  w->ang = _atan2(objw->spd[2], objw->spd[0]);
  w->yold = (p ? p->posi[1] : objw->posi[1]) - kFlightLift;
  objw->reg1 = 0;
  objw->reg2 = 8;
  w->timer = 0;
  // A side slide replaces the camera line with the hero's facing. w->ang must be computed again,
  // because the route row takes its heading from it.
  if (p && p->bun1 == 2) {
    const float s = (w->flag2 & kThrowBack) ? -8.0f : 8.0f;
    objw->spd[0] = p->muki[0] * s;
    objw->spd[2] = p->muki[2] * s;
    w->ang = _atan2(objw->spd[2], objw->spd[0]);
    objw->bun0 = BLN_STEP_SLIDE_ROUTE;
  } else if (p && p->bun1 == 3) {
    objw->bun0 = BLN_STEP_THROWN;
  } else {
    objw->bun0 = BLN_STEP_WINDUP;
  }
  UgSeOnReq(objw, kSeThrow);
  // With weight 0 the common step later in this frame adds none of the new speed to a depth throw;
  // its row sets the weight to 1 from the next frame. The route throw ignores the weight.
  objw->freg3 = 0.0f;
}

// Row 10: the wind-up of a slide throw.
void Fuku_Nwait_Sub(OBJWORK* objw, ZAKO_WORK4* w) {
  OBJWORK* p = hero();
  if (p == nullptr) return;
  if (w->timer < kWindupFrames) {
    // Dividing by the frames left gives even steps: a gap of 20 closes by 4 five times, and a hero
    // who moves meanwhile is still met on the last one.
    const float left = static_cast<float>(kWindupFrames - w->timer);
    for (int i = 0; i < 3; ++i) objw->posi[i] += (p->posi[i] - objw->posi[i]) / left;
    ++w->timer;
    return;
  }
  for (int i = 0; i < 3; ++i) objw->posi[i] = p->posi[i];
  InitNageFukurami1(objw, w);
  w->timer = 0;
}

// Same indexing by bun0 as the other table. The empty rows mean the slide form has no rising step.
constexpr int kRows01 = 11;
constexpr BLNFUNC Zako_Move_Sub01[kRows01] = {
    nullptr, Fukurami_Sub1,   Fukurami2_Sub1, Fuku_Normal_Sub1, nullptr,        Fuku_Nage_Sub1,
    nullptr, Fuku_Nage2_Sub1, BalloonDieSub1, Fuku_Nage3_Sub,   Fuku_Nwait_Sub,
};

}  // namespace

void Z_Balloon01(OBJWORK* objw) {
  auto* w = work4(objw);
  if (w == nullptr) return;
  if (objw->bun0 == BLN_STEP_START) first_frame(objw, w, false);
  w->g = 1.0f;
  if (objw->bun0 == BLN_STEP_PARKED) return;
  run_row(Zako_Move_Sub01, kRows01, objw, w);
  if (objw->stat0 == 0) return;
  UgZSe(objw, w->tekipic);
  if (objw->bun0 == BLN_STEP_BURST) return;
  // The result is not needed, as no fuse runs in this form; a strike acts through the burst bit.
  struck_by_another(objw, w, &balloon_hit2);
  if (objw->hitram & BLN_HIT_ENDS) {
    start_burst(objw, w, false);
    return;
  }
  objw->reg2 &= ~0x1;
  if (!w->pad0) {
    const bool plain = objw->bun0 == BLN_STEP_SLIDE_ROUTE;
    // freg3 blends two movements: with weight 0.25, a speed of 8 and an ang of 4 give 8 * 0.25 + 4
    // * 0.75 = 5 units.
    const float k = plain ? 1.0f : objw->freg3;
    for (int i = 0; i < 3; ++i) objw->posi[i] += objw->spd[i] * k + (plain ? 0.0f : objw->ang[i] * (1.0f - k));
  }
  UgZBallonSetRot(objw, w);
  if (HERO_WORK* hw = hero_work()) objw->freg6 = static_cast<float>(hw->yuka_hit);
}

// ---- The restorer.

void Z_BalloonXX(OBJWORK* objw) {
  // Starting from 0, two frames pass before the third one rebuilds the enemy and frees this
  // object.
  if (objw->bun0 < 2) {
    ++objw->bun0;
    return;
  }
  if (LastBalloonPic != -1) {
    UgSetBalloon(nullptr, LastBalloonPic);
    if (OBJWORK* p = hero()) p->reg0 |= kPirReg0Holds;
  }
  objw->stat0 = 0;
  objw->stat1 = 0;
}

// ---- The ceiling over a held enemy.

int UgTenHit(OBJWORK* objw, OBJWORK* pir, float* p0, float ofs, int* flg) {
  auto* w = work4(objw);
  // The start is raised by ofs and ofs is taken off the result again. With ofs = 5, a ceiling 17
  // above the start gives d = 12: the enemy is pushed down 5, then flattened to 0.9 and widened to
  // 1.1.
  const float from[3] = {p0[0], p0[1] - ofs, p0[2]};
  const float up[3] = {0.0f, -1.0f, 0.0f};
  float d = ray(from, up) - ofs;
  int contact = 0;
  if (d < 20.0f) {
    contact = 1;
    UgSeOnReqOnly(objw, kSeCeiling);
    const float push = std::fmin(20.0f - d, 5.0f);
    w->tenoff = push;
    objw->posi[1] += push;
    d += push;
    if (d < 20.0f) {
      w->scale[1] = (d + 10.0f) / 30.0f * w->scale[1];
      w->scale[0] *= 2.0f - w->scale[1];
      objw->posi[1] += d * (1.0f - w->scale[1]);
    }
    if (d < 10.0f) {
      // The hero's rise is stopped once per contact, and only while he moves upward; the bit keeps
      // later frames from doing it again.
      if (!(objw->hitram & BLN_HIT_CEILING) && pir && pir->spd[1] < 0.0f) {
        pir->spd[1] = 0.0f;
        objw->hitram |= BLN_HIT_CEILING;
      }
    } else {
      // Between 10 and 20 units the contact counts as over, so the hero can be stopped anew.
      // Beyond 20 the bit is left to the caller.
      objw->hitram &= ~BLN_HIT_CEILING;
    }
  }
  if (flg) *flg = contact;
  return contact;
}

// ---- Hits of captured enemies.

OBJWORK* UgBalloonHitCheck3(OBJWORK* objw, HITTBL2* zhit) {
  // Species 41 cannot be struck by captured enemies.
  if (species_of(objw) == 41) return nullptr;
  for (s16 type : {BLN_TYPE_NORMAL, BLN_TYPE_SLIDE}) {
    int next = 0;
    while (OBJWORK* b = UgGetOBJWORKD(BLN_FAMILY, type, next, &next)) {
      if (b == objw) continue;
      auto* bw = work4(b);
      // Skips strikers that are not dangerous at the moment or have already hit something.
      if (bw == nullptr || bw->flag == 0 || (b->hitram & BLN_HIT_STRUCK)) continue;
      if (!UgCylinderHitCheck2(b->posi, &bhit, objw->posi, zhit)) continue;
      // The search changes the striker: it spends its one strike, so call this only where the hit
      // will be acted on.
      b->hitram |= BLN_HIT_STRUCK;
      if (bw->tekipic == 36 && UgHitTameZako(objw)) b->hitram |= BLN_HIT_BIND;
      return b;
    }
  }
  return nullptr;
}

// For targets known only by a position. Captured enemies of the slide form are not searched, and
// no binding is started.
OBJWORK* UgBalloonHitCheckGeneral(float* pos, HITTBL2* zhit) {
  int next = 0;
  while (OBJWORK* b = UgGetOBJWORKD(BLN_FAMILY, BLN_TYPE_NORMAL, next, &next)) {
    auto* bw = work4(b);
    if (bw == nullptr || bw->flag == 0 || (b->hitram & BLN_HIT_STRUCK)) continue;
    if (!UgCylinderHitCheck2(b->posi, &bhit, pos, zhit)) continue;
    b->hitram |= BLN_HIT_STRUCK;
    return b;
  }
  return nullptr;
}

OBJWORK* UgBalloonHitCheckAll(OBJWORK* objw, ZAKO_COMMON* zakow, HITTBL2* hittbl) {
  OBJWORK* b = UgBalloonHitCheck3(objw, hittbl);
  // For most species this frees objw, so after a non-null result the caller must not go on using
  // it. The pointer returned is the striker.
  if (b) UgInitBalloonHitDead(objw, zakow);
  return b;
}

// The species that a species-36 striker can bind.
int UgHitTameZako(OBJWORK* objw) {
  switch (species_of(objw)) {
    case 1:
    case 7:
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
    case 18:
    case 19:
    case 22:
    case 23:
    case 27:
    case 29:
    case 30:
    case 34:
    case 35:
    case 36:
      return 1;
    default:
      return 0;
  }
}

namespace {

// The first free binding slot of a species-36 striker, or null.
EEPtr<_objwork>* free_bind_slot(OBJWORK* bln) {
  auto* bw = work4(bln);
  if (bw == nullptr) return nullptr;
  for (EEPtr<_objwork>& b : bw->bnd)
    if (b.get() == nullptr) return &b;
  return nullptr;
}

}  // namespace

void UgInitBalloonHitDead2(OBJWORK* objw, ZAKO_COMMON* zakow, OBJWORK* bln) {
  // Cleared whatever species has been hit, before any of the early returns.
  if (HERO_WORK* hw = hero_work()) hw->gimm_flag &= ~kGimmHoldsCharger;
  if (zakow) UgResetMotStat(reinterpret_cast<ZAKO_WORK*>(zakow));
  const int sp = zakow ? zakow->tekipic : 0;
  if (bln && species_of(bln) == 36) {
    // A striker with all four slots taken ends further victims normally:
    // parked unrecorded they would never be released.
    if (EEPtr<_objwork>* slot = free_bind_slot(bln)) {
      objw->bun0 = BLN_STEP_PARKED;
      *slot = objw;
      cvSetEnemyCatch(objw);
      if (SFXOBJ* m = model_of(objw)) SetObjCondition(m, 8);
      return;
    }
  }
  // A struck bomb is not freed here; its own step carries on with the blast.
  if (is_bomb_species(sp)) {
    objw->bun0 = BLN_STEP_STRUCK_BOMB;
    objw->reg0 = 0;
    cvSetBuppyA(objw->posi);
    return;
  }
  objw->hitram |= BLN_HIT_BURST;
  cvSetEnemyBreak(objw);
  // Reads htblid, so it has to stay ahead of the freeing.
  UgOutFlagDieSet(static_cast<int>(objw->htblid));
  UgFreeOBJWORK(objw);
}

// Without a striker the binding branch cannot be taken, so the victim is freed or, if a bomb, sent
// to its blast.
void UgInitBalloonHitDead(OBJWORK* objw, ZAKO_COMMON* zakow) { UgInitBalloonHitDead2(objw, zakow, nullptr); }

// ---- Downward-throw parameters.

void SetBalloonDownSpdTime(OBJWORK* objw, int time, float spd) {
  auto* w = work4(objw);
  if (w == nullptr) return;
  // Time and speed together set the reach. The first-frame setup writes the defaults again, so
  // values set before it are lost.
  w->nageint = time;
  w->nagespd = spd;
}
void SetBalloonDownSpdTimeDefault(OBJWORK* objw) { SetBalloonDownSpdTime(objw, 60, 8.0f); }
void UgSetBalloonSpdTme(OBJWORK* objw, int time, float spd) { SetBalloonDownSpdTime(objw, time, spd); }
void UgReSetBalloonSpdTme(OBJWORK* objw) { SetBalloonDownSpdTimeDefault(objw); }

void UgBalloonDie() {
  for (s16 type : {BLN_TYPE_NORMAL, BLN_TYPE_SLIDE}) {
    int next = 0;
    while (OBJWORK* b = UgGetOBJWORKD(BLN_FAMILY, type, next, &next)) {
      // Nothing is freed during the search; each enemy meets the bit in its own step, where the
      // effects and the hero's pointer are dealt with.
      b->hitram |= BLN_HIT_BURST;
      UgDebPrintf("hit\n");
    }
  }
}

// Pending: the carried hero follows its carrier.
void Hero_Hakobare_UgSub(_objwork*, HERO_WORK*) {}
