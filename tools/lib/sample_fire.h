// The placed fire hazard of stage 1, area 0: a flame beside route 0 on the
// top stretch, just behind the start point, where a run sees it burn and the
// attract demo never reaches it.
#pragma once

#include "stage/ugdata.h"

namespace tools {

constexpr int kA0FireHeroot = 4700;    // tested while the hero is near the start point
constexpr int kA0FireCnt = 4620;       // route 0 distance of the flame
constexpr double kA0FireBehind = 120;  // z beside the route
constexpr s16 kA0FireIndex = 2;        // its out-flag

// Its placement record, at a fixed point (no route), the ranges derived at
// spawn.
ZAKO_SHUTUGEN sample_fire_record();

}  // namespace tools
