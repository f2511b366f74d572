// Family 1: the hero, the wind bullet, the stage mechanisms and the system's
// own objects.
#pragma once

#include "world/objfunc.h"

constexpr int OBJR_TYPES = 18;

namespace objrfunc {
// Type step functions by stat1; row 0 is empty.
extern OBJJFUNC ObjJTbl[OBJR_TYPES];
}  // namespace objrfunc

void ObjRFunc(OBJWORK* objw);
