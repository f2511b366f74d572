// The sample stage's map animations and object models, from the one
// description of its geometry (sample_world.h): area 0's animation set of
// version 2 (the sign and the spinning part, on the map blocks nearest to
// them), its object-model pack (one lit box model for tests and gimmicks),
// their textures, and a VX character model for the model pack.
//
// GS memory: the animation set's 8 x 8 32-bit texture at block 0x3C00, the
// object models' at 0x3C01, the VX model's at 0x3C02 (0x3C00 to 0x3C02).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/lib/gms_writer.h"
#include "tools/lib/vpa_writer.h"

namespace tools {

constexpr int kVpaTexBlock = 0x3C00;
constexpr int kVpoTexBlock = 0x3C01;
constexpr int kVxTexBlock = 0x3C02;
constexpr int kSampleVxModel = 502;  // model pack number of the VX model

// The patterns of area 0's set: 0 and 1 the sign's, 2 the spinning part.
enum { kSignPattern0 = 0, kSignPattern1 = 1, kSpinPattern = 2 };

// The programs, as the readable lists the assembler reads.
extern const char* const kSampleSignProgram;
extern const char* const kSampleSpinProgram;

// Area pack entries (empty when the area has none).
Bytes sample_vpa_set(int area);
Bytes sample_vpo_pack(int area);
// Their GMS images (empty when none).
Bytes sample_vpa_gms(int area);
Bytes sample_vpo_gms(int area);
// The map blocks the sign and the spinning part stand on.
uint32_t sample_sign_block();
uint32_t sample_spin_block();

// A box of six lit faces about centre c with half sizes h (y down): the top
// face in colour top, the others in side (red in the low byte).
std::vector<PieceQuad> vpo_box_quads(const std::array<float, 3>& c, const std::array<float, 3>& h, uint32_t top,
                                     uint32_t side);
// The object model: a box of six lit faces.
std::vector<Piece> sample_vpo_box();
// The VX model: a two-joint bar, one skinned part, and its texture image.
std::vector<VxPart> sample_vx_parts();
Bytes sample_vx_model();

}  // namespace tools
