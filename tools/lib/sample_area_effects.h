// Stage 1's area effects: the effect pictures of the area models' texture
// slots (26 and 27) and the area effect block of its second data file.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/effect_writer.h"

namespace tools {

// The pictures of slots 26 (the banner's gradient) and 27 (the gate's
// stone).
std::vector<EffectTexture> sample_area_effect_textures();
// Area 0's gate ("obj") and banner ("ppt") models, a fire and a splash
// placement; empty rows for the stage's other areas.
std::vector<uint8_t> sample_area_effect_block(int areas);

// The models alone: the gate of three groups and the banner quad.
std::vector<uint8_t> sample_gate_model();
std::vector<uint8_t> sample_banner_model();

}  // namespace tools
