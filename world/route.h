// Routes: the polylines every moving thing travels on.
#pragma once

#include "platform/ee/memory.h"

struct psSVECTOR {
  s16 vx, vy, vz, pad;
};
struct psVECTOR {
  s32 vx, vy, vz, pad;
};

// One segment of a route: direction in 4.12, start point in 20.12, length in
// whole units (0x7ffe closes a looping route, 0x7fff an ending one).
struct ROUTE {
  psSVECTOR vec;
  psVECTOR posi;
  u16 co;
  u16 DUMMY;
};
static_assert(sizeof(ROUTE) == 28);

// A position on a route.
struct RT_WRK {
  s32 cnt;           // distance into the current segment, 20.12
  EEPtr<ROUTE> rtp;  // first record of the route
  s16 plc;           // current segment
  s16 rtn;           // route number
  s32 mcn;           // route distance as last stored, 20.12
};
static_assert(sizeof(RT_WRK) == 16);
