// The sample disc's stages: the boot pseudo-stage (stage 30, five empty
// areas, game off, its 2D pack) and the playable stage 1 with two areas and its model
// data pack.
#pragma once

#include <map>
#include <vector>

#include "tools/lib/effect_writer.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/placement_writer.h"
#include "tools/lib/stagedata_writer.h"
#include "world/route.h"

namespace tools {

namespace sample {
struct Area;
}

constexpr int kSampleBootStage = 30;
constexpr int kSampleBootAreas = 5;
constexpr int kSampleStage = 1;
constexpr int kSampleAreas = 5;
// The title menu's second vision: one area, stage 1's first.
constexpr int kSampleSecondStage = 5;
// Stage 2: four areas of sample_world.h, the updraft's shaft in area 3;
// no links but area 3's own start, nothing placed, no event objects, and stage
// 1's first file (its sound bank and effect textures).
constexpr int kSampleStage2 = 2;
// A dark stage of one area (0x0D00), drawn by the lit map: the hall of
// sample_world.h with its route and camera data, nothing placed.
constexpr int kSampleDarkStage = 13;
// The first boss stage, one area (0x1500): the boss arena of sample_world.h
// with its camera data (16 normal records, the boss camera's records 0 to
// 15), light set 0 and the boss HUD's plate among its textures, entered on
// route 0 at its start point.
constexpr int kSampleBossStage = 21;

// Every route of an area, and its hit map: every solid piece on 200-unit
// cells.
std::vector<std::vector<ROUTE>> routes_of(const sample::Area& area);
Bytes hit_map_of(const sample::Area& area);

// Archive number of a stage's data file.
constexpr int stage_file_no(int stage, int phase) { return 2 * stage + phase; }

// The stage data files by archive number, each still open to other writers
// (see PackFile::set_pack).
std::map<int, PackFile> sample_stage_files();

// Parts of the playable stage, for tests.
std::vector<std::vector<ROUTE>> sample_routes(int area);
// The area's map textures and palettes (sample_map.h).
std::vector<GmsImage> sample_area_textures(int area);
GmsImage sample_stage_texture();  // uploaded after the phase-0 file
// Stage 1's effect textures in pack order: slots 16 (a soft dot), 17 (a
// sparkle), 20 (a plain square, replaced by the last picture), 19 (a
// tiling fire pattern) and 20 (a soft round mask), then the water's 54 to 57
// (sample_water.h).
std::vector<EffectTexture> sample_effect_textures();
AreaBlock sample_area(int area);
// The area's hit map: every solid piece of its geometry, on 200-unit cells.
Bytes sample_hit_map(int area);
// Stage 13's one area.
AreaBlock sample_dark_area();
// The boss arena as an area, and its placement: the four enemy spawners
// (type 0x1000, in the common list; their parameter rows are not written
// yet) and two walkers of species 1 in the list of route 0 (rows 0 and 1 of
// its walker table).
AreaBlock sample_arena_area();
PlacementSection sample_arena_placement();
// Stage 2's areas.
AreaBlock sample_stage2_area(int area);
// Area 0 has camera and light data; the other areas have neither.
bool sample_area_has_camera(int area);
// Stage 1's placement: area 0 two walkers of species 1 in the list of route
// 0 (rows 0 and 1 of its walker table), area 1 no records and one enemy
// route, areas 2 to 4 neither.
PlacementSection sample_placement(int area);
std::vector<std::vector<ROUTE>> sample_enemy_routes(int area);
// Stage 1's gimmick pack: entries 0 and 1 the water movies (sample_movies.h),
// entries 2 and 3 the spray of areas 0 and 2 and entries 4 to 8 the wave
// data of areas 0 to 4 (sample_water.h), entry 9 the end picture (a GMS chain of 640 x 448
// 32-bit pixels for the end screen's texture area), entry 10 the attract
// demo's keys (sample::kStage1DemoKeys); the other entries empty.
Bytes sample_gimmick_pack();
// The end picture's pixel at (x, y), RGBA bytes with alpha 0x80.
uint32_t sample_end_picture_pixel(int x, int y);
// The demo keys' entry: the record count, a spare word, then per frame the
// held and the newly pressed buttons.
Bytes sample_demo_keys();
// The placement block, pack 1 of the phase-1 file: the stage words of
// sample_items.h, then each area's placement, items and enemy routes.
Bytes sample_placement_block();

}  // namespace tools
