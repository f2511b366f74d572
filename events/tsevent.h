// Event-script switches the frame loop reads.
#pragma once

#include "platform/ee/eetypes.h"

extern s16 tspt_deb;     // event scenes on
extern s16 ts_corvyoff;  // effect drawing off
// Event-scene request flags: 1 area-start scene, 2 game scene, 4 mini scene,
// 8 ending after a skip.
extern s16 tspt_flag;

void ts_cold_start();
// 1 while an event scene other than a mini scene is requested or running.
int ts_pt_check();

// atan2f(y, x), but exactly +-1.570796 for x = 0 (+ while y >= 0, so also for
// y = -0).
float ts_pall_atan2(float y, float x);
