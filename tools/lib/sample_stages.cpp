/*
 * Builds the pack files of the sample disc's stages from the geometry and constants of namespace
 * sample, and returns them as one map keyed by file number. Most stages get a phase 0 file with
 * textures and a phase 1 file with areas, route links, models and placement; sample_stage_files()
 * at the end pairs them up. An area goes from its geometry through routes_of() and hit_map_of()
 * into an AreaBlock, and the phase builders put those blocks into an area table. Much of the data
 * refers to other data by position: links by area, cameras and lights by route, placed objects by
 * row and record. Lists that belong together must therefore keep the same order and length.
 */
#include "tools/lib/sample_stages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graph/gstypes.h"
#include "stage/gimstage.h"
#include "stage/uggim.h"
#include "stage/zwalk00.h"
#include "system/endscreen.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/fhm.h"
#include "tools/lib/frontend_pictures.h"
#include "tools/lib/hitmap_writer.h"
#include "tools/lib/hud_pictures.h"
#include "tools/lib/picture.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_area_effects.h"
#include "tools/lib/sample_boss1.h"
#include "tools/lib/sample_boss2.h"
#include "tools/lib/sample_boss3.h"
#include "tools/lib/sample_boss6.h"
#include "tools/lib/sample_events.h"
#include "tools/lib/sample_feedback.h"
#include "tools/lib/sample_fire.h"
#include "tools/lib/sample_fireworks.h"
#include "tools/lib/sample_frontend.h"
#include "tools/lib/sample_items.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_mechanisms.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/sample_movies.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_strips.h"
#include "tools/lib/sample_water.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/sample_yard3.h"
#include "tools/lib/sample_yard3_winds.h"

namespace tools {

namespace {

// A 16 x 16 checker of two colours (RGBA bytes), 32-bit pixels.
GmsImage checker(int dbp, uint32_t a, uint32_t b) {
  // Bit 2 of x ^ y changes every 4 pixels, so the squares are 4 x 4. Pixel (5, 1) gives 5 ^ 1 = 4
  // and takes a; pixel (5, 6) gives 3 and takes b, as does the top left corner.
  return ct32_16x16(dbp, [&](int x, int y) { return ((x ^ y) & 4) ? a : b; });
}

// A 32 x 32 picture of 32-bit pixels whose colour and alpha (0 to 0x80)
// follow f(dx, dy) of the pixel centre from the picture's centre.
template <class F>
std::vector<uint8_t> round_picture(F f) {
  GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = p.h = 32;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The centre lies between the pixels, so dx and dy run from -15.5 to 15.5 in whole steps and
      // are never 0.
      const uint32_t c = f(x - 15.5f, y - 15.5f);
      // The low byte goes first, which gives the byte order R, G, B, A for a colour made by
      // rgba().
      for (int k = 0; k < 4; ++k) p.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
    }
  }
  return write_gim(p);
}

// Alpha 1.0 becomes 128, the GS's full opacity, and is clamped. The three colours are not clamped:
// each must be 0 to 255, or its bits spill into the next channel.
uint32_t rgba(int r, int g, int b, float alpha) {
  const int a = static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 128.0f);
  return static_cast<uint32_t>(r | g << 8 | b << 16 | a << 24);
}

// Falls from 1 at the centre to 0 at radius.
float falloff(float dx, float dy, float radius) {
  // Squaring makes the edge soft: with radius 16, a distance of 8 gives t = 0.5 and a result of
  // 0.25. From the radius outwards t is 0 or less and the result is 0, so the picture's corners
  // stay empty.
  const float t = 1.0f - std::sqrt(dx * dx + dy * dy) / radius;
  return t > 0.0f ? t * t : 0.0f;
}

constexpr int kStageTextureBlock = 0x3100;

// The start of a stage entered in an area other than 0.
RT_CONN area_start(int rtn, int cnt) {
  // The fields that describe leaving a route stay 0; only the route and the distance of the entry
  // are set.
  RT_CONN c{};
  c.ortn = static_cast<s16>(rtn);
  c.ortcnt = cnt;
  c.mode = RTCONN_AREA_START;
  return c;
}

// The stage's start on route 0 of area 0; near the end of that route a link
// leads to area 1, whose route 0 leads back near its start.
Bytes sample_route_links() {
  // In the links below, irtn and irtcnt are the route and distance where the hero leaves, and
  // ortcnt is the distance at which he arrives in the other area. The low byte of nextst is that
  // area's number, so 0x102 leads to area 2.
  RT_CONN start{};
  start.ortn = 0;
  start.ortcnt = sample::kA0StartCnt;
  RT_CONN to1{};
  to1.irtn = 0;
  to1.imuki = 1;  // right held
  to1.nextst = 0x101;
  to1.irtcnt = sample::kA0LinkCnt;
  to1.ortcnt = sample::kA1ArriveCnt;
  to1.mode = RTCONN_LINK;
  RT_CONN to0{};
  to0.irtn = 0;
  to0.imuki = 2;  // left held
  to0.nextst = 0x100;
  to0.ortcnt = sample::kA0ReturnCnt;
  to0.irtcnt = sample::kA1BackCnt;
  to0.mode = RTCONN_LINK;
  RT_CONN to2{};
  to2.irtn = 0;
  to2.imuki = 1;  // right held
  to2.nextst = 0x102;
  to2.irtcnt = sample::kA1ToA2Cnt;
  to2.ortcnt = sample::kA2ArriveCnt;
  to2.mode = RTCONN_LINK;
  // Area 2's mode changes onto the boards.
  auto board = [](int cnt, int mode, int imuki) {
    // A mode change stays in its area, so nextst carries the new mode here and not a stage and
    // area.
    RT_CONN c{};
    c.irtn = 0;
    c.irtcnt = cnt;
    c.nextst = static_cast<s16>(mode);
    c.imuki = static_cast<s16>(imuki);
    c.mode = RTCONN_PIRMODE;
    return c;
  };
  using sample::a2_route_distance_at_x;
  // These two places are known by their x, while a link needs the distance along the route, cut to
  // a whole number.
  const int behind = static_cast<int>(a2_route_distance_at_x(sample::kA2BehindX));
  const int pipe = static_cast<int>(a2_route_distance_at_x(sample::kA2PipeX));
  // The outer list is indexed by area: area 0 has one link, area 1 two, area 2 the three board
  // changes, and areas 3 and 4 just their own starts. An area without entries still needs an empty
  // list to keep the later ones in place.
  return route_link_block(start, {{to1},
                                  {to0, to2},
                                  {board(sample::kA2SideCnt, 2, 1), board(behind, 3, sample::kA2BoardMuki),
                                   board(pipe, 4, sample::kA2BoardMuki)},
                                  {area_start(0, sample::kY3StartCnt)},
                                  {area_start(3, sample::kA4StartCnt)}});
}

// Area 0's route 0 runs through the stretches of sample_world.h; every other
// route has the normal follow camera along its whole length.
Bytes sample_camera(int routes) {
  using namespace sample;
  // The idx of a normal entry picks from the list {follow, closer} passed at the end, so 0 is
  // follow and 1 is closer.
  const rvCamNOR follow{400, 11, 0, 0, 0, -40, 582, 0};
  const rvCamNOR closer{300, 20, 0, 0, 0, -40, 582, 0};
  auto normal = [](int cnt, s16 idx, int height = 0) { return rvCamMNG{cnt, height, 0, 0, CAMMNG_NORMAL, idx}; };

  // The fixed camera looks at the route's point kA0CamFixLookCnt along.
  const double look_x = kA0CamFixLookCnt - (a0_route_distance_at_x(kA0SlopeEnd) - kA0SlopeEnd);
  // Past the slope the route distance is ahead of x by a constant, the slope's extra length. If
  // the slope ended at x 1000 and distance 1050, distance 1550 would be x 1500. This holds only
  // while kA0CamFixLookCnt lies beyond the slope, on the level stretch at kA0TopY.
  const double dx = look_x - kA0CamFixPos[0], dy = kA0TopY - kA0CamFixPos[1], dz = 0 - kA0CamFixPos[2];
  const double deg = 180.0 / 3.14159265358979;
  rvCamFIX fixed{};
  fixed.posix = static_cast<s32>(kA0CamFixPos[0]);
  fixed.posiy = static_cast<s32>(kA0CamFixPos[1]);
  fixed.posiz = static_cast<s32>(kA0CamFixPos[2]);
  // The pitch uses the horizontal distance, so it does not depend on the yaw. As y grows downward,
  // a target below the camera gives a positive angle. Both angles are rounded to whole degrees.
  fixed.angx = static_cast<s32>(std::lround(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * deg));
  // Yaw 0 looks along +z and a target towards +x gives a negative angle: dx equal to a positive dz
  // gives -45.
  fixed.angy = static_cast<s32>(std::lround(-std::atan2(dx, dz) * deg));
  fixed.proj = 582;
  fixed.time = kA0CamFixTime;

  // Each route starts with one entry at distance 0 for the follow camera. Route 0 is replaced
  // below, so routes must be at least 1.
  std::vector<std::vector<rvCamMNG>> lists(static_cast<size_t>(routes), {normal(0, 0)});
  // The entries run in order of distance. The index of the fixed entry counts in the list of fixed
  // cameras, not in that of the normal ones. Two entries share kA0CamSplitCnt and differ in
  // height: the one at kA0CamSplitY takes the closer camera, the one at height 0 the follow
  // camera.
  lists[0] = {normal(0, 0),
              normal(kA0CamNearCnt, 1),
              rvCamMNG{kA0CamFixCnt, 0, 0, 0, CAMMNG_FIXED, 0},
              normal(kA0CamFixEndCnt, 0),
              normal(kA0CamSplitCnt, 1, kA0CamSplitY),
              normal(kA0CamSplitCnt, 0),
              normal(kA0CamSplitEndCnt, 0)};
  return camera_block(lists, {follow, closer}, {fixed});
}

// Stage 13: the normal follow camera along the whole route.
Bytes dark_camera() {
  // There is one list for one route and no fixed camera, so a second route in the dark hall would
  // need a list of its own here.
  const rvCamNOR follow{sample::kD0CamZoom, 11, 0, 0, 0, -40, 582, 0};
  return camera_block({{rvCamMNG{0, 0, 0, 0, CAMMNG_NORMAL, 0}}}, {follow}, {});
}

// The arena: every route has record 0 along its whole length; records 0 to
// 15 stand ever farther back and higher for the boss camera.
Bytes arena_camera(int routes) {
  using namespace sample;
  std::vector<rvCamNOR> records;
  // Each record adds kArenaCamZoomStep to the first value and 1 to the second, so record 3 has
  // kArenaCamZoom0 + 3 * kArenaCamZoomStep and kArenaCamPitch0 + 3.
  for (int k = 0; k < kArenaCamRecords; ++k)
    records.push_back(rvCamNOR{kArenaCamZoom0 + kArenaCamZoomStep * k, kArenaCamPitch0 + k, 0, 0, 0, -40, 582, 0});
  return camera_block_all_routes(routes, records);
}

// The arena's one light set, on every route.
Bytes arena_light(int routes) {
  LgtWorkDat set{};
  set.lgt[0] = {-30, 40, 180, 150, 120, 0, 0};
  set.lgt[1] = {120, -20, 50, 50, 90, 0, 0};
  set.lgt[2] = {0, -89, 0, 0, 0, 0, 0};
  set.amb[0] = 64;
  set.amb[1] = 58;
  set.amb[2] = 66;
  return light_block_all_routes(routes, set);
}

Bytes sample_light(int routes) {
  using namespace sample;
  // The warm set of the start, then a cooler, bluer one towards the link.
  LgtWorkDat warm{}, cool{};
  warm.lgt[0] = {-7, 16, 170, 160, 120, 0, 0};
  warm.lgt[1] = {112, -48, 40, 40, 20, 0, 0};
  warm.lgt[2] = {0, -89, 0, 0, 0, 0, 0};
  warm.amb[0] = 70;
  warm.amb[1] = 66;
  warm.amb[2] = 60;
  cool.lgt[0] = {40, -30, 50, 90, 200, 0, 0};
  cool.lgt[1] = {-100, 20, 20, 30, 70, 0, 0};
  cool.lgt[2] = {0, -89, 0, 0, 0, 0, 0};
  cool.amb[0] = 24;
  cool.amb[1] = 30;
  cool.amb[2] = 64;
  // Every route begins with the warm set, number 0, from distance 0. As with the cameras, route 0
  // must exist because its list is replaced next.
  std::vector<std::vector<rvLgtMNG>> lists(static_cast<size_t>(routes), {rvLgtMNG{0, LGT_NO_HEIGHT, 0, 0, 0, 0}});
  // The fifth value is the set's index in {warm, cool}. The warm set is named at 0 and again at
  // kA0LightWarmCnt, so nothing changes between these two; the cool set comes at kA0LightCoolCnt.
  lists[0] = {rvLgtMNG{0, LGT_NO_HEIGHT, 0, 0, 0, 0}, rvLgtMNG{kA0LightWarmCnt, LGT_NO_HEIGHT, 0, 0, 0, 0},
              rvLgtMNG{kA0LightCoolCnt, LGT_NO_HEIGHT, 0, 0, 1, 0}};
  return light_block(lists, {warm, cool});
}

// The boot stage has no stage texture or effect textures in phase 0, just the title's pack.
PackFile boot_phase0() {
  PackFile f;
  f.set_pack(DATA_LUMEK, frontend_title_pack());
  return f;
}

PackFile boot_phase1() {
  // The areas are empty blocks and the table has no route links. The map pack below is given the
  // same number of areas and must stay in step with it.
  std::vector<Bytes> blocks(kSampleBootAreas, build_area_block(AreaBlock{}));
  PackFile f;
  f.set_pack(DATA_ROVIK, build_game_flow_pack(build_area_table({}, blocks)));
  f.set_pack(DATA_TAMSEL, sample_map_pack(kSampleBootStage, kSampleBootAreas));
  return f;
}

// The boss stages pass a longer texture list; the others use the default. Pack DATA_ROVIK holds
// the stage texture in phase 0 but the game flow pack in phase 1, so its meaning depends on the
// phase.
PackFile stage_phase0(const std::vector<EffectTexture>& effect_textures = sample_effect_textures()) {
  PackFile f;
  f.set_pack(DATA_ROVIK, fhm_pack({build_gms({sample_stage_texture()})}));
  f.set_pack(DATA_CORVY, build_effect_texture_block(effect_textures));
  return f;
}

PackFile stage_phase1() {
  std::vector<Bytes> blocks;
  // A block's place in this list is its area number, which the links of sample_route_links() and
  // the placement block use too.
  for (int a = 0; a < kSampleAreas; ++a) blocks.push_back(build_area_block(sample_area(a)));
  PackFile f;
  f.set_pack(DATA_ROVIK, build_game_flow_pack(build_area_table(sample_route_links(), blocks), sample_model_pack(),
                                              sample_gimmick_pack()));
  f.set_pack(DATA_UGRIN, sample_placement_block());
  f.set_pack(DATA_YELNIK, sample_event_container());
  f.set_pack(DATA_TAMSEL, sample_map_pack(kSampleStage, kSampleAreas));
  f.set_pack(DATA_CORVY, sample_area_effect_block(kSampleAreas));
  return f;
}

// A stage of one area, entered on route 0 at start_cnt, with no links and
// the area's placement section (none: nothing placed).
PackFile single_area_phase1(int stage, int start_cnt, const AreaBlock& area, const PlacementSection& placed = {},
                            const Bytes& models = sample_model_pack()) {
  // The start is on route 0, and the single empty list in route_link_block() stands for the one
  // area without links. An empty outer list would mean no area at all.
  RT_CONN start{};
  start.ortn = 0;
  start.ortcnt = start_cnt;
  const Bytes links = route_link_block(start, {{}});
  // One area with its three parts: the placed objects, an empty item section and no enemy routes.
  // A placement whose objects walk on enemy routes would need more than this builder gives.
  const Bytes placement = build_placement_block(
      {{build_placement_section(placed), build_item_section_empty(), build_enemy_route_section({})}});
  PackFile f;
  f.set_pack(DATA_ROVIK, build_game_flow_pack(build_area_table(links, {build_area_block(area)}), models));
  f.set_pack(DATA_UGRIN, placement);
  f.set_pack(DATA_TAMSEL, sample_map_pack(stage, 1));
  return f;
}

// The second vision's stage: stage 1's first area alone, entered at the
// same start, with nothing placed and no sound bank of its own.
PackFile second_phase1() { return single_area_phase1(kSampleSecondStage, sample::kA0StartCnt, sample_area(0)); }

// Stage 13: the dark hall alone, nothing placed.
PackFile dark_phase1() { return single_area_phase1(kSampleDarkStage, sample::kD0StartCnt, sample_dark_area()); }

// Stage 21: the boss arena, with the first boss's models and its surface
// picture among the effect textures.
PackFile boss_phase0() { return stage_phase0(boss1_effect_textures(sample_effect_textures())); }
PackFile boss_phase1() {
  // The boss's models are added to a local copy of the usual set, so the other stages' packs do
  // not change.
  std::map<int, PackModel> models = sample_pack_models();
  add_boss1_models(models);
  return single_area_phase1(kSampleBossStage, sample::kArenaStartCnt, sample_arena_area(), sample_arena_placement(),
                            build_model_pack(models));
}

// Stage 23: the same arena with the third boss's models and its smoke.
PackFile boss3_phase0() { return stage_phase0(boss3_effect_textures(sample_effect_textures())); }
PackFile boss3_phase1() {
  std::map<int, PackModel> models = sample_pack_models();
  add_boss3_models(models);
  return single_area_phase1(kSampleBoss3Stage, sample::kArenaStartCnt, sample_arena_area(), sample_arena_placement(),
                            build_model_pack(models));
}

// Stage 22: the same arena with the second boss's models and stage 23's
// smoke in slot 28.
PackFile boss2_phase1() {
  // This stage has no phase 0 builder of its own: sample_stage_files() gives it boss3_phase0(), so
  // a change to the effect textures there shows in this stage as well.
  std::map<int, PackModel> models = sample_pack_models();
  add_boss2_models(models);
  return single_area_phase1(kSampleBoss2Stage, sample::kArenaStartCnt, sample_arena_area(), sample_arena_placement(),
                            build_model_pack(models));
}

// Stage 26: the same arena with the mist boss's models, the walkers to
// carry and its mist in slot 34, the moving floor's pieces in pack
// DATA_DORVA (texture images, object model, hit grid).
PackFile boss6_phase0() { return stage_phase0(boss6_effect_textures(sample_effect_textures())); }
PackFile boss6_phase1() {
  std::map<int, PackModel> models = sample_pack_models();
  add_boss6_models(models);
  // This stage brings its own placement in place of the arena's common one. The pack file is kept
  // in a variable because the floor's pack is added after the common ones.
  PackFile f = single_area_phase1(kSampleBoss6Stage, sample::kArenaStartCnt, sample_arena_area(), boss6_placement(),
                                  build_model_pack(models));
  f.set_pack(DATA_DORVA, yuka_pack());
  return f;
}

// Stage 2: entered at area 0's route 0, or at area 3's own start; nothing
// placed, no event objects.
PackFile stage2_phase1() {
  constexpr int kAreas = sample::kSampleStage2Areas;
  // The all-zero start means route 0 at distance 0. Area 3 is the fourth list, so its start on
  // route 1 must stay in that place.
  const Bytes links = route_link_block(RT_CONN{}, {{}, {}, {}, {area_start(1, sample::kS2StartCnt)}});
  std::vector<Bytes> blocks;
  for (int a = 0; a < kAreas; ++a) blocks.push_back(build_area_block(sample_stage2_area(a)));
  // Every area gets a copy of the same three empty sections. The event container below likewise
  // has one empty entry for each area, so the counts agree with the area table.
  const std::vector<PlacementArea> placed(
      kAreas, {build_placement_section(PlacementSection{}), build_item_section_empty(), build_enemy_route_section({})});
  PackFile f;
  f.set_pack(DATA_ROVIK, build_game_flow_pack(build_area_table(links, blocks), sample_model_pack()));
  f.set_pack(DATA_UGRIN, build_placement_block(placed));
  f.set_pack(DATA_YELNIK, build_event_container(std::vector<EventArea>(kAreas)));
  f.set_pack(DATA_TAMSEL, sample_map_pack(kSampleStage2, kAreas));
  return f;
}

// A walker of species 1 (or sp) on route 0 at cnt, tested from the hero
// route distance heroot, with its row and out-flag number, standing at y.
ZAKO_SHUTUGEN walker_record(int heroot, int cnt, s16 row, double y, int sp = sample::kA0WalkerSpecies) {
  // The distance is stored in 16 bits without sign, so heroot must be 0 to 65535.
  ZAKO_SHUTUGEN r{};
  r.heroot = static_cast<u16>(heroot);
  r.stat = 0x800;
  r.myrootno = 0;
  r.myroot = cnt;
  r.posi[1] = static_cast<float>(y);
  r.posi[3] = 1.0f;
  r.dis = -1;
  r.ydis = -1;
  // The row selects the walker's parameters in the TS_ZAKO_WALK00 table and serves as the out-flag
  // number too. Where a record's place differs from its row, the caller sets index afterwards, as
  // yard_placement() does.
  r.option = row;
  r.index = row;
  r.tekipic = static_cast<s16>(sp);
  return r;
}

// A walker's row: it starts when the hero reaches route 0's trigger and
// walks on.
ZAKO_WALK00 walker_row(int trigger) {
  // A row from here describes a walker that simply walks on. The values of -1 mean no turning
  // points and no stop; callers overwrite target0 and target1 for one that paces, or tachido for
  // one that stops.
  ZAKO_WALK00 w{};
  w.zgene.turnint = -1;
  w.zgene.herootno = 0;
  w.zgene.heroot = trigger;
  w.walkspd = sample::kA0WalkerSpeed;
  w.jumphigh = 40;
  w.jumptime = 20;
  w.target0 = w.target1 = -1;
  w.tachido = -1;
  return w;
}

}  // namespace

std::vector<std::vector<ROUTE>> routes_of(const sample::Area& area) {
  // The order of the routes is kept, and their places are the route numbers that links, cameras,
  // lights and placed objects use. Inserting a route in the middle renumbers those after it.
  std::vector<std::vector<ROUTE>> out;
  for (const sample::Route& r : area.routes) out.push_back(route_from_points(r.points, r.loop));
  return out;
}
Bytes hit_map_of(const sample::Area& area) {
  // Only the triangles that solid_triangles() returns can be hit, each with its attribute;
  // geometry it leaves out is just drawn.
  std::vector<HitTriangle> tris;
  for (const sample::Triangle& t : sample::solid_triangles(area)) tris.push_back({t.p, t.attr});
  return build_hit_map(tris);
}

uint32_t sample_end_picture_pixel(int x, int y) {
  const auto pack = [](int r, int g, int b) { return static_cast<uint32_t>(r | g << 8 | b << 16 | 0x80 << 24); };
  // A light frame around a panel of one colour on a dusk gradient.
  if (x < 16 || x >= TAIEND_W - 16 || y < 16 || y >= TAIEND_H - 16) return pack(232, 224, 200);
  // The frame was tested first, so this covers the panel inside it: 320 pixels wide and 160 high,
  // with the right and lower bounds left out.
  if (x >= 160 && x < 480 && y >= 144 && y < 304) return pack(220, 170, 60);
  // Multiplying before dividing keeps the whole-number gradient from collapsing to 0. Halfway
  // down, the colour is 90, 40, 80, between 30, 20, 110 at the top and nearly 150, 60, 50 at the
  // bottom.
  return pack(30 + y * 120 / TAIEND_H, 20 + y * 40 / TAIEND_H, 110 - y * 60 / TAIEND_H);
}

Bytes sample_demo_keys() {
  Bytes out;
  const auto put = [&out](uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  // The header is the number of frames and a zero word. The number must equal the sum of the runs'
  // frames, since two words per frame follow.
  put(static_cast<uint32_t>(sample::demo_key_frames()));
  put(0);
  for (const sample::DemoRun& r : sample::kStage1DemoKeys) {
    for (int f = 0; f < r.frames; ++f) {
      put(r.held);
      // A press counts only in the first frame of its run. A run of 3 frames is written as held
      // and pressed, then held and 0 twice, so that a held key is not pressed anew each frame.
      put(f == 0 ? r.pressed : 0);
    }
  }
  return out;
}

Bytes sample_gimmick_pack() {
  // The picture in strips, each within one IMAGE packet.
  constexpr int kStrip = 112;
  // A GIF tag counts at most 32767 quadwords of 16 bytes, which limits the size of one strip.
  // TAIEND_H must be a multiple of kStrip, because each strip has the full height and a shorter
  // last one would run past the picture.
  std::vector<GmsImage> strips;
  for (int y0 = 0; y0 < TAIEND_H; y0 += kStrip) {
    GmsImage im;
    im.dbp = TAIEND_TBP;
    im.dbw = TAIEND_TBW;
    im.psm = SCE_GS_PSMCT32;
    // The strips share one buffer address and differ only in their y, so together they form one
    // picture there.
    im.y = y0;
    im.w = TAIEND_W;
    im.h = kStrip;
    for (int y = y0; y < y0 + kStrip; ++y) {
      for (int x = 0; x < TAIEND_W; ++x) {
        const uint32_t c = sample_end_picture_pixel(x, y);
        for (int k = 0; k < 4; ++k) im.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
      }
    }
    strips.push_back(std::move(im));
  }
  FhmWriter w;
  // An entry is found by its number, so each turn adds exactly one, empty where nothing is made.
  // Skipping a turn would shift every entry after it. The first test that fits wins, which matters
  // if two of the entry ranges ever overlap.
  for (int e = 0; e < UG_GIM_PACK_RADR + 1; ++e) {
    if (e < kWaterMovies)
      w.add(sample_water_movie(e));
    else if (e == kSprayEntry0 || e == kSprayEntry2)
      w.add(sample_spray_data(e == kSprayEntry0 ? 0 : 2));
    else if (e >= kWaveEntry0 && e < kWaveEntry0 + kSampleAreas)
      w.add(sample_wave_data(e - kWaveEntry0));
    else if (e == TAIEND_PICTURE_ST1)
      w.add(build_gms(strips));
    else if (e == GIM_DEMO_KEYS)
      w.add(sample_demo_keys());
    else if (e == UG_GIM_PACK_HPO1)
      w.add(sample_yard3_floor_hit_map());
    else if (e == UG_GIM_PACK_RADR)
      w.add(sample_yard3_floor_route());
    else if (e == UG_GIM_PACK_HPO1 + 4)  // hmpp5, the door's
      w.add(sample_yard3_door_hit_map());
    else
      w.add_empty();
  }
  return w.build();
}

std::vector<std::vector<ROUTE>> sample_routes(int area) { return routes_of(sample::stage1_area(area)); }

std::vector<GmsImage> sample_area_textures(int area) { return sample_map_textures(area); }

// A light and a dark grey, so the checker shows without tinting what it covers.
GmsImage sample_stage_texture() { return checker(kStageTextureBlock, 0xffc0c0c0u, 0xff404040u); }

// Draws the common pictures by formula, then appends the lists of the other effects. The boss
// stages take this whole list and extend it with their own pictures.
std::vector<EffectTexture> sample_effect_textures() {
  // The soft dot; its colour fades with its alpha, so the draws that ignore
  // the alpha (the small splashes) still show a round dot.
  const auto dot = round_picture([](float dx, float dy) {
    const float k = falloff(dx, dy, 16.0f);
    // The square root undoes the square in falloff(), so the colour falls evenly while the alpha
    // falls faster. Halfway out the colour is still 127 and the alpha just 32 of 128.
    const int c = static_cast<int>(255.0f * std::sqrt(k));
    return rgba(c, c, c, k);
  });
  const auto sparkle = round_picture([](float dx, float dy) {
    // The rays lie in the colour too: the sparkles draw without the alpha.
    const float rays = falloff(dx, dy, 16.0f) * 4.0f / (1.0f + std::fabs(dx * dy) * 0.25f);
    // The product dx * dy is small near the axes, which leaves four rays, and the small falloff
    // adds a core. Pixel (7.5, 0.5) gets about 0.58, while (5.5, 5.5), almost as far out but on
    // the diagonal, gets about 0.12. The clamp is needed because the sum exceeds 1 near the
    // centre.
    const float k = std::clamp(rays + falloff(dx, dy, 6.0f), 0.0f, 1.0f);
    return rgba(static_cast<int>(255 * k), static_cast<int>(240 * k), static_cast<int>(160 * k), k);
  });
  // The soft round mask of the flashes and flames, and the fire pattern
  // they scroll through it: whole waves across the 32 texels, so it tiles.
  const auto mask =
      round_picture([](float dx, float dy) { return rgba(255, 255, 255, falloff(dx, dy, 16.0f) * 1.5f); });
  const auto fire = round_picture([](float dx, float dy) {
    // One wave of this factor spans the 32 texels. The multiples of x and y below must stay whole
    // numbers, or a seam shows where the pattern repeats.
    constexpr float k = 6.2831853f / 32.0f;
    // Moves the origin from the centre to the corner, so x and y run from 0 to 31.
    const float x = dx + 15.5f, y = dy + 15.5f;
    // The two sines carry 0.25 each around 0.5, so v stays between 0 and 1. The inner sines bend
    // the waves, which keeps the pattern from looking like a grid.
    const float v = 0.5f + 0.25f * std::sin(k * 2.0f * x + 1.5f * std::sin(k * y)) +
                    0.25f * std::sin(k * 3.0f * y + 2.0f * std::sin(k * 2.0f * x));
    const auto level = [](float f) { return static_cast<int>(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
    // Red has a high base and blue follows the square of v, so the colour goes from dark red (140,
    // 0, 0) at v = 0 to a pale orange with green 216 and blue 89 at v = 1. The alpha is full, as
    // the mask gives the shape.
    return rgba(level(0.55f + 0.45f * v), level(0.85f * v), level(0.35f * v * v), 1.0f);
  });
  TimPicture square;
  square.mode = 2;  // 16-bit pixels
  square.units_w = 16;
  square.h = 16;
  for (int i = 0; i < 16 * 16; ++i) {
    // Each channel is 16 of 31, a middle grey, with the top bit set. The value is 0xC210, written
    // below as 0x10 and then 0xC2.
    const uint16_t grey = 0x8000 | 16 << 10 | 16 << 5 | 16;
    square.pixels.push_back(static_cast<uint8_t>(grey));
    square.pixels.push_back(static_cast<uint8_t>(grey >> 8));
  }
  std::vector<EffectTexture> out = {{16, dot}, {17, sparkle}, {20, write_tim(square)}, {19, fire}, {20, mask}};
  for (EffectTexture& t : sample_water_textures()) out.push_back(std::move(t));
  for (EffectTexture& t : sample_pool_textures()) out.push_back(std::move(t));
  for (EffectTexture& t : sample_area_effect_textures()) out.push_back(std::move(t));
  for (EffectTexture& t : sample_waterfall_textures()) out.push_back(std::move(t));
  for (EffectTexture& t : sample_feedback_textures()) out.push_back(std::move(t));
  for (EffectTexture& t : sample_smoke_textures()) out.push_back(std::move(t));
  for (EffectTexture& t : sample_strip_textures()) out.push_back(std::move(t));
  for (EffectTexture& t : sample_weather_textures()) out.push_back(std::move(t));
  return out;
}

// For the other areas sample_area() leaves camera and light empty. Area 3 counts as having them
// but takes its own from the yard's builders.
bool sample_area_has_camera(int area) { return area == 0 || area == 3; }

namespace {

// A placed object of type stat and species (or item kind) sp on route 0 of
// area 1 at cnt, parameter row `row`, out-flag index.
ZAKO_SHUTUGEN yard_record(u16 stat, int sp, int cnt, s16 row, s16 index, double y = 0) {
  ZAKO_SHUTUGEN r{};
  // The object is tested kA1PlaceLead before the hero reaches it. cnt must not be less than that
  // lead, since the unsigned 16 bits would wrap: a difference of -50 would become 65486.
  r.heroot = static_cast<u16>(cnt - sample::kA1PlaceLead);
  r.stat = stat;
  r.myrootno = 0;
  r.myroot = cnt;
  r.posi[1] = static_cast<float>(y);
  r.posi[3] = 1.0f;
  r.dis = r.ydis = sample::kA1PlaceReach;
  // Which table the row counts in depends on stat: in yard_placement(), 0x4100 goes with
  // TS_ITEM_SUB00, 0x4101 with TS_ITEM_SWIT00 and 0x4102 with TS_ITEM_SWIT01.
  r.option = row;
  r.index = index;
  r.tekipic = static_cast<s16>(sp);
  return r;
}

PlacementSection yard_placement() {
  namespace s1 = sample;
  PlacementSection s;
  ITEM_SUB00 key{}, box{}, bubble{}, touch{};
  key.out = s1::kA1KeyNo;
  box.cnt = s1::kA1BoxItems;
  box.out = s1::kA1BoxKinds;
  box.type = 1;  // along the route
  box.o_time = s1::kA1BoxFlight;
  bubble.cnt = 1;
  bubble.out = 2;  // a heart inside
  bubble.type = 1;
  bubble.o_time = s1::kA1BoxFlight;
  // The order gives the row numbers used in the records below: key 0, box 1, bubble 2, touch 3.
  s.set(TS_ITEM_SUB00, std::vector<ITEM_SUB00>{key, box, bubble, touch});
  ITEM_SWIT00 one{}, timed{}, toggle{};
  one.out = s1::kA1OneShotId;
  one.cnt = 1;
  timed.out = s1::kA1TimedId;
  timed.cnt = 2;
  timed.x_time = timed.o_time = s1::kA1TimedTime;
  timed.o_rno = 0;
  timed.o_mcn = s1::kA1TimedCnt1;
  toggle.out = s1::kA1ToggleId;
  toggle.cnt = 1;
  // Rows 0, 1 and 2 of the switches, named in this order by their records.
  s.set(TS_ITEM_SWIT00, std::vector<ITEM_SWIT00>{one, timed, toggle});
  ITEM_SWIT01 near{};
  near.out = s1::kA1NearId;
  s.set(TS_ITEM_SWIT01, std::vector<ITEM_SWIT01>{near});
  // The row's trigger and the record's heroot below are the same distance and should be changed
  // together.
  ZAKO_WALK00 walker = walker_row(s1::kA1WalkerCnt - s1::kA1PlaceLead);
  walker.target0 = s1::kA1WalkerLo;
  walker.target1 = s1::kA1WalkerHi;
  s.set(TS_ZAKO_WALK00, std::vector<ZAKO_WALK00>{walker});
  ZAKO_SHUTUGEN w = walker_record(s1::kA1WalkerCnt - s1::kA1PlaceLead, s1::kA1WalkerCnt, 0, 0);
  // walker_record() set the index to its row, 0, which is the key's out-flag; the walker is record
  // 1.
  w.index = 1;
  // Each record's index equals its place in this list, so no two objects share an out-flag. A
  // record put in the middle means renumbering those after it and extending the list below.
  s.set(TS_ZAKOSHUTUGEN, std::vector<ZAKO_SHUTUGEN>{
                             yard_record(0x4100, 17, s1::kA1KeyCnt, 0, 0, -s1::kA0ItemLift),
                             w,
                             yard_record(0x4100, 35, s1::kA1BoxCnt, 1, 2),
                             yard_record(0x4100, 34, s1::kA1BubbleCnt, 2, 3, -s1::kA0ItemLift),
                             yard_record(0x4100, 10, s1::kA1TouchCnt, 3, 4),
                             yard_record(0x4101, 24, s1::kA1OneShotCnt, 0, 5),
                             yard_record(0x4101, 25, s1::kA1TimedCnt0, 1, 6),
                             yard_record(0x4101, 26, s1::kA1ToggleCnt, 2, 7),
                             yard_record(0x4102, 0, s1::kA1NearCnt, 0, 8),
                         });
  // Names the records by place. One missing here would be in the table without being in route 0's
  // list.
  s.lists[0] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  return s;
}

}  // namespace

PlacementSection sample_placement(int area) {
  PlacementSection s;
  if (area == 1) return yard_placement();
  if (area == 3) return sample_yard3_placement();
  if (area != 0) return s;
  // The three walkers differ by their rows: the pacer turns between two points, the stopper halts
  // at kA0Walker1Stop, and the charger keeps the plain row.
  ZAKO_WALK00 pacer = walker_row(sample::kA0Walker0Trigger);
  pacer.target0 = sample::kA0Walker0Lo;
  pacer.target1 = sample::kA0Walker0Hi;
  ZAKO_WALK00 stopper = walker_row(sample::kA0Walker1Trigger);
  stopper.tachido = sample::kA0Walker1Stop;
  stopper.zgene.hoko = 0x10;  // a stop walks on or turns
  const ZAKO_WALK00 charger = walker_row(sample::kA0ChargerTrigger);
  s.set(TS_ZAKO_WALK00, std::vector<ZAKO_WALK00>{pacer, stopper, charger});
  const double y = sample::kA0TopY;
  ZAKO_SHUTUGEN charging =
      walker_record(sample::kA0ChargerHeroot, sample::kA0ChargerCnt, 2, y, sample::kA0ChargerSpecies);
  // The charger uses row 2 but is record 3, so the index that walker_record() took from the row is
  // replaced.
  charging.index = sample::kA0ChargerIndex;
  s.set(TS_ZAKOSHUTUGEN,
        std::vector<ZAKO_SHUTUGEN>{walker_record(sample::kA0PlacedCnt, sample::kA0Walker0Cnt, 0, y),
                                   walker_record(sample::kA0Walker1Heroot, sample::kA0Walker1Cnt, 1, y),
                                   sample_fire_record(), charging, sample_fireworks_record()});
  s.set(TS_EFCT_FIRE10, sample_fireworks_rows());
  // All five records, including those of the fire and the fireworks, which are built elsewhere and
  // must keep their places in the list above.
  s.lists[0] = {0, 1, 2, 3, 4};
  return s;
}

std::vector<std::vector<ROUTE>> sample_enemy_routes(int area) {
  std::vector<std::vector<ROUTE>> out;
  for (const sample::Route& r : sample::stage1_area(area).enemy_routes)
    out.push_back(route_from_points(r.points, r.loop));
  return out;
}

Bytes sample_placement_block() {
  std::vector<PlacementArea> areas;
  for (int a = 0; a < kSampleAreas; ++a) {
    // The three parts of an area go in this order: placed objects, items, enemy routes. Areas
    // without any of them still get an entry, so the place in the list remains the area number.
    areas.push_back({build_placement_section(sample_placement(a)), sample_item_section(a),
                     build_enemy_route_section(sample_enemy_routes(a))});
  }
  return build_placement_block(areas, sample_stage_words());
}

Bytes sample_hit_map(int area) { return hit_map_of(sample::stage1_area(area)); }

AreaBlock sample_area(int area) {
  // The routes are built once, for the table and for their count: the camera and light blocks need
  // one list for each route.
  const auto routes = sample_routes(area);
  AreaBlock a;
  a.textures = build_gms(sample_area_textures(area));
  a.map = sample_map(area);
  a.routes = build_route_table(routes);
  a.hit_map = sample_hit_map(area);
  // Area 3 is tested first because sample_area_has_camera() is true for it too, and the general
  // branch would give it area 0's camera stretches.
  if (area == 3) {
    a.camera = sample_yard3_camera(static_cast<int>(routes.size()));
    a.light = sample_yard3_light(static_cast<int>(routes.size()));
  } else if (sample_area_has_camera(area)) {
    a.camera = sample_camera(static_cast<int>(routes.size()));
    a.light = sample_light(static_cast<int>(routes.size()));
  }
  return a;
}

AreaBlock sample_dark_area() {
  AreaBlock a;
  a.textures = build_gms(sample_dark_map_textures());
  a.map = sample_dark_map();
  a.routes = build_route_table(routes_of(sample::dark_area()));
  a.hit_map = hit_map_of(sample::dark_area());
  // Only the camera is set; the hall's light block stays empty.
  a.camera = dark_camera();
  return a;
}

AreaBlock sample_stage2_area(int area) {
  const sample::Area& geo = sample::stage2_area(area);
  AreaBlock a;
  // The textures are those of stage 1's area with the same number, while map, routes and hit map
  // are stage 2's own. A change to stage 1's textures therefore shows here. Camera and light stay
  // empty.
  a.textures = build_gms(sample_area_textures(area));
  a.map = sample_stage2_map(area);
  a.routes = build_route_table(routes_of(geo));
  a.hit_map = hit_map_of(geo);
  return a;
}

AreaBlock sample_arena_area() {
  const sample::Area& arena = sample::boss_arena();
  const auto routes = routes_of(arena);
  std::vector<GmsImage> textures = sample_arena_map_textures();
  // The boss plates' images join the arena's own textures, so each stage built on this area has
  // them loaded, whichever boss it holds.
  for (GmsImage& im : boss_plate_images()) textures.push_back(std::move(im));
  AreaBlock a;
  a.textures = build_gms(textures);
  a.map = sample_arena_map();
  a.routes = build_route_table(routes);
  a.hit_map = hit_map_of(arena);
  a.camera = arena_camera(static_cast<int>(routes.size()));
  a.light = arena_light(static_cast<int>(routes.size()));
  return a;
}

PlacementSection sample_arena_placement() {
  using namespace sample;
  PlacementSection s;
  std::vector<ZAKO_WALK00> rows;
  std::vector<ZAKO_SHUTUGEN> records;
  for (int k = 0; k < kArenaWalkers; ++k) {
    rows.push_back(walker_row(kArenaWalkerHeroot[k]));
    // Walker k has row k, record k and out-flag k, and its record and row share one trigger
    // distance.
    records.push_back(walker_record(kArenaWalkerHeroot[k], kArenaWalkerCnt[k], static_cast<s16>(k), kArenaFloorY));
  }
  s.set(TS_ZAKO_WALK00, rows);
  for (int k = 0; k < kArenaSpawners; ++k) {
    const Vec3 p = arena_spawner_position(k);
    ZAKO_SHUTUGEN r{};
    r.stat = 0x1000;
    // A spawner belongs to no route, so it has route -1 and a position in space where a walker has
    // a distance along route 0.
    r.myrootno = -1;
    r.posi[0] = static_cast<float>(p[0]);
    r.posi[1] = static_cast<float>(p[1]);
    r.posi[2] = static_cast<float>(p[2]);
    r.posi[3] = 1.0f;
    r.dis = -1;
    r.ydis = -1;
    r.option = static_cast<s16>(k);
    // The spawners follow the walkers in the record list, so with 4 walkers spawner 1 would be
    // record 5. Its row in option still counts from 0.
    r.index = static_cast<s16>(kArenaWalkers + k);
    records.push_back(r);
    // Objects without a route go in the common list, the walkers in list 0 below. Both name
    // records by place, so the walkers must have been added first.
    s.lists[TEKI_COMMON_LIST].push_back(static_cast<int16_t>(kArenaWalkers + k));
  }
  s.set(TS_ZAKOSHUTUGEN, records);
  for (int k = 0; k < kArenaWalkers; ++k) s.lists[0].push_back(static_cast<int16_t>(k));
  return s;
}

std::map<int, PackFile> sample_stage_files() {
  std::map<int, PackFile> files;
  files[stage_file_no(kSampleBootStage, 0)] = boot_phase0();
  files[stage_file_no(kSampleBootStage, 1)] = boot_phase1();
  files[stage_file_no(kSampleStage, 0)] = stage_phase0();
  files[stage_file_no(kSampleStage, 1)] = stage_phase1();
  files[stage_file_no(kSampleStage2, 0)] = stage_phase0();
  files[stage_file_no(kSampleStage2, 1)] = stage2_phase1();
  files[stage_file_no(kSampleSecondStage, 0)] = stage_phase0();
  files[stage_file_no(kSampleSecondStage, 1)] = second_phase1();
  files[stage_file_no(kSampleDarkStage, 0)] = stage_phase0();
  files[stage_file_no(kSampleDarkStage, 1)] = dark_phase1();
  files[stage_file_no(kSampleBossStage, 0)] = boss_phase0();
  files[stage_file_no(kSampleBossStage, 1)] = boss_phase1();
  // Stage 22 shares stage 23's phase 0, as both use the same smoke.
  files[stage_file_no(kSampleBoss2Stage, 0)] = boss3_phase0();
  files[stage_file_no(kSampleBoss2Stage, 1)] = boss2_phase1();
  files[stage_file_no(kSampleBoss3Stage, 0)] = boss3_phase0();
  files[stage_file_no(kSampleBoss3Stage, 1)] = boss3_phase1();
  files[stage_file_no(kSampleBoss6Stage, 0)] = boss6_phase0();
  files[stage_file_no(kSampleBoss6Stage, 1)] = boss6_phase1();
  // std::map::merge() does not replace a key that is already present, so a file number built above
  // wins over the same number from these two sets, and the other file is dropped without an error.
  files.merge(frontend_stage_files());
  files.merge(sample_mechanism_files());
  return files;
}

}  // namespace tools
