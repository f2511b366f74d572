// Writer of the water surface's wave data on the game's record
// (effects/water/nobbwave.h): the plane count, 12 bytes of zeros, then the
// 272-byte nobbWaveParam records.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/water/nobbwave.h"

namespace tools {

std::vector<uint8_t> build_wave_data(const std::vector<nobbWaveParam>& planes);

// A plane with the defaults a sample plane starts from: drawn, a triangle
// strip, one white light from above, a dim ambient, unit waves and cells.
nobbWaveParam wave_plane(float x, float y, float z, float halfx, float halfz);

}  // namespace tools
