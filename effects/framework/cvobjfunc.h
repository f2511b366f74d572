// The effect family's dispatcher and its table of effect types.
#pragma once

#include "world/objwork.h"

constexpr int CV_EFFECT_TYPES = 64;

namespace cvobjfunc {
// One row per effect type (stat1); rows 0, 2 and 63 are empty.
extern void (*const ObjJTbl[CV_EFFECT_TYPES])(_objwork*);
}  // namespace cvobjfunc

// Runs the record's effect type; a type outside 1 to 63, or one whose row is
// empty, is not run.
void cvObjFunc(OBJWORK* objw);
