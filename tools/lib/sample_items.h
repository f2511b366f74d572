// Stage 1's items and gimmick models, from the one description of its
// geometry (sample_world.h): the stage words of its placement block (two
// 32 x 32 gem textures, the gold and the blue gem as object models, the
// gimmicks' four hit maps) and each area's item section.
//
// GS memory: the gold gem's texture at block 0x3C20, the blue one's at
// 0x3C30 (0x3C20 to 0x3C3F).
#pragma once

#include <array>
#include <vector>

#include "stage/ugdata.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/placement_writer.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/vpa_writer.h"

namespace tools {

constexpr int kGemGoldBlock = 0x3C20;
constexpr int kGemBlueBlock = 0x3C30;
// The gem model's height (its origin at the bottom point) and radius.
constexpr float kGemHeight = 68.0f;
constexpr float kGemRadius = 24.0f;

// The gem's texture (gold or blue) and its object model, textured by it.
GmsImage sample_gem_texture(bool blue);
std::vector<Piece> sample_gem(bool blue);
// The gimmick hit maps in their own space (y down): the route platforms'
// slab (200 x 20 x 100), the swollen walker's top (60 x 10 x 60) and the
// slab of the platforms with a model of their own (the area object model
// 0 of the long yard, sample_yard3.h), each with its top at y = 0, and the
// item box (a 48-unit box) standing on y = 0.
Bytes sample_platform_hit_map();
Bytes sample_box_hit_map();
Bytes sample_swollen_hit_map();
Bytes sample_slab_hit_map();
// The hit map of a solid box from lo to hi.
Bytes solid_box_hit_map(const sample::Vec3& lo, const sample::Vec3& hi);
// The eight stage words of stage 1's placement block.
std::array<Bytes, ZAKO_STAGE_ENTRIES> sample_stage_words();
// The area's loose items in item order, and its item section.
std::vector<ItemRecord> sample_items(int area);
Bytes sample_item_section(int area);

}  // namespace tools
