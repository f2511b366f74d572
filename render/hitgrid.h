// The hit-block grid over an area's hit model.
#pragma once

#include "platform/ee/eetypes.h"

// The grid's header; the occupied columns follow it, sorted by z, then x.
struct TS_HPMK {
  float xs, ys, zs;  // origin
  u16 gcntx, gcnty, gcntz;
  u16 pad0;
  u32 gsize;   // cell size along x and z
  u32 gsizey;  // cell size along y
};
static_assert(sizeof(TS_HPMK) == 28);

// One occupied column: its cell indices and the offset of its list.
struct TS_HPXZ {
  u16 z, x;
  u32 addr;
};
static_assert(sizeof(TS_HPXZ) == 8);
