// Writers of the water surface's wave and spray data on the game's records
// (effects/water/nobbwave.h, euwave.h). Wave data: the plane count, 12
// bytes of zeros, then the 272-byte nobbWaveParam records. Spray data: the
// sprite loop count, 3 bytes of zeros, the s32 source count, then the
// 80-byte EuParam records.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/water/euwave.h"
#include "effects/water/nobbwave.h"

namespace tools {

std::vector<uint8_t> build_wave_data(const std::vector<nobbWaveParam>& planes);

// A plane with the defaults a sample plane starts from: drawn, a triangle
// strip, one white light from above, a dim ambient, unit waves and cells.
nobbWaveParam wave_plane(float x, float y, float z, float halfx, float halfz);

std::vector<uint8_t> build_spray_data(uint8_t total_ptcl, const std::vector<EuParam>& sources);

// A source at (x, y, z), idle, with bursts of n_ptcl particles over frames
// 0 to end_fr.
EuParam spray_source(float x, float y, float z, uint8_t n_ptcl, int end_fr);

}  // namespace tools
