// Event-script switches the frame loop reads, and the event scripts' side of
// the map renderer's stage and area start.
#pragma once

#include "events/tspall.h"
#include "platform/ee/eetypes.h"

extern s16 ts_corvyoff;  // effect drawing off

// Boot: seen flags and the scene request cleared, event scenes off.
void ts_cold_start();
