// Writers of the stage's effect data: the effect texture block of a stage's
// first data file and the area effect block of its second. They share the
// readers' records (CVTEXBLOCK, CVEFFROW, CVEFFTABLE, the strip models).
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

namespace tools {

// ---- The area effect block of a stage's second data file.

struct EffectPosition {
  float x = 0.0f, y = 0.0f, z = 0.0f;  // w is written as 1.0
};

// A placement table: count records of record_size bytes (at least 16), each
// a position and zeros.
std::vector<uint8_t> build_effect_table(const std::vector<EffectPosition>& records, int record_size = 16);
// A model pack: the count, one offset per model, the models (strip models,
// build_strip_model) each on a quadword. An empty model is written as
// offset 0.
std::vector<uint8_t> build_effect_model_pack(const std::vector<std::vector<uint8_t>>& models);
// Waterfall splines: world-unit points written as s16 half units.
struct EffectPoint {
  int x = 0, y = 0, z = 0;
};
std::vector<uint8_t> build_effect_splines(const std::vector<std::vector<EffectPoint>>& splines);

// What one area's row names; an empty section is written as offset 0.
struct AreaEffects {
  std::vector<std::vector<uint8_t>> models;
  std::vector<EffectPosition> fire, smoke, splash;
  std::vector<std::vector<EffectPoint>> splines;
};
// The head word, one row of five offsets per area (area a at 4 + 20 a),
// then the sections, each on a quadword.
std::vector<uint8_t> build_area_effect_block(const std::vector<AreaEffects>& areas);

}  // namespace tools
