// The placed fire hazard of stage 1, area 0: a flame beside route 0 on the
// top stretch, just behind the start point, where a run sees it burn and the
// attract demo never reaches it.
#pragma once

#include <vector>

#include "stage/ugdata.h"
#include "tools/lib/effect_writer.h"

namespace tools {

constexpr int kA0FireHeroot = 4700;    // tested while the hero is near the start point
constexpr int kA0FireCnt = 4620;       // route 0 distance of the flame
constexpr double kA0FireBehind = 120;  // z beside the route
constexpr s16 kA0FireIndex = 2;        // its out-flag

// Its placement record, at a fixed point (no route), the ranges derived at
// spawn.
ZAKO_SHUTUGEN sample_fire_record();

// The smoke source beside the flame, in area 0's effect data: above the
// top stretch at the flame's route distance, a little further back.
constexpr double kA0SmokeBehind = 160;  // z beside the route
constexpr double kA0SmokeLift = 60;     // above the top stretch
EffectPosition sample_smoke_position();

// The pictures of the smoke and the blasts: a dark, soft smoke puff (slot
// 21) and a round orange glow (slot 23).
std::vector<EffectTexture> sample_smoke_textures();
// The explosion dome's and the thunderstorm's pictures: slot 12, a bright
// pattern the dome scrolls over its rings, and slot 18, the bolt's strip,
// white down its middle and fading to its edges.
std::vector<EffectTexture> sample_weather_textures();

}  // namespace tools
