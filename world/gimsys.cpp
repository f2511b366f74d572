/*
 * Allocates cleared mechanism records, reads their kind and measures how far a tilt shifts a point
 * along z.
 */
#include "world/gimsys.h"

#include <cmath>
#include <cstring>

#include "system/memory.h"

GIMWORK* GetGimWork() {
  const u32 adr = getmem(sizeof(GIMWORK));
  if (adr == 0 || adr == 0xffffffffu) return nullptr;
  auto* g = ee_ptr<GIMWORK>(adr);
  std::memset(g, 0, sizeof *g);
  return g;
}

int gmGetGimType(OBJWORK* objw) {
  const GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr) return 0;
  if (g->type & GIM_TYPE_RTHEIGHT) return 1;
  if (g->type & GIM_TYPE_TILT) return 2;
  return 0;
}

int gmRotMoveRtCnt(float* ang, float* dang, float* pos) {
  FMATRIX unit, m, tilt;
  sceVu0UnitMatrix(unit);
  sceVu0RotMatrixY(m, unit, -ang[1]);
  // The tilt is built on top of the yaw in m, so the two z values differ through dang alone; a
  // difference of 1.5 returns 6144.
  sceVu0RotMatrixZ(tilt, m, dang[2]);
  sceVu0RotMatrixX(tilt, tilt, dang[0]);
  FVECTOR p = {pos[0], pos[1], pos[2], 1.0f}, a, b;
  sceVu0ApplyMatrix(a, m, p);
  sceVu0ApplyMatrix(b, tilt, p);
  // Truncated and saturated as the vector unit converts.
  const double d = std::trunc(static_cast<double>(a[2] - b[2]) * 4096.0);
  // NaN would fail both range tests below and reach the integer cast, which is undefined for it.
  if (std::isnan(d)) return 0;
  if (d <= -2147483648.0) return INT32_MIN;
  return d >= 2147483647.0 ? INT32_MAX : static_cast<int>(d);
}
