// Routes carried by moving gimmicks.
#pragma once

#include "world/objwork.h"

// The current segment's direction of rtw, on objw's gimmick route, turned to
// the world by the gimmick's matrix; nothing when objw has no gimmick.
void GimGetMichiVec(RT_WRK* rtw, float* vf, OBJWORK* objw);
