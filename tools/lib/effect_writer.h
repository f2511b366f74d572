// Writers of the stage's effect data: the effect texture block of a stage's
// first data file. It shares the reader's record (CVTEXBLOCK).
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// One picture of the block and the effect texture slot it fills. An empty
// picture is written as offset 0 (the loader is handed no image).
struct EffectTexture {
  int slot = 0;
  std::vector<uint8_t> picture;  // a GIM or TIM picture (write_gim, write_tim)
};

// Header, the signed-byte slot map in picture order, then the texture pack:
// s32 count, one u32 offset per picture from the pack's start, the pictures.
std::vector<uint8_t> build_effect_texture_block(const std::vector<EffectTexture>& textures);

}  // namespace tools
