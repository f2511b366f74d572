#include "tools/lib/sample_yard3_walkers.h"

#include <cmath>

#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/zflic.h"
#include "stage/zwalkvar.h"
#include "tools/lib/box_figure.h"
#include "tools/lib/sample_species.h"
#include "tools/lib/sample_yard3.h"

namespace tools::sample {

void add_yard3_walkers_map(Area& a) {
  // In pieces, as route 0: the hero finds a route only near a piece's start.
  Route r1;
  for (double x = kY3Route1X0; x < kY3Route1X1; x += kY3RoutePiece) r1.points.push_back({x, 0, kY3Route1Z});
  r1.points.push_back({kY3Route1X1, 0, kY3Route1Z});
  a.routes.push_back(r1);
  a.enemy_routes.push_back({{{kY3VacuumX0, 0, kY3VacuumZ}, {kY3VacuumX1, 0, kY3VacuumZ}}, false});
  // The rider's bend: straight for a third, then curving away from route 0
  // in short pieces, so that its heading turns a little every frame.
  Route bend;
  constexpr int kPieces = 12;
  const double len = kY3RiderX1 - kY3RiderX0;
  bend.points.push_back({kY3RiderX0, 0, kY3RiderZ});
  for (int i = 0; i <= kPieces; ++i) {
    const double t = static_cast<double>(i) / kPieces;
    const double x = kY3RiderX0 + len / 3 + t * len * 2 / 3;
    bend.points.push_back({x, 0, kY3RiderZ - kY3RiderBend * t * t});
  }
  a.enemy_routes.push_back(bend);
  a.enemy_routes.push_back({{{kY3WalkersX0, 0, kY3WalkersZ}, {kY3WalkersX1, 0, kY3WalkersZ}}, false});
  a.floors.push_back(floor_quad(kA3RouteEndX + 100, kY3GroundTo, -kRouteHalfWidth, kRouteHalfWidth, 0));
}

}  // namespace tools::sample

namespace tools {

namespace {

using namespace sample;

template <class T>
s16 append(PlacementSection& s, TekiSection k, const T& row) {
  return s.append(k, std::vector<T>{row});
}

// A head started when the hero passes heroot on route herootno.
ZAKO_BORN born(s16 herootno = -1, s32 heroot = 0) {
  ZAKO_BORN z = yard3_at_once();
  z.herootno = herootno;
  z.heroot = heroot;
  return z;
}

// A record on enemy route rno at `at` along it, spawned when the hero
// passes `wakes` on route 0.
ZAKO_SHUTUGEN on_enemy_route(ZAKO_SHUTUGEN r, int rno, int wakes, int at = 0) {
  r.myrootno = static_cast<s16>(UG_ROUTE_ENEMY | rno);
  r.myroot = at;
  r.heroot = static_cast<u16>(wakes);
  return r;
}

// A record of the walkers' line (enemy route 2) at its x.
ZAKO_SHUTUGEN walkers_line(ZAKO_SHUTUGEN r) {
  return on_enemy_route(r, 2, r.heroot, r.myroot - static_cast<int>(kY3WalkersX0));
}

}  // namespace

void add_yard3_walkers(PlacementSection& s) {
  ZAKO_WALK04 pace{};
  pace.zgene = born();
  pace.walkspd = kY3PacerSpeed;
  pace.wait = kY3PacerWait;
  pace.target0 = -kY3PacerReach;
  pace.target1 = kY3PacerReach;
  pace.pad0 = -1;
  // The hopper's limits count the distance hopped from its spawn point, in
  // 1/16 units.
  ZAKO_WALK05 hop{};
  hop.zgene = born();
  hop.walkspd = kY3HopperSpeed;
  hop.jumphigh = kY3HopperHigh;
  hop.jumptime = kY3HopperTime;
  hop.target0 = static_cast<s16>((kY3HopperFrom - kY3HopperCnt) * 16);
  hop.target1 = static_cast<s16>((kY3HopperTo - kY3HopperCnt) * 16);
  hop.pad0 = -1;
  ZAKO_WALK06 charge{};
  charge.zgene = born(0, kY3ChargeWakes);
  charge.zgene.turnint = kY3ChargePassed;
  charge.walkspd = kY3ChargeSpeed;
  charge.jumphigh = 16;
  charge.jumptime = 8;
  charge.mizo = 1;
  charge.target0 = static_cast<s16>(kY3ChargeLo - kY3WalkersX0);  // on their enemy route
  charge.target1 = static_cast<s16>(kY3ChargeHi - kY3WalkersX0);
  charge.tachido = kY3ChargeFrames;
  ZAKO_WALK10 ride{};
  ride.zgene = born(0, kY3RiderWakes);
  ride.walkspd = kY3RiderSpeed;
  ride.target0 = ride.target1 = ride.tachido = -1;
  ZAKO_FLIC00 vacuum{};
  vacuum.zgene = born();

  const s16 r4 = append(s, TS_ZAKO_WALK04, pace);
  const s16 r5 = append(s, TS_ZAKO_WALK05, hop);
  const s16 r6 = append(s, TS_ZAKO_WALK06, charge);
  const s16 r10 = append(s, TS_ZAKO_WALK10, ride);
  const s16 rv = append(s, TS_ZAKO_FLIC00, vacuum);
  std::vector<ZAKO_SHUTUGEN> recs = {
      walkers_line(yard3_record(0x808, kY3PacerSpecies, kY3PacerCnt, r4, 0)),
      walkers_line(yard3_record(0x80C, kY3HopperSpecies, kY3HopperCnt, r5, 0)),
      walkers_line(yard3_record(0x80D, kY3ChargeSpecies, kY3ChargeCnt, r6, 0)),
      on_enemy_route(yard3_record(0x80B, kY3RiderSpecies, kY3RiderCnt, r10, 0), 1, kY3RiderCnt - 400),
      on_enemy_route(yard3_record(0x80A, kY3VacuumSpecies, static_cast<int>(kY3VacuumX0), rv, 0), 0, kY3VacuumWakes),
  };
  const auto first = static_cast<s16>(s.tables.at(TS_ZAKOSHUTUGEN).size() / sizeof(ZAKO_SHUTUGEN));
  // Out-flag numbers follow the records'.
  for (size_t i = 0; i < recs.size(); ++i) recs[i].index = static_cast<s16>(first + i);
  s.append(TS_ZAKOSHUTUGEN, recs);
  for (size_t i = 0; i < recs.size(); ++i) s.lists[0].push_back(static_cast<int16_t>(first + i));
}

namespace {

// The vacuum: a round body with a funnel mouth in front (the creature faces
// -z), eight joints: the body, the head, two ears, two feet, the tail and
// the mouth (joint 7).
enum { kVBody, kVHead, kVEarL, kVEarR, kVFootL, kVFootR, kVTail, kVMouth, kVJoints };
constexpr BoxV3 kVAt[kVJoints] = {{0, -16, 0}, {0, -30, 0}, {8, -34, 0},  {-8, -34, 0},
                                  {7, -4, 0},  {-7, -4, 0}, {0, -16, 14}, {0, -16, -16}};
constexpr int kVParent[kVJoints] = {-1, kVBody, kVHead, kVHead, kVBody, kVBody, kVBody, kVBody};

std::vector<MotionJoint> vacuum_joints() {
  std::vector<MotionJoint> out;
  for (int j = 0; j < kVJoints; ++j)
    out.push_back(box_joint(kVParent[j], kVAt[j], kVParent[j] < 0 ? kVAt[j] : kVAt[kVParent[j]]));
  return out;
}

std::vector<BoxPart> vacuum_boxes() {
  return {{kVBody, {0, -16, 0}, {14, 12, 13}, 0},   {kVHead, {0, -30, 0}, {8, 4, 8}, 1},
          {kVEarL, {8, -36, 0}, {2, 4, 2}, 1},      {kVEarR, {-8, -36, 0}, {2, 4, 2}, 1},
          {kVFootL, {7, -2.5, -2}, {4, 2.5, 5}, 2}, {kVFootR, {-7, -2.5, -2}, {4, 2.5, 5}, 2},
          {kVTail, {0, -16, 16}, {3, 3, 4}, 2},     {kVMouth, {0, -16, -17}, {8, 7, 4}, 3},
          {kVMouth, {0, -16, -21}, {10, 9, 1}, 1}};
}

constexpr double kTurn = 6.283185307179586;

// The actions its motion handler starts: 2 wait, 3 charge, 4 vacuum, 5
// chew, 7 spit.
BoxPose vacuum_pose(int act, double t) {
  BoxPose p;
  p.rot.assign(kVJoints, {0, 0, 0});
  const double s = std::sin(kTurn * t);
  switch (act) {
    case 2:  // breathing, the ears twitching
      p.rot[kVEarL] = {0, 0, 0.2 * s};
      p.rot[kVEarR] = {0, 0, -0.2 * s};
      p.lift = 0.5 + 0.5 * s;
      break;
    case 3:  // leaning into the charge, the feet running
      p.rot[kVBody] = {0.25, 0, 0};
      p.rot[kVFootL] = {0.8 * s, 0, 0};
      p.rot[kVFootR] = {-0.8 * s, 0, 0};
      p.rot[kVTail] = {0, 0.4 * s, 0};
      break;
    case 4:  // the mouth shaking as it draws in
      p.rot[kVMouth] = {0, 0, 0.3 * s};
      p.rot[kVBody] = {-0.1, 0, 0};
      break;
    case 5:  // chewing
      p.rot[kVHead] = {0.2 * s, 0, 0};
      p.rot[kVMouth] = {0.15 * s, 0, 0};
      p.lift = 2 * std::fabs(s);
      break;
    case 7:  // thrown back by the spit
      p.rot[kVBody] = {-0.4 * (1 - t), 0, 0};
      p.rot[kVMouth] = {-0.3, 0, 0};
      break;
    default:
      break;
  }
  return p;
}

Bytes vacuum_model(int tex_block) {
  const auto joints = vacuum_joints();
  std::vector<ActionData> actions;
  const int frames[8] = {2, 2, 60, 24, 16, 20, 2, 30};
  for (int n = 1; n <= 7; ++n) {
    const bool keyed = n == 2 || n == 3 || n == 4 || n == 5 || n == 7;
    const int act = keyed ? n : 2;
    actions.push_back(box_action(keyed ? "act" : "pose", keyed ? frames[n] : 2, !keyed || n == 7, joints,
                                 [act](double t) { return vacuum_pose(act, t); }));
  }
  TextureSet tex;
  tex.images = {band_texture(tex_block, {0x80a06040u, 0x80d0a080u, 0x80503020u, 0x80202020u})};
  std::vector<Bytes> subs;
  for (int r = 0; r < kSpeciesRecords; ++r) {
    SubModel m;
    m.geometry = box_geometry({boxes_part(vacuum_boxes(), tex_block)});
    if (r == 0) {
      m.textures = build_texture_container(tex);
      m.motion = build_motion_container(joints, actions);
    }
    subs.push_back(build_sub_model(m));
  }
  return build_model(subs);
}

const SFXCLIPROW kShadow = {-15.0f, 30.0f, kGroundShadow, 14.0f, kShadowSearch, kShadowDepth};

}  // namespace

void add_yard3_walker_models(std::map<int, PackModel>& models) {
  // The creatures with the actions their motion handlers start: the pacer's
  // stand, the hopper's stand and jump, the charger's stand, and the rider,
  // which has no handler, standing.
  const std::vector<SpeciesModel> creatures = {
      {kY3PacerSpecies, {0x8040c0e0u, 0x8080e0ffu, 0x80306080u, 0x80101010u}, {kSpeciesActStand}},
      {kY3HopperSpecies, {0x80e0c040u, 0x80fff080u, 0x80806020u, 0x80101010u}, {kSpeciesActWalk, kSpeciesActJump}},
      {kY3ChargeSpecies, {0x802040e0u, 0x806080ffu, 0x80202060u, 0x80f0f0f0u}, {kSpeciesActWalk}},
      {kY3RiderSpecies, {0x80e040a0u, 0x80ff80d0u, 0x80602040u, 0x80f0f0f0u}, {kSpeciesActStand}},
  };
  int block = kWalkerSpeciesGsFirst;
  for (const SpeciesModel& c : creatures) {
    models[UgGetZmodelIdx(c.species)] = {species_model(c, block), kShadow};
    block += 4;
  }
  models[UgGetZmodelIdx(kY3VacuumSpecies)] = {vacuum_model(block), kShadow};
}

}  // namespace tools
