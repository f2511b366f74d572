// Writers of the map renderer's data: VPM map models from quads (zones,
// block heads and the block data of render/vu/vpmblock.h), VPO2 models, the
// area packs of 19 entries with their dummies, area texture packs, view
// configuration records and the renderer's stage pack.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/vpm.h"

namespace tools {

using Bytes = std::vector<uint8_t>;

// PRIM of map quads: triangle strip, textured, fogged; and the same blended.
constexpr uint32_t kMapPrimOpaque = 0x34;
constexpr uint32_t kMapPrimBlend = 0x74;

struct MapVertex {
  float x, y, z;  // world position
  float s, t;     // texture coordinates, 1.0 the texture's size
};

// A quad drawn as the triangle strip v0 v1 v2 v3.
struct MapQuad {
  std::array<MapVertex, 4> v;
  uint32_t rgba = 0x80808080u;  // red in the low byte; 128 leaves the texture as it is
  uint32_t prim = kMapPrimOpaque;
};

// One pass of a block: its texture (TEX0; 0 draws with the area's default)
// and at most 44 quads.
struct MapPass {
  uint64_t tex0 = 0;
  std::vector<MapQuad> quads;
};

// A block: the opaque pass behind tag 0, the translucent pass behind tag 1.
// Its centre is the middle of its quads' bounds unless given.
struct MapBlock {
  MapPass opaque;
  MapPass translucent;
  std::optional<std::array<float, 3>> centre;
};

// A VPM model: one zone whose eight offsets lead to the block-head table,
// the block heads, then each pass's data on a quadword. An empty opaque pass
// still carries the block's centre; an empty translucent pass is a tag of
// QWC 0. Throws when a pass holds more than 44 quads.
Bytes build_vpm(const std::vector<MapBlock>& blocks);
// The centre build_vpm gives a block.
std::array<float, 3> map_block_centre(const MapBlock& b);

// Blocks from quads: those whose first corner lies in one square cell of
// `cell` world units (x and z) and that share a texture and PRIM make a
// block, split by 44; blended quads (ABE) go to the translucent pass.
std::vector<MapBlock> map_blocks_from_quads(const std::vector<MapQuad>& quads, const std::vector<uint64_t>& tex0_of,
                                            const std::vector<int>& texture_of, float cell);

// A VPO2 model: one REF tag per piece (a multiple of 16 bytes), the header
// words as given.
Bytes build_vpo2(const std::vector<Bytes>& pieces, const std::array<uint32_t, 3>& head = {});

// A background layer's animation entry: word 1 the offset (8) of one
// animation record of the version-0 form without block entries, whose
// program (command words, render/vpa.h) turns the layer.
Bytes build_bg_animation(const std::vector<uint32_t>& program);

// The dummy entry.
Bytes ts_dummy();
// An area pack: 19 entries, or 21 with the two mirror maps; an empty entry is
// written as the dummy.
Bytes build_area_pack(const std::vector<Bytes>& entries);
// An area texture pack: the three GMS images, dummies where empty.
Bytes build_texture_pack(const Bytes& bg, const Bytes& vpa, const Bytes& vpo);
Bytes mapv_record(const MAPVWORK& v);
// The renderer's stage pack: area packs, the message window frame, the area
// texture packs and the view records; an empty entry is the dummy.
Bytes build_map_pack(const std::vector<Bytes>& area_packs, const Bytes& waku, const std::vector<Bytes>& texture_packs,
                     const std::vector<MAPVWORK>& views);

}  // namespace tools
