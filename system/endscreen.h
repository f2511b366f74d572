// The end screen.
#pragma once

#include "platform/graph/libgraph.h"
#include "world/objwork.h"

// Creates the end-screen object: filter type `type` over `time` frames at
// filter priority prty.
void rvSetTaiEndObj(int type, int time, int prty);
void rvTaiEndObj(OBJWORK* objw);
// The end picture as the frame's filter of type 4.
void rvDrawTaiEndScr(sceGsDrawEnv1* env0, sceGsDrawEnv1* env1, float pow);
