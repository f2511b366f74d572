// The route-following event objects: the entry points of the stage and area
// flow and of the frame.
#pragma once

#include "platform/ee/eetypes.h"

void yEvStageInit();
void yEvAreaInit();
void yEvObjAllDel();
void yEvPushRestart();
void yEvPopRestart();
// The event objects' drawing set-up and their step, inside the frame's draw pass.
void yEvInitFrame();
void yEvObjMain();
// The event flags of this frame: those of every event step an event object
// started.
u32 yEvGetFlag();
