// Routes carried by moving gimmicks.
#pragma once

#include "world/objwork.h"

// The current segment's direction of rtw, on objw's gimmick route, turned to
// the world by the gimmick's matrix; nothing when objw has no gimmick.
void GimGetMichiVec(RT_WRK* rtw, float* vf, OBJWORK* objw);

// The x and z of rtw's position on objw's gimmick route, in the world, into
// vf[0] and vf[2]; nothing when objw has no gimmick.
void GimMichiPosiXZ(RT_WRK* rtw, float* vf, OBJWORK* objw);
// The gimmick's kind: 1 (type 0x2), 2 (type 0x4) or 0.
int gmGetGimType(OBJWORK* objw);
// Moves objpw onto the nearest gimmick route; the gimmick, or null.
OBJWORK* rvObjRouteBunki(OBJWORK* objpw);
