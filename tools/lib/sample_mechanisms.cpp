/*
 * Assembles the phase 0 and phase 1 files of three mechanism stages, each built round one
 * hand-laid area. An area starts as routes and floor strips, and area_block() derives its map,
 * route table, hit map, camera and light tables from that one geometry. phase1() sets the block
 * among empty areas and adds models, gimmick hit maps, placement and the renderer's pack.
 * sample_mechanism_files() joins these with the shared phase 0 textures, keyed by stage_file_no().
 * Roof hit maps and models are written separately in local coordinates, so nothing but matching
 * numbers keeps them together.
 */
#include "tools/lib/sample_mechanisms.h"

#include <cmath>

#include "stage/gimride.h"
#include "stage/gimstage.h"
#include "tools/lib/event_writer.h"
#include "tools/lib/fhm.h"
#include "tools/lib/hitmap_writer.h"
#include "tools/lib/placement_writer.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_species.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_vpa.h"
#include "tools/lib/vpa_writer.h"
#include "tools/lib/vpm_writer.h"
#include "world/rtconn.h"

namespace tools {

namespace {

using sample::Vec3;

// A level floor along the segment a to b at height y, half wide either side,
// seen from above.
sample::Quad strip(const Vec3& a, const Vec3& b, double half, double y) {
  // Only x and z of a and b count; their height is replaced by y. The two points must differ in x
  // or z, since the perpendicular is divided by their distance.
  const double dx = b[0] - a[0], dz = b[2] - a[2], len = std::sqrt(dx * dx + dz * dz);
  const double nx = -dz / len * half, nz = dx / len * half;
  sample::Quad q;
  q.p = {Vec3{a[0] + nx, y, a[2] + nz}, Vec3{b[0] + nx, y, b[2] + nz}, Vec3{b[0] - nx, y, b[2] - nz},
         Vec3{a[0] - nx, y, a[2] - nz}};
  // (p1 - p0) x (p3 - p0) points up (-y).
  const double ux = q.p[1][0] - q.p[0][0], uz = q.p[1][2] - q.p[0][2];
  const double vx = q.p[3][0] - q.p[0][0], vz = q.p[3][2] - q.p[0][2];
  // The sign of the cross product's y tells which way the floor faces, and exchanging corners 1
  // and 3 turns it over. For a = (0, 0, 0), b = (10, 0, 0) and half 2 the value is 0 * 0 - 10 * -4
  // = 40, so they are exchanged; otherwise the floor would face down.
  if (uz * vx - ux * vz > 0) std::swap(q.p[1], q.p[3]);
  return q;
}

sample::Route line(const Vec3& a, const Vec3& b) { return {{a, b}, false}; }

// Route 4 runs from the gates' side towards Dov's bridge: its distance 1500
// lies beside gate 1, 1934 beside gate 0.
constexpr Vec3 kS4Route4Dir = {-0.645, 0, 0.764};
constexpr Vec3 kS4Route4At1500 = {1290, kMechS4FloorY, 1560};
constexpr double kS4Route4Length = 2600;

// Extends the line both ways from the point at distance 1500. Distance 0 gives x = 1290 + 967.5 =
// 2257.5 and z = 1560 - 1146 = 414. One step of distance is about one world unit because
// kS4Route4Dir is close to unit length.
Vec3 route4_point(double cnt) {
  return {kS4Route4At1500[0] + (cnt - 1500) * kS4Route4Dir[0], kMechS4FloorY,
          kS4Route4At1500[2] + (cnt - 1500) * kS4Route4Dir[2]};
}

// Routes are known by their place in this list, and the start and the placement record name route
// 4 by number, so a new route belongs at the end.
sample::Area stage4_area() {
  sample::Area a;
  const Vec3 r4a = route4_point(0), r4b = route4_point(kS4Route4Length);
  a.routes = {
      line({-200, 0, -2400}, {200, 0, -2400}),                        // 0: the lights of the placed models
      line({-400, kMechS4BoatY, -1500}, {800, kMechS4BoatY, -1500}),  // 1: under the boat
      line({-1300, 0, -1800}, {900, 0, 2200}),                        // 2: beside the bridges
      line({-200, 0, -2600}, {200, 0, -2600}),                        // 3
      line(r4a, r4b),                                                 // 4: the gates and Dov
      line({-200, kMechS4FloorY, 2800}, {200, kMechS4FloorY, 2800}),  // 5
      line({-200, kMechS4FloorY, 3000}, {200, kMechS4FloorY, 3000}),  // 6
      line({-200, 0, -2800}, {200, 0, -2800}),                        // 7
      line({-200, 0, -3000}, {200, 0, -3000}),                        // 8
      line({-200, 0, -3200}, {200, 0, -3200}),                        // 9
  };
  // Only routes 4 and 1 have ground. y grows downwards, so the second floor lies 120 units below
  // the boat's route.
  a.floors = {strip(r4a, r4b, sample::kRouteHalfWidth, kMechS4FloorY),
              strip({-400, 0, -1500}, {800, 0, -1500}, sample::kRouteHalfWidth, kMechS4BoatY + 120)};
  return a;
}

sample::Area stage7_area() {
  sample::Area a;
  const double y = kMechS7Y;
  a.routes = {line({0, y, -300}, {kMechS7RouteEnd, y, -300}), line({0, y, 600}, {400, y, 600}),
              line({0, y, 900}, {400, y, 900}), line({0, y, 0}, {kMechS7RouteEnd, y, 0})};
  a.floors = {strip({kMechS7FloorX0, y, -300}, {kMechS7RouteEnd, y, -300}, sample::kRouteHalfWidth, y)};
  return a;
}

sample::Area stage9_area() {
  sample::Area a;
  a.routes = {line({0, 0, 0}, {kMechS9RouteEnd, 0, 0})};
  a.floors = {strip({4800, 0, 0}, {kMechS9RouteEnd, 0, 0}, sample::kRouteHalfWidth, 0)};
  return a;
}

// A flat roof of half sizes hx, hz at local height y as a hit map.
Bytes roof_hit_map(double hx, double hz, double y) {
  // The roof goes through a temporary area with one floor, so it uses the same hit map writer as
  // the ground. A negative local y is above the model's origin.
  sample::Area a;
  a.floors = {strip({0, y, -hz}, {0, y, hz}, hx, y)};
  return hit_map_of(a);
}

// Each route gets a row of its own, as the table is laid out by route, and the rows share the one
// camera record.
Bytes follow_camera(int routes) {
  const rvCamNOR follow{400, 11, 0, 0, 0, -40, 582, 0};
  return camera_block(
      std::vector<std::vector<rvCamMNG>>(static_cast<size_t>(routes), {rvCamMNG{0, 0, 0, 0, CAMMNG_NORMAL, 0}}),
      {follow});
}

Bytes plain_light(int routes) {
  LgtWorkDat set{};
  set.lgt[0] = {-20, 30, 170, 160, 140, 0, 0};
  set.lgt[1] = {110, -30, 50, 50, 70, 0, 0};
  set.lgt[2] = {0, -89, 0, 0, 0, 0, 0};
  set.amb[0] = set.amb[1] = set.amb[2] = 64;
  return light_block(
      std::vector<std::vector<rvLgtMNG>>(static_cast<size_t>(routes), {rvLgtMNG{0, LGT_NO_HEIGHT, 0, 0, 0, 0}}), {set});
}

// The camera and light tables take their length from the same routes as the route table, so a
// route added to the geometry needs no change here.
AreaBlock area_block(const sample::Area& geo) {
  const auto routes = routes_of(geo);
  AreaBlock a;
  a.textures = build_gms(sample_area_textures(0));
  a.map = sample_area_map(geo);
  a.routes = build_route_table(routes);
  a.hit_map = hit_map_of(geo);
  a.camera = follow_camera(static_cast<int>(routes.size()));
  a.light = plain_light(static_cast<int>(routes.size()));
  return a;
}

RT_CONN start_at(int rtn, int cnt, bool area_start) {
  RT_CONN c{};
  c.ortn = static_cast<s16>(rtn);
  c.ortcnt = cnt;
  if (area_start) c.mode = RTCONN_AREA_START;
  return c;
}

// The gimmick pack: the hit maps at words 1 and 2 (entries 0 and 1), the
// other entries up to the demo keys' empty.
Bytes gimmick_pack(const std::vector<Bytes>& hit_maps) {
  FhmWriter w;
  for (int e = 0; e <= GIM_DEMO_KEYS; ++e) {
    if (e < static_cast<int>(hit_maps.size()))
      w.add(hit_maps[static_cast<size_t>(e)]);
    else
      w.add_empty();
  }
  return w.build();
}

// A stage of `areas` areas whose area `area` is geo and the others empty,
// entered at start.
PackFile phase1(int stage, int areas, int area, const sample::Area& geo, const RT_CONN& start, const Bytes& gimmicks,
                const Bytes& vpo, const PlacementSection& section = {}) {
  std::vector<Bytes> blocks(static_cast<size_t>(areas), build_area_block(AreaBlock{}));
  blocks[static_cast<size_t>(area)] = build_area_block(area_block(geo));
  std::vector<std::vector<RT_CONN>> lists(static_cast<size_t>(areas));
  // The entry to area 0 is passed as the link block's first record, while another area's goes into
  // that area's own list and leaves `first` zeroed.
  RT_CONN first{};
  if (area == 0)
    first = start;
  else
    lists[static_cast<size_t>(area)] = {start};
  std::vector<PlacementArea> placed(
      static_cast<size_t>(areas),
      {build_placement_section(PlacementSection{}), build_item_section_empty(), build_enemy_route_section({})});
  placed[static_cast<size_t>(area)].placement = build_placement_section(section);
  std::map<int, PackModel> models = sample_pack_models();
  // Added after the common models, so a mechanism's model replaces a common one of the same
  // number.
  add_mechanism_models(models, stage);
  PackFile f;
  f.set_pack(DATA_ROVIK, build_game_flow_pack(build_area_table(route_link_block(first, lists), blocks),
                                              build_model_pack(models), gimmicks));
  f.set_pack(DATA_UGRIN, build_placement_block(placed));
  f.set_pack(DATA_YELNIK, build_event_container(std::vector<EventArea>(static_cast<size_t>(areas))));
  f.set_pack(DATA_TAMSEL,
             sample_map_pack(stage, areas, vpo.empty() ? std::map<int, Bytes>{} : std::map<int, Bytes>{{area, vpo}}));
  return f;
}

PackFile stage_phase0() {
  PackFile f;
  f.set_pack(DATA_ROVIK, fhm_pack({build_gms({sample_stage_texture()})}));
  f.set_pack(DATA_CORVY, build_effect_texture_block(sample_effect_textures()));
  return f;
}

// Stage 4: a switch beside the start that the hero's nearness sets: switch
// id 1, the event that starts the S2 bridge and Dov.
PlacementSection stage4_placement() {
  ITEM_SWIT01 near{};
  near.out = kMechS4DovSwitchId;
  ZAKO_SHUTUGEN r{};
  r.heroot = static_cast<u16>(kMechS4DovSwitchCnt - 50);
  r.stat = 0x4102;
  // The start given to phase1() for stage 4 is on this route too, so the two numbers have to
  // change together.
  r.myrootno = 4;
  r.myroot = kMechS4DovSwitchCnt;
  r.posi[1] = static_cast<float>(kMechS4FloorY);
  r.posi[3] = 1.0f;
  r.dis = r.ydis = 400;
  PlacementSection s;
  s.set(TS_ITEM_SWIT01, std::vector<ITEM_SWIT01>{near});
  s.set(TS_ZAKOSHUTUGEN, std::vector<ZAKO_SHUTUGEN>{r});
  s.lists[4] = {0};
  return s;
}

// A still figure of the species builder as a mechanism's model.
Bytes figure(uint32_t main, uint32_t light, std::vector<int> actions, SpeciesShape shape, int block) {
  return species_model({0, {main, light, 0x80303030u, 0x80f0f0f0u}, std::move(actions), shape}, block);
}

}  // namespace

// Picks by stage alone, from the bits above the low 8: 0x705 gives 7. The areas are built on the
// first call and kept, so the returned reference stays valid; an unlisted stage gets stage 4's
// area.
const sample::Area& mech_area(int vision) {
  static const sample::Area s4 = stage4_area(), s7 = stage7_area(), s9 = stage9_area();
  if (vision >> 8 == kMechStage7) return s7;
  if (vision >> 8 == kMechStage9) return s9;
  return s4;
}

// The sizes repeat those of the box in mech_boat_model(), with the roof at y = -20 on its top
// face, so the two have to change together.
Bytes mech_boat_hit_map() { return roof_hit_map(130, 60, -20); }
Bytes mech_train_hit_map(bool loco) { return roof_hit_map(50, loco ? 120 : 110, -100); }

Bytes mech_boat_model() {
  Piece hull;
  // The hull borrows the map's box texture, so it draws as intended only while that texture is in
  // GS memory.
  hull.tex0 = sample_map_tex0()[sample::kTexBox];
  hull.quads = vpo_box_quads({0, 0, 0}, {130, 20, 60}, 0x80c08040u, 0x80804020u);
  FhmWriter w;
  w.add(build_vpo_model({hull}));
  return w.build();
}

void add_mechanism_models(std::map<int, PackModel>& models, int stage) {
  // Action 2 of the bridges and gates is a still pose that stops (their drop
  // or opening); the figures' own actions 1 and 3 loop.
  const int wood = kMechGsFirst, other = kMechGsFirst + 4;
  const SFXCLIPROW clip{-15.0f, 50.0f, 0, 0.0f, 0.0f, 0.0f};
  if (stage == kMechStage4) {
    for (int m : {69, 70, 37, 38, 36})
      models[m] = {figure(0x80285a96u, 0x8040a0d0u, {1, 3}, SpeciesShape::kCrate, wood), clip};
    models[71] = {figure(0x80285a96u, 0x8040a0d0u, {1}, SpeciesShape::kBrokenCrate, wood), clip};
    models[1] = {species_model({0, {0x80a04020u, 0x80e08040u, 0x80302010u, 0x80f0f0f0u}, {1, 2, 3, 4}}, other), clip};
  } else if (stage == kMechStage7) {
    models[GIM_TRAIN_LOCO_MODEL] = {figure(0x80303030u, 0x802020c0u, {1, 2}, SpeciesShape::kCrate, wood), clip};
    models[GIM_TRAIN_CAR_MODEL] = {figure(0x80206020u, 0x8040a040u, {1, 2}, SpeciesShape::kCrate, other), clip};
  }
}

std::map<int, PackFile> sample_mechanism_files() {
  std::map<int, PackFile> files;
  for (int s : {kMechStage4, kMechStage7, kMechStage9}) files[stage_file_no(s, 0)] = stage_phase0();
  files[stage_file_no(kMechStage4, 1)] =
      phase1(kMechStage4, 1, 0, mech_area(0x400), start_at(4, kMechS4StartCnt, false),
             gimmick_pack({mech_boat_hit_map()}), mech_boat_model(), stage4_placement());
  // The area count is one more than the area's number, which makes it the stage's last area. The
  // locomotive's hit map comes first, as entry 0, and the car's is entry 1.
  files[stage_file_no(kMechStage7, 1)] =
      phase1(kMechStage7, kMechTrainArea + 1, kMechTrainArea, mech_area(0x705), start_at(0, kMechS7StartCnt, true),
             gimmick_pack({mech_train_hit_map(true), mech_train_hit_map(false)}), {});
  files[stage_file_no(kMechStage9, 1)] = phase1(kMechStage9, kMechTestArea + 1, kMechTestArea, mech_area(0x909),
                                                start_at(0, kMechS9StartCnt, true), gimmick_pack({}), {});
  return files;
}

}  // namespace tools
