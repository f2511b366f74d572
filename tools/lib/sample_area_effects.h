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
// The waterfalls' pictures: flowing water streaks (slot 1, tiling), the
// ribbon's mask soft at its edges (slot 2) and the spray blob (slot 25).
constexpr int kWaterStreakSlot = 1;
constexpr int kRibbonMaskSlot = 2;
constexpr int kSpraySlot = 25;
std::vector<EffectTexture> sample_waterfall_textures();
// Area 0's gate ("obj"), banner ("ppt") and cascade ("tak") models, a fire
// and a splash placement; area 1's waterfall spline and the splash spots at
// its pit's edges; empty rows for the stage's other areas.
std::vector<uint8_t> sample_area_effect_block(int areas);

// The models alone: the gate of three groups and the banner quad.
std::vector<uint8_t> sample_gate_model();
std::vector<uint8_t> sample_banner_model();
// Area 0's cascade down the slope's side, two groups.
std::vector<uint8_t> sample_cascade_model();
// Area 1's waterfall behind route 0.
std::vector<std::vector<EffectPoint>> sample_waterfall_splines();

}  // namespace tools
