// The fireworks launcher of stage 1, area 0: placed far behind the route
// when the hero is at the start point, so that a run sees its shells climb
// and burst in the distance from the first seconds on.
#pragma once

#include <vector>

#include "stage/ugdata.h"
#include "stage/ugzif.h"
#include "tools/lib/sample_world.h"

namespace tools {

constexpr int kA0FireworksHeroot = sample::kA0StartCnt;
constexpr float kA0FireworksX = 4900.0f, kA0FireworksY = -600.0f, kA0FireworksZ = 900.0f;
constexpr s32 kA0FireworksWait = 180;  // frames between launches less one
constexpr s16 kA0FireworksIndex = 20;  // its out-flag

// Its placement record (type 0x4001, parameter row 0, no route).
ZAKO_SHUTUGEN sample_fireworks_record();
// The launchers' parameter rows: row 0 with no re-typing range (never
// stopped) and the wait above.
std::vector<EFCT_FIRE10> sample_fireworks_rows();

}  // namespace tools
