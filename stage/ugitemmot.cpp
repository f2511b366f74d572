/*
 * Moves the item models: an idle motion until the item is hit, then a show chosen by kind.
 * UgItemMot is the entry, called once a frame with the hit result; reg2 is 0 while idle, is set to
 * 1 by show_start and sends later calls to show_step. The spare components rot.w and spd serve as
 * frame counters and motion state, so show_start has to reset them before show_step reads them.
 * Nothing here ends a show or removes the object.
 */
#include "stage/ugitemmot.h"

#include <cmath>

#include "effects/feedback/cvfeedback.h"
#include "render/sfxmot.h"
#include "stage/ugdraw.h"
#include "stage/ugmodel.h"
#include "stage/ugsub.h"
#include "system/gamework.h"

namespace {

// Frames for a full turn at these speeds: 256 idle, 16 in the show, 128 for the turn wobble, 32
// for the elf's circle and 30 for the touch wobble.
constexpr float kIdleSpin = UG_PI / 128.0f;
constexpr float kShowSpin = UG_PI / 8.0f;
constexpr float kTurnSpin = UG_PI / 64.0f;
constexpr float kElfSpin = UG_PI / 16.0f;
constexpr float kWobbleSpin = UG_PI / 15.0f;
constexpr float kKeyPeriod = 30.0f;
constexpr float kKeyBob = 0.25f;
constexpr float kKeyCycle = 120.0f;
constexpr float kStretchFrom = 55.0f;
// The stretch raises the x-z scale toward 4.0 and the elf's scale toward
// 32.0, by a sixteenth of the way a frame.
constexpr float kStretchTarget = 4.0f, kElfGrowTarget = 32.0f, kGrowDiv = 16.0f;
constexpr float kElfRadius = 400.0f, kElfShrink = 4.75f, kElfHeight = 10.0f, kElfRise = 0.15f;
constexpr int kElfCircleEnd = 90, kElfShowEnd = 149, kHTStill = 60;
constexpr float kBubbleScale = 40.0f, kBubbleWobble = 20.0f;

// Sparkle colours.
enum : int { kGreen = 2, kRedBlue = 5, kYellow = 8, kRedYellow = 9, kWhite = 64 };

tOBJECT2* holder(OBJWORK* objw) { return ug_holder(objw); }
SFXOBJ* model(OBJWORK* objw) { return UgGetSfx(holder(objw)); }

float spin(float a, float s) { return UgAngWrap(a + s); }

// Turns *a by s, less each frame of rot.w until it turns back after frame
// 30 and stops at 60; counts the frame.
void slowing_spin(OBJWORK* objw, float* a, float s) {
  // With s = pi/8 the step is pi/8 at count 0, pi/16 at 15, 0 at 30 and -pi/16 at 45. The 60 steps
  // add up to a single s, so the item stops almost where it began.
  if (objw->rot[3] < 60.0f) *a = UgAngWrap(*a + s - objw->rot[3] * s / 30.0f);
  // Counts on past 60, since the stretch also goes by this counter.
  objw->rot[3] += 1.0f;
}

void sparkles(OBJWORK* objw, float size, int colour, int n, float above = 0.0f) {
  FVECTOR at = {objw->posi[0], objw->posi[1] - above, objw->posi[2], 1.0f};
  cvSetItemptclA(at, size, colour, n);
}

void action(OBJWORK* objw, int n) {
  if (SFXOBJ* m = model(objw)) SetActIp(m, n);
}

void stretch(OBJWORK* objw) { UgyObjScaleUpXZ(holder(objw), kStretchTarget, kGrowDiv); }

// The turning wobble of kinds 4 and 6: spd.w counts 0 to 20 and restarts.
void turn_wobble(OBJWORK* objw) {
  const float t = objw->spd[3];
  // Counts 0 to 5 turn forward, 6 to 15 back and 16 to 20 forward again.
  objw->rot[2] = UgAngWrap(objw->rot[2] + (t <= 5.0f || t > 15.0f ? kTurnSpin : -kTurnSpin));
  objw->spd[3] = t >= 20.0f ? 0.0f : t + 1.0f;
}

// The touch wobble of amplitude amp (x freg0 / 60) about the default scale
// of species; the wobble's sine for other users, 0 once it is over.
float touch_wobble(OBJWORK* objw, int species, float amp) {
  if (objw->freg0 <= 0.0f) return 0.0f;
  // Lowered before use, so a count of 60 starts at 59/60 of the amplitude and the last frame has a
  // factor of 0, which lets the wobble end without a jump.
  objw->freg0 -= 1.0f;
  objw->freg2 = spin(objw->freg2, kWobbleSpin);
  const float w = std::sin(objw->freg2) * objw->freg0 / 60.0f;
  FVECTOR s;
  UgTObjScaleffo(s, objw->freg2, w * amp, UgZakoDefScale(species));
  UgScaleSet(objw, s);
  return w;
}

// spd holds the circle: x the angle, y the height offset, z the radius. The elf goes 1/32 of the
// way to the circling point each frame, so it trails behind it.
void elf_circle(OBJWORK* objw) {
  const OBJWORK* hero = GameGbl.pirwen.get();
  if (hero) {
    float* s = objw->spd;
    const float tx = std::sin(s[0]) * s[2] + hero->posi[0];
    const float ty = hero->posi[1] - kElfHeight + s[1];
    const float tz = std::cos(s[0]) * s[2] + hero->posi[2];
    s[0] = spin(s[0], kElfSpin);
    const float dx = (tx - objw->posi[0]) / 32.0f, dy = (ty - objw->posi[1]) / 32.0f, dz = (tz - objw->posi[2]) / 32.0f;
    objw->posi[0] += dx;
    objw->posi[1] += dy;
    objw->posi[2] += dz;
    // The heading is the direction of this frame's step plus half a turn.
    objw->rot[1] = UgAngWrap(std::atan2(dx, dz) + UG_PI);
  }
  // Runs even without a hero, so the show keeps its timing. From 400 at 4.75 a frame the radius
  // passes 0 after 84 frames; the 90th uses -22.75, a point on the opposite side.
  objw->spd[2] -= kElfShrink;
  objw->spd[1] -= kElfRise;
  objw->spd[3] += objw->spd[1];
  sparkles(objw, 0.0f, kRedBlue, 1, 80.0f);
}

// Step 0 of a kind's show (reg2 then 1); false for a kind without one.
bool show_start(OBJWORK* objw, int type) {
  switch (type) {
    case 2:
    case 3:
    case 5:
      sparkles(objw, 0.0f, kRedYellow, 30);
      // slowing_spin counts in rot.w, which the idle motion of kind 17 uses too; a value left over
      // would cut the spin short.
      objw->rot[3] = 0.0f;
      return true;
    case 4:
      sparkles(objw, 10.0f, kGreen, 20);
      objw->spd[3] = objw->rot[3] = 0.0f;
      return true;
    case 6:
      action(objw, 2);
      sparkles(objw, 10.0f, kWhite, 20);
      objw->rot[3] = objw->spd[3] = 0.0f;
      return true;
    case 7:
      action(objw, 5);
      objw->rot[3] = 0.0f;
      objw->spd[0] = objw->spd[1] = 0.0f;
      objw->spd[2] = kElfRadius;
      objw->spd[3] = kElfHeight;
      return true;
    case 8:
      objw->rot[3] = 0.0f;
      sparkles(objw, 0.0f, kRedYellow, 20);
      return true;
    case 17:
      sparkles(objw, 10.0f, kYellow, 20);
      objw->rot[3] = 0.0f;
      return true;
    case 32:
    case 33:
      action(objw, 2);
      return true;
    case 34:
      return true;
    default:
      // reg2 then stays 0, so a kind without a show is asked again on the next call.
      return false;
  }
}

// A following frame of the show (reg2 1 on).
void show_step(OBJWORK* objw, int type, int nextpic) {
  switch (type) {
    case 2:
    case 3:
    case 5:
      slowing_spin(objw, &objw->rot[1], kShowSpin);
      // The counter has already been raised here, so the stretch begins on the 55th step. Kinds 4
      // and 6 test it before raising it and begin on the 56th.
      if (objw->rot[3] >= kStretchFrom) {
        stretch(objw);
        objw->posi[1] -= 1.0f;
      }
      break;
    case 4:
    case 6:
      // The wobble turns rot.z by the count in spd.w, and the spin turns rot.y by rot.w, so the
      // two run independently.
      turn_wobble(objw);
      if (objw->rot[3] >= kStretchFrom) {
        stretch(objw);
        objw->posi[1] -= type == 4 ? 2.0f : 1.0f;
      }
      slowing_spin(objw, &objw->rot[1], kShowSpin);
      break;
    case 7:
      // reg2 is both the step and the frame count: 1 to 90 circle the hero, 91 to 149 spin and
      // grow, and after that it only counts.
      if (objw->reg2 <= kElfCircleEnd) {
        elf_circle(objw);
      } else if (objw->reg2 <= kElfShowEnd) {
        sparkles(objw, 0.0f, kRedBlue, 10, 40.0f);
        slowing_spin(objw, &objw->rot[1], kShowSpin);
        UgyObjScaleUp(holder(objw), kElfGrowTarget, kGrowDiv);
      }
      objw->reg2 += 1;
      break;
    case 8:
      // Steps 1 to 60 hold still, and the spin and sparkles start at 61.
      if (objw->reg2 > kHTStill) {
        sparkles(objw, 0.0f, kRedYellow, 20);
        slowing_spin(objw, &objw->rot[1], kShowSpin);
      }
      objw->reg2 += 1;
      break;
    case 17:
      slowing_spin(objw, &objw->rot[2], kShowSpin);
      break;
    case 32:
    case 33:
      touch_wobble(objw, type | 0x100, 0.5f);
      break;
    case 34: {
      // Once the wobble is over the bubble's scale is left alone; without this test it would be
      // set again each frame.
      if (objw->freg0 <= 0.0f) break;
      // The item inside wobbles with the scale of its own kind, nextpic, and the returned sine
      // drives the bubble around it, so both swing in step.
      const float w = touch_wobble(objw, nextpic | 0x100, 1.0f);
      auto* work = static_cast<ZAKO_WORK*>(objw->Work.get());
      if (work && work->prt) {
        FVECTOR b;
        UgTObjScaleffo(b, objw->freg2, w * kBubbleWobble, kBubbleScale);
        b[3] = 1.0f;
        cvSetShabonAScale(work->prt.get(), b);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

void UgItemMot(OBJWORK* objw, int type, int ret, int nextpic) {
  // ret matters only while reg2 is 0. Once a show has begun it runs on whatever the later hit
  // results are.
  if (ret == -1 && objw->reg2 == 0) {
    if (type == 17) {
      // This adds a speed, not an offset: over 30 frames the steps cancel, the key rising about
      // 2.4 and coming back.
      objw->posi[1] -= kKeyBob * std::sin(objw->rot[3] * UG_PI2 / kKeyPeriod);
      objw->rot[3] += 1.0f;
      // 120 is four whole periods, so the count restarts where the sine is 0 and the bob does not
      // jump.
      if (objw->rot[3] > kKeyCycle) objw->rot[3] = 0.0f;
    } else {
      objw->rot[1] = spin(objw->rot[1], kIdleSpin);
    }
    return;
  }
  if (objw->reg2 == 0) {
    if (show_start(objw, type)) objw->reg2 = 1;
    return;
  }
  show_step(objw, type, nextpic);
}

void UgM_ElfStdMot(OBJWORK* objw) {
  if (objw->stat0 != 0) action(objw, 2);
}
