// Stage 1's water surface: the spray data of areas 0 and 2 (gimmick pack
// entries 2 and 3, words 3 and 4), the wave data of areas 0 to 4 (entries 4
// to 8, words 5 to 9) and the effect textures of the water (slots 54 to
// 57). Area 0's sea: plane 0 in front of route 0 below its top stretch,
// showing the movie of slot 6 with crests and fog, and plane 1 far out
// behind the route on the fixed base texture. Area 0's crests stay far
// above world y 351, the height from which the spray bursts, so its spray
// stands idle; area 2's plane lies low enough for its spray to burst.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/effect_writer.h"
#include "tools/lib/wave_writer.h"

namespace tools {

// The gimmick pack entry of area a's wave data.
constexpr int kWaveEntry0 = 4;

std::vector<nobbWaveParam> sample_wave_planes(int area);
std::vector<uint8_t> sample_wave_data(int area);

// The gimmick pack entries of the spray of areas 0 and 2.
constexpr int kSprayEntry0 = 2;
constexpr int kSprayEntry2 = 3;
// Area 0: 8 sources along plane 0's crest line; area 2: 12.
std::vector<EuParam> sample_spray_sources(int area);
std::vector<uint8_t> sample_spray_data(int area);

// Slots 54 (spray droplet), 55 (crest foam), 56 (overlay ripples) and 57
// (fixed water base).
std::vector<EffectTexture> sample_water_textures();

// The pool and its drops: the patch masks round, oval and ragged (slots 51,
// 60 and 61, alpha only), the falling drop's streak (53) and the ripple's
// thin ring (58).
std::vector<EffectTexture> sample_pool_textures();

}  // namespace tools
