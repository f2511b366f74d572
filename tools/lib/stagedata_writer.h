// Writers of the stage data: pack files (the stage data files of both phases
// and the resident system data), the game-flow pack, area tables and area
// blocks, and the blocks inside them. They share the game's entry numbers
// (system/stagedata.h) and records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/light.h"
#include "system/stagedata.h"
#include "world/camdata.h"
#include "world/rtconn.h"

namespace tools {

using Bytes = std::vector<uint8_t>;

// A file of one pack per code group, by the DATA_* index. A pack left empty
// is written as the empty entry (64 bytes of -1). Other writers put their
// content in through set_pack (the stage sound bank goes to DATA_YELNIK of
// the phase-0 file, for example).
struct PackFile {
  std::array<Bytes, DATA_PACKS> packs;
  void set_pack(int index, Bytes data) { packs.at(static_cast<size_t>(index)) = std::move(data); }
  Bytes build() const;
};

// One area. Empty members are written absent, as the empty entry; the area
// set-up takes the empty route table, camera and light blocks for "none" and
// reports an empty compressed entry (textures, map, hit map) as missing.
struct AreaBlock {
  Bytes textures;  // a GMS chain
  Bytes map;       // a VPM model
  Bytes routes;    // a route table (build_route_table)
  Bytes hit_map;   // a hit-block grid
  Bytes camera;
  Bytes light;
};

// The six entries; textures, map and hit map HLZ-compressed.
Bytes build_area_block(const AreaBlock& area);
// Entry 0 the route links (empty: absent), entry a + 1 area a's block.
Bytes build_area_table(const Bytes& route_links, const std::vector<Bytes>& blocks);
// The game-flow pack of the phase-1 file.
Bytes build_game_flow_pack(const Bytes& area_table, const Bytes& model_data = {}, const Bytes& gimmick_pack = {});

// Smallest valid forms: a map of no zones and no blocks; a hit-block grid
// without cells; the renderer's pack whose container of area packs is empty.
Bytes vpm_empty();
Bytes hit_map_empty();
Bytes map_pack_empty();

// Camera data: a selector list per route (route 0 first), the normal and
// the fixed records. The end flags are set here.
Bytes camera_block(const std::vector<std::vector<rvCamMNG>>& lists, const std::vector<rvCamNOR>& normal,
                   const std::vector<rvCamFIX>& fixed = {});
// Light data: a key list per route and the light sets; end flags set here.
Bytes light_block(const std::vector<std::vector<rvLgtMNG>>& lists, const std::vector<LgtWorkDat>& sets);
// The same over `routes` routes that all select normal record 0 (camera)
// or light set 0 (light) from their start.
Bytes camera_block_all_routes(int routes, const std::vector<rvCamNOR>& normal);
Bytes light_block_all_routes(int routes, const LgtWorkDat& set);
// Route links: the start record and one list per area; the end records of
// each list and of all lists are added here.
Bytes route_link_block(const RT_CONN& start, const std::vector<std::vector<RT_CONN>>& areas);

// The resident system data (archive file 199): the debug font in its entry 1,
// the front end's common pictures in entry 7.
Bytes sys_data_file();

}  // namespace tools
