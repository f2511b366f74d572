// Stage 1's water surface: the wave data of areas 0 to 4 (gimmick pack
// entries 4 to 8, words 5 to 9) and the effect textures of the water
// (slots 54 to 57). Area 0's sea lies in front of route 0 below its top
// stretch: a near plane showing the movie of slot 6 with crests and fog,
// and a far plane on the fixed base texture.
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

// Slots 54 (spray droplet), 55 (crest foam), 56 (overlay ripples) and 57
// (fixed water base).
std::vector<EffectTexture> sample_water_textures();

}  // namespace tools
