#include "stage/gimwind.h"

#include <climits>

#include "stage/ugstandin.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/se.h"
#include "world/k_math.h"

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
  s32 vision, route, from, to;
};
constexpr SliderZone kSliderZones[] = {
    {0x700, 2, 2226, 5693},
    {0x104, 3, 977, INT_MAX},
    {0x104, 2, INT_MIN, 2224},
};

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
constexpr float kWindUpDeepest = 500.0f;  // no lift at or below this height
constexpr float kWindUpMaxRise = -8.0f;
constexpr float kWindUpFlutter = 16.0f;
constexpr s16 kAirborne = 2;

void print(int x, int y, const char* fmt, double v) {
  UgPrint(1, static_cast<short>(x), static_cast<short>(y), scr_p[1], const_cast<char*>(fmt), v);
}

}  // namespace

// Pending: the whirlwind gimmick.
void Hero_TumujiJump_UgSub(_objwork*, HERO_WORK*) {}

void pwW_Slider(_objwork* objw, HERO_WORK* herow) {
  if (!in_slider_zone(objw)) {
    herow->gimm_flag &= ~PIR_GIMM_WINDSLIDE;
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
        if ((SysGbl.irqc & 3) == 0) {
          FVECTOR at = {objw->posi[0], objw->posi[1] - 8.0f, objw->posi[2], objw->posi[3]};
          FVECTOR up = {0.0f, 1.0f, 0.0f, 0.0f};
          cvSetBoardEffectA(at, up, kDustKind);
        }
        speed = right ? kWindFast : left ? kWindSlow : kWindCruise;
        break;
      case 20:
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
  float phase = static_cast<float>(SysGbl.irqc & 63) / 32.0f * kPi;
  if (phase > kPi) phase -= k2Pi;
  const float flutter = _sin(phase);
  float v = wbup0203.height - objw->posi[1] + kWindUpFlutter * flutter;
  if (v < kWindUpMaxRise) v = kWindUpMaxRise;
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
