// The sample stage's maps, written from the one description of its geometry
// (sample_world.h): every drawn quad, cut into tiles of its texture's size,
// grouped into blocks by place and texture; the three 8-bit indexed
// textures of each area; the view configuration (fog) of each area; and the
// renderer's stage pack that carries the view records.
//
// GS memory: the textures and their palettes take blocks 0x3000 to 0x30CB
// (128 x 128 8-bit textures at 0x3000, 0x3040 and 0x3080, 32-bit palettes
// at 0x30C0, 0x30C4 and 0x30C8), clear of the frame, depth and effect
// buffers (below block 8000), the texture table's area from 8000, the
// HUD's images at 0x2300 to 0x27D7 and the stage's early texture at 0x3100.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "render/vpm.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/vpm_writer.h"

namespace tools {

namespace sample {
struct Area;
}

constexpr int kMapTexFirstBlock = 0x3000;
constexpr int kMapTexEndBlock = 0x30CC;  // one past the last block used

// The three textures and their palettes of an area (ground, wall, box).
std::vector<GmsImage> sample_map_textures(int area);
// TEX0 of each texture, by the sample's texture index.
std::vector<uint64_t> sample_map_tex0();
// The area's drawn quads as map quads (tiles), with each one's texture index.
std::vector<MapQuad> sample_map_quads(int area, std::vector<int>* texture_of);
// The area's map model.
Bytes sample_map(int area);
MAPVWORK sample_map_view(int area);
// The map of any area of sample_world.h, drawn as stage 1's are.
Bytes sample_area_map(const sample::Area& area);
// Stage 2's areas (sample_world.h) drawn as stage 1's are.
Bytes sample_stage2_map(int area);
// Stage 13's dark hall: its map, its textures (the same three, on grey stone
// palettes) and its view record (black fog close by, a black gradient).
Bytes sample_dark_map();
std::vector<GmsImage> sample_dark_map_textures();
MAPVWORK sample_dark_map_view();
// The boss arena's map (sample_world.h), its textures (the same three, on
// sandstone palettes) and its view record (a dusk gradient and fog).
Bytes sample_arena_map();
std::vector<GmsImage> sample_arena_map_textures();
MAPVWORK sample_arena_map_view();
// The area's background layers (area pack entries 0 to 5; empty when none),
// their animation entries (6 to 11; empty when a layer stands still) and
// their textures. Stage 1 area 0: layer 0 the turning sky, layer 1 the
// hills in front of it. GS memory: the two 64 x 64 8-bit layer textures at
// 0x3200 and 0x3220, their palettes at 0x3240 and 0x3244 (up to 0x3247).
std::vector<Bytes> sample_bg_layers(int area);
std::vector<Bytes> sample_bg_animations(int area);
std::vector<GmsImage> sample_bg_textures(int area);
constexpr int kBgTexFirstBlock = 0x3200;
constexpr int kBgTexEndBlock = 0x3248;
// Stage 1 area 0's movie-texture map (the area pack's MTEX entry; empty for
// the other areas): the water channel of sample_world.h, its strips
// sampling the water movie's 64 x 64 32-bit picture at GS block
// kMovieTexBlock, where the movie decoder uploads it.
constexpr int kMovieTexBlock = 0x3480;
uint64_t sample_mtex_tex0();
Bytes sample_mtex_map(int area);
// The renderer's pack of a sample stage: area packs holding the area's event
// scenes (dummies elsewhere), no message window frame, dummy texture packs
// and the view records (stage 1's; zeros for the other stages). Areas named
// in object_models hold those object-model packs.
Bytes sample_map_pack(int stage, int areas, const std::map<int, Bytes>& object_models = {});
// The centre of each block of an area's map model, by block number.
std::vector<std::array<float, 3>> sample_map_block_centres(int area);

}  // namespace tools
