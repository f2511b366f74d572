// Full-screen filters.
#pragma once

#include "platform/graph/libgraph.h"
#include "world/objwork.h"

// Object types of family 1 that the filters and the end screen use.
enum { OBJR_FILTER = 16, OBJR_TAIEND = 17 };

// Starts a filter of the type over `time` frames, drawn at priority prty:
// claims a pool slot for its control object (none when the pool is full).
void rvSetFilterObj(int type, int time, int prty);
// The same for a control object of family 1 type stat1 (the filter's own, or
// the end screen's); returns it, or null when the pool is full.
OBJWORK* rvClaimFilterObj(int stat1, int type, int time, int prty);
void rvFilterCtrlObj(OBJWORK* objw);

// The filter drawings; env0 and env1 are the next frame's first drawing
// environment and the other half's.
void rvDrawFilterShadeOff(sceGsDrawEnv1* env0, sceGsDrawEnv1* env1, float f);
void rvDrawBlackIn(sceGsDrawEnv1* env0, sceGsDrawEnv1* env1, float f);
