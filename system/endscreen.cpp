#include "system/endscreen.h"

#include "render/filter.h"

void rvSetTaiEndObj(int type, int time, int prty) { rvClaimFilterObj(OBJR_TAIEND, type, time, prty); }

// Pending: the end-screen object's steps and its picture.
void rvTaiEndObj(OBJWORK*) {}
void rvDrawTaiEndScr(sceGsDrawEnv1*, sceGsDrawEnv1*, float) {}
