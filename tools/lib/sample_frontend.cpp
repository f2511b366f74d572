/*
 * Builds the packs of four stages in memory and returns them keyed by archive number.
 * frontend_stage_files calls phase0 and phase1 for each stage: the first holds just the house
 * pack, the second an area table, the model pack and, per area, a pack, a texture pack and a view.
 * Only the world map gets object models, which vpo_pack converts from world_map_pieces. The rack
 * table serves both the model list and the model pack, so the two name the same numbers.
 */
#include "tools/lib/sample_frontend.h"

#include <array>

#include "render/vpm.h"
#include "tools/lib/box_figure.h"
#include "tools/lib/fhm.h"
#include "tools/lib/frontend_pictures.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/vpm_writer.h"

namespace tools {

namespace {

constexpr int kHouseModel = 10;
constexpr int kBoxActions = 2;
// A number's place in this table, not its value, picks its height, colour and texture block, so
// inserting one restyles those after it.
constexpr int kRackModels[16] = {661, 662, 664, 665, 667, 668, 669, 670, 671, 672, 673, 495, 496, 497, 498, 499};

// A box model standing on its origin (y down), coloured by band 0 of its
// texture.
Bytes standing_box(const BoxV3& half, int tbp, uint32_t colour) {
  // The centre sits half a height above the origin: the house, with half height 30, spans y -60 to
  // 0.
  return box_model({0, {0, -half.y, 0}, half, 0}, tbp, {colour, colour, colour, colour}, kBoxActions);
}

// A B G R words.
constexpr uint32_t kRackColours[6] = {0x803050e0u, 0x8040c0e0u, 0x8050d050u, 0x80e0a040u, 0x80c050c0u, 0x8040a0f0u};

uint64_t white_tex0() { return ct32_tex0(kVpoTexBlock, 3); }

// Merges the boxes into one piece under a single texture; the quads' own colours are what tell
// them apart.
Piece piece_of(const std::vector<std::vector<PieceQuad>>& boxes) {
  Piece p;
  p.tex0 = white_tex0();
  for (const auto& b : boxes) p.quads.insert(p.quads.end(), b.begin(), b.end());
  return p;
}

Bytes vpo_pack() {
  FhmWriter w;
  for (const auto& pieces : world_map_pieces()) w.add(build_vpo_model(pieces));
  return w.build();
}

// The sea round the world map's island, and fog far beyond it.
MAPVWORK sea_view() {
  MAPVWORK v{};
  const int fog[3] = {40, 90, 160};
  for (int c = 0; c < 3; ++c) v.fog_col[c] = fog[c];
  v.fog_near = 6000;
  v.fog_far = 20000;
  v.bgt[MAPV_RED] = 90;
  v.bgt[MAPV_GREEN] = 150;
  v.bgt[MAPV_BLUE] = 210;
  v.bgu[MAPV_RED] = 20;
  v.bgu[MAPV_GREEN] = 60;
  v.bgu[MAPV_BLUE] = 130;
  v.bgt[MAPV_ALPHA] = v.bgu[MAPV_ALPHA] = 0x80;
  return v;
}

// A stage of front-end areas with nothing in them but, on the world map,
// the object models.
PackFile phase1(int stage, int areas) {
  const std::vector<Bytes> blocks(static_cast<size_t>(areas), build_area_block(AreaBlock{}));
  std::vector<Bytes> packs, textures;
  // One view per area, in step with the packs and textures pushed below.
  std::vector<MAPVWORK> views(static_cast<size_t>(areas), stage == kWorldMapStage ? sea_view() : MAPVWORK{});
  for (int a = 0; a < areas; ++a) {
    std::vector<Bytes> entries(TSPK_NUM);
    // The models come with the texture pack's picture below under the same stage test; one without
    // the other would leave the pieces untextured.
    if (stage == kWorldMapStage) entries[TSPK_VPO] = vpo_pack();
    packs.push_back(build_area_pack(entries));
    textures.push_back(build_texture_pack({}, {}, stage == kWorldMapStage ? sample_vpo_gms(0) : Bytes{}));
  }
  PackFile f;
  f.set_pack(DATA_ROVIK, build_game_flow_pack(build_area_table({}, blocks), frontend_model_pack()));
  f.set_pack(DATA_TAMSEL, build_map_pack(packs, {}, textures, views));
  return f;
}

PackFile phase0() {
  PackFile f;
  f.set_pack(DATA_LUMEK, frontend_house_pack());
  return f;
}

}  // namespace

std::vector<int> frontend_box_models() {
  std::vector<int> out = {kHouseModel};
  out.insert(out.end(), std::begin(kRackModels), std::end(kRackModels));
  return out;
}

Bytes frontend_model_pack() {
  // Starts from stage 1's table; assigning by number replaces an entry that already has it.
  std::map<int, PackModel> models = sample_pack_models();
  int tbp = kFrontBoxGsFirst;
  models[kHouseModel] = {standing_box({40, 30, 30}, tbp, 0x8060a0d0u), {-30.0f, 80.0f, 0, 0.0f, 0.0f, 0.0f}};
  for (int i = 0; i < 16; ++i) {
    // Block and colour both follow i % 6, so models sharing a block carry the same picture: i = 0
    // and i = 6 both use 0x3604, though their half heights are 10 and 13.
    const int t = kFrontBoxGsFirst + 4 * (1 + i % 6);
    models[kRackModels[i]] = {standing_box({10, 10 + 1.5 * (i % 4), 8}, t, kRackColours[i % 6]),
                              {-10.0f, 30.0f, 0, 0.0f, 0.0f, 0.0f}};
  }
  // One house texture and six rack colours at four blocks each: 0x3600 + 28 - 1 = 0x361B.
  static_assert(kFrontBoxGsFirst + 4 * 7 - 1 == kFrontBoxGsLast);
  return build_model_pack(models);
}

std::vector<std::vector<Piece>> world_map_pieces() {
  // The island: a flat top of tiles (small enough for the object program,
  // which drops a triangle that leaves the guard band) and a hill.
  constexpr float kTile = 80;
  std::vector<PieceQuad> ground;
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 6; ++col) {
      // The 6 by 5 tiles cover x -40 to 440 and z -140 to 260.
      const float x = -40 + kTile * static_cast<float>(col), z = -140 + kTile * static_cast<float>(row);
      PieceQuad q;
      q.v = {MapVertex{x, kIslandTop, z, 0, 0}, MapVertex{x + kTile, kIslandTop, z, 1, 0},
             MapVertex{x, kIslandTop, z + kTile, 0, 1}, MapVertex{x + kTile, kIslandTop, z + kTile, 1, 1}};
      q.n = {0, -1, 0};
      const bool shore = row == 0 || row == 4 || col == 0 || col == 5;
      q.rgba = shore ? 0x8070c0d8u : ((row + col) & 1) ? 0x8040b050u : 0x8048a858u;
      ground.push_back(q);
    }
  }
  // The hill's centre is its half height above the ground, so its base meets the island's top.
  const Piece island =
      piece_of({ground, vpo_box_quads({330, kIslandTop - 25, 140}, {50, 25, 40}, 0x80308040u, 0x80306080u)});
  std::vector<std::vector<Piece>> out = {{island}};
  // Shelves: a back board and a board under each row of rack models.
  constexpr float kRowY[4] = {-132, -91, -49, -8};
  for (int n = 1; n <= 3; ++n) {
    const uint32_t wood = n == 1 ? 0x80406080u : n == 2 ? 0x80305070u : 0x80385878u;
    std::vector<std::vector<PieceQuad>> boxes = {vpo_box_quads({0, -70, 14}, {76, 80, 3}, wood, wood)};
    // The board's half thickness is 2, so y + 2 puts its upper face exactly at y: -132 gives -132
    // to -128.
    for (float y : kRowY) boxes.push_back(vpo_box_quads({0, y + 2, 0}, {74, 2, 14}, 0x8070a0c0u, wood));
    out.push_back({piece_of(boxes)});
  }
  return out;
}

std::map<int, PackFile> frontend_stage_files() {
  std::map<int, PackFile> files;
  for (const auto& [stage, areas] : {std::pair{kWorldMapStage, kWorldMapAreas}, std::pair{kVisionOverStage, 1},
                                     std::pair{kHouseStage, kHouseAreas}, std::pair{kSaveStage, 1}}) {
    files[stage_file_no(stage, 0)] = phase0();
    files[stage_file_no(stage, 1)] = phase1(stage, areas);
  }
  return files;
}

}  // namespace tools
