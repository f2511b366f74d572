// Event-script switches the frame loop reads.
#pragma once

#include "platform/ee/eetypes.h"

extern s16 tspt_deb;     // event scenes on
extern s16 ts_corvyoff;  // effect drawing off

void ts_cold_start();
