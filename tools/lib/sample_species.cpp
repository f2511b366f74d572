#include "tools/lib/sample_species.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stage/ugmodel.h"
#include "tools/lib/box_figure.h"
#include "tools/lib/sample_yard3_walkers.h"

namespace tools {

namespace {

constexpr double kTurn = 6.283185307179586;
constexpr int kBlocksPerSpecies = 4;

// Colour bands of the texture.
enum { kBody = 0, kHead = 1, kFeet = 2, kEyes = 3 };

// Joint positions in model space (y down, the creature faces -z).
constexpr BoxV3 kAt[kSpeciesJoints] = {{0, -12, 0}, {0, -22, 0}, {5, -4, 0}, {-5, -4, 0}};

// The still shapes, y up from the ground at 0 (negative y is up).
std::vector<BoxPart> still_boxes(SpeciesShape shape) {
  switch (shape) {
    case SpeciesShape::kCrate:
      return {{kSpeciesBody, {0, -10, 0}, {10, 10, 10}, kBody}, {kSpeciesHead, {0, -20.5, 0}, {11, 1.5, 11}, kHead}};
    case SpeciesShape::kBrokenCrate:
      return {{kSpeciesBody, {-6, -2, -6}, {4, 2, 4}, kBody},
              {kSpeciesHead, {6, -3, -5}, {4, 3, 3}, kHead},
              {kSpeciesFootL, {-5, -2.5, 6}, {3, 2.5, 4}, kBody},
              {kSpeciesFootR, {6, -1.5, 6}, {4, 1.5, 3}, kFeet}};
    case SpeciesShape::kGem:
      return {{kSpeciesBody, {0, -6, 0}, {3, 6, 3}, kBody}, {kSpeciesHead, {0, -6, 0}, {5, 2, 2}, kHead}};
    case SpeciesShape::kHeart:
      return {{kSpeciesBody, {-3, -10, 0}, {3.5, 3.5, 2}, kBody},
              {kSpeciesHead, {3, -10, 0}, {3.5, 3.5, 2}, kBody},
              {kSpeciesFootL, {0, -5, 0}, {3, 3, 2}, kHead}};
    case SpeciesShape::kKey:
      return {{kSpeciesBody, {0, -8, 0}, {1.5, 8, 1.5}, kBody},
              {kSpeciesHead, {0, -19, 0}, {4, 3, 1.5}, kHead},
              {kSpeciesFootL, {2.5, -2, 0}, {1.5, 1, 1}, kFeet}};
    case SpeciesShape::kSwitchBase:
      return {{kSpeciesBody, {0, -3, 0}, {9, 3, 9}, kBody}, {kSpeciesHead, {0, -7, 0}, {2, 2, 2}, kFeet}};
    case SpeciesShape::kSwitchTop:
      return {{kSpeciesBody, {0, -11, 0}, {7, 2, 7}, kBody},
              {kSpeciesHead, {0, -14, 0}, {3, 1.5, 3}, kHead},
              {kSpeciesFootL, {5, -11, 0}, {1.5, 2.5, 1.5}, kEyes}};
    case SpeciesShape::kPlatform:
      // The shuttle's slab (45 x 4.5 x 22.5 at its scale of 1.65), top at 0.
      return {{kSpeciesBody, {0, 1.5, 0}, {13.6, 1.3, 6.8}, kBody},
              {kSpeciesHead, {0, 0.1, 0}, {13.6, 0.2, 6.8}, kHead}};
    case SpeciesShape::kBlock:
      // The walking block (22 wide and 32 high at 1.1), eyes to the front.
      return {{kSpeciesBody, {0, -14.5, 0}, {10, 14.5, 10}, kBody},
              {kSpeciesHead, {0, -28, 0}, {10.5, 1.5, 10.5}, kHead},
              {kSpeciesHead, {4, -22, -10.3}, {1.5, 2, 0.5}, kEyes},
              {kSpeciesHead, {-4, -22, -10.3}, {1.5, 2, 0.5}, kEyes}};
    case SpeciesShape::kCannon:
      // A barrel pointing forward (-z) on a base down to the ground 30 units
      // below its origin, at 1.925.
      return {{kSpeciesBody, {0, 5.2, 0}, {13, 10.4, 13}, kBody},
              {kSpeciesHead, {0, -10.4, -8}, {6.2, 6.2, 15.6}, kHead},
              {kSpeciesHead, {0, -10.4, -24}, {7, 7, 1}, kEyes}};
    case SpeciesShape::kWhirl:
      // A funnel widening upward, some 60 units high at 1.1.
      return {{kSpeciesBody, {0, -6, 0}, {5, 6, 5}, kBody},
              {kSpeciesHead, {0, -20, 0}, {10, 8, 10}, kHead},
              {kSpeciesFootL, {0, -36, 0}, {15, 8, 15}, kBody},
              {kSpeciesFootR, {0, -50, 0}, {20, 6, 20}, kHead}};
    case SpeciesShape::kJumpStand:
      // A base, a spring and a pad whose top stands 45 units up at 1.1.
      return {{kSpeciesBody, {0, -12, 0}, {12, 12, 12}, kBody},
              {kSpeciesHead, {0, -30, 0}, {4, 6, 4}, kFeet},
              {kSpeciesFootL, {0, -38.5, 0}, {14, 2.5, 14}, kHead},
              {kSpeciesFootR, {0, -40.5, 0}, {4, 0.5, 4}, kEyes}};
    case SpeciesShape::kDoor:
      // A slab 40 thick along the route, 160 high and 120 across at 1.1.
      return {{kSpeciesBody, {0, -72.7, 0}, {9.1, 72.7, 27.3}, kBody},
              {kSpeciesHead, {0, -140, 0}, {9.5, 5.5, 27.8}, kHead},
              {kSpeciesHead, {-9.6, -70, 0}, {0.5, 4, 8}, kEyes}};
    case SpeciesShape::kBall:
      // A ball some 20 across above its origin at 1.2, with a knot below.
      return {{kSpeciesBody, {0, -8, 0}, {8, 8, 8}, kBody},
              {kSpeciesHead, {0, -8, 0}, {9, 5, 5}, kHead},
              {kSpeciesHead, {0, -8, 0}, {5, 5, 9}, kHead},
              {kSpeciesFootL, {0, 1, 0}, {2, 1, 2}, kFeet}};
    case SpeciesShape::kCactus:
      // A column with two arms, 40 high (320 at its scale of 8).
      return {{kSpeciesBody, {0, -20, 0}, {5, 20, 5}, kBody},  {kSpeciesHead, {-8, -24, 0}, {3, 2, 2.5}, kBody},
              {kSpeciesHead, {-10, -29, 0}, {2, 5, 2}, kHead}, {kSpeciesFootL, {8, -16, 0}, {3, 2, 2.5}, kBody},
              {kSpeciesFootL, {10, -21, 0}, {2, 5, 2}, kHead}, {kSpeciesBody, {0, -40.5, 0}, {3, 0.5, 3}, kEyes}};
    case SpeciesShape::kBrokenCactus:
      // The column in three pieces.
      return {{kSpeciesBody, {0, -6, 0}, {5, 6, 5}, kBody},
              {kSpeciesHead, {-7, -3, 4}, {5, 3, 4}, kHead},
              {kSpeciesFootL, {8, -2.5, -3}, {2.5, 2.5, 6}, kBody}};
    default:
      return {};
  }
}

std::vector<BoxPart> boxes(int record) {
  const BoxPart body = {kSpeciesBody, {0, -14, 0}, {9, 8, 8}, kBody};
  const BoxPart head = {kSpeciesHead, {0, -27, -1}, {7, 6, 6}, kHead};
  const BoxPart foot_l = {kSpeciesFootL, {5, -2.5, -2}, {3, 2.5, 4}, kFeet};
  const BoxPart foot_r = {kSpeciesFootR, {-5, -2.5, -2}, {3, 2.5, 4}, kFeet};
  switch (record) {
    case kSpeciesNear:
      // Eyes on the face show the facing.
      return {body,
              head,
              foot_l,
              foot_r,
              {kSpeciesHead, {3, -28, -7.5}, {1.5, 2, 1}, kEyes},
              {kSpeciesHead, {-3, -28, -7.5}, {1.5, 2, 1}, kEyes}};
    case kSpeciesMiddle:
      return {body, head, foot_l, foot_r};
    case kSpeciesFar:
      return {{kSpeciesBody, {0, -17, 0}, {9, 14, 8}, kBody}};
    default:
      // Swollen: a round body with the head sunk into it and the feet below.
      return {{kSpeciesBody, {0, -18, 0}, {15, 14, 15}, kBody},    {kSpeciesHead, {0, -30, -8}, {6, 5, 4}, kHead},
              {kSpeciesHead, {4, -31, -12.5}, {1.5, 2, 1}, kEyes}, {kSpeciesHead, {-4, -31, -12.5}, {1.5, 2, 1}, kEyes},
              {kSpeciesFootL, {6, -2, -2}, {3, 2, 4}, kFeet},      {kSpeciesFootR, {-6, -2, -2}, {3, 2, 4}, kFeet}};
  }
}

BoxPose pose_of(std::array<double, 3> body, std::array<double, 3> head, double foot_l, double foot_r, double lift) {
  return {{body, head, {foot_l, 0, 0}, {foot_r, 0, 0}}, lift};
}

BoxPose stand(double t) {
  const double s = std::sin(kTurn * t);
  return pose_of({0.03 * s, 0, 0}, {-0.05 * s, 0, 0}, 0, 0, 0.5 + 0.5 * s);
}

BoxPose walk(double t) {
  const double s = std::sin(kTurn * t);
  return pose_of({0.12, 0, 0.08 * s}, {0, 0.15 * s, 0}, 0.7 * s, -0.7 * s, 1.5 * std::fabs(s));
}

BoxPose float_(double t) {
  const double s = std::sin(kTurn * t);
  return pose_of({0, 0, 0.1 * s}, {0, 0, -0.1 * s}, 0.4 + 0.3 * s, 0.4 - 0.3 * s, 0);
}

BoxPose jump(double t) {
  // A crouch, then stretched with the feet tucked.
  const double up = t < 0.25 ? -t * 4 : 1;
  return pose_of({-0.2 * up, 0, 0}, {0.15 * up, 0, 0}, -0.5 * up, -0.5 * up, 3 * up);
}

BoxPose land(double t) { return pose_of({0.25 * (1 - t), 0, 0}, {-0.2 * (1 - t), 0, 0}, 0, 0, -2 * (1 - t)); }

BoxPose look(double t) { return pose_of({0, 0, 0}, {0, 0.8 * std::sin(kTurn * t), 0}, 0, 0, 0); }

BoxPose sway(double t) {
  const double s = std::sin(kTurn * t);
  return pose_of({0, 0.5 * s, 0.1 * s}, {0, 0, 0}, 0.2 * s, -0.2 * s, 0);
}

BoxPose hop(double t) {
  const double s = std::fabs(std::sin(kTurn * t));
  return pose_of({0, 0, 0}, {-0.1 * s, 0, 0}, -0.3 * s, -0.3 * s, 4 * s);
}

SpeciesModel item_model(int species, uint32_t main, uint32_t light, SpeciesShape shape) {
  return {species, {main, light, 0x80303030u, 0x80f0f0f0u}, {1, 2, 3, 4, 5, 6, 7}, shape};
}

}  // namespace

const std::vector<SpeciesModel>& sample_species() {
  static const std::vector<SpeciesModel> s = {
      // Species 1, the walker of stage 1 area 0: red-orange with a lighter head.
      {1,
       {0x801446e6u, 0x803c8cf0u, 0x8014285au, 0x80e6e6e6u},
       {kSpeciesActFloat, kSpeciesActStand, kSpeciesActWalk, kSpeciesActJump, kSpeciesActLand, kSpeciesActStop0,
        kSpeciesActStop1, kSpeciesActStop2}},
      // The items and switches of stage 1 area 1, each with actions 1 to 7.
      item_model(273, 0x8020c8f0u, 0x8040e0ffu, SpeciesShape::kKey),          // key
      item_model(291, 0x80285a96u, 0x8040a0d0u, SpeciesShape::kCrate),        // item box
      item_model(292, 0x80285a96u, 0x8040a0d0u, SpeciesShape::kBrokenCrate),  // broken box
      item_model(258, 0x803020e0u, 0x806060ffu, SpeciesShape::kHeart),        // heart
      item_model(256, 0x8040d040u, 0x80a0ffa0u, SpeciesShape::kGem),          // small gem
      item_model(257, 0x80e06040u, 0x80ffc0a0u, SpeciesShape::kGem),          // large gem
      item_model(287, 0x80606060u, 0x80a0a0a0u, SpeciesShape::kSwitchBase),   // switch base
      item_model(280, 0x8020a0f0u, 0x8080e0ffu, SpeciesShape::kSwitchTop),    // one-shot top
      item_model(281, 0x80f0a020u, 0x80ffe080u, SpeciesShape::kSwitchTop),    // timed top
      item_model(282, 0x80a020f0u, 0x80ff80e0u, SpeciesShape::kSwitchTop),    // toggle top
      item_model(288, 0x80204080u, 0x806080c0u, SpeciesShape::kCrate),        // touched item
      // The long yard's gimmicks: the shuttle, the walking block, the cannon.
      item_model(87, 0x803c6ea0u, 0x8060a0d0u, SpeciesShape::kPlatform),
      item_model(46, 0x80a08060u, 0x80c0b090u, SpeciesShape::kBlock),
      item_model(66, 0x80404848u, 0x80283030u, SpeciesShape::kCannon),
      // The long yard's fliers, cacti and the spawner's children: the flyer
      // of species 7 with its float, stand, walk and jump actions (its level,
      // rise and fall flight), the bumper, the jumper, the hovering flyer and
      // the napping walker.
      {7, {0x80c06020u, 0x80e0a060u, 0x80603010u, 0x80f0f0f0u}, {1, 2, 3, 4}},
      {41, {0x80a040c0u, 0x80d080f0u, 0x80502060u, 0x80f0f0f0u}, {1, 2}},
      item_model(72, 0x8030a040u, 0x8050d070u, SpeciesShape::kCactus),
      item_model(73, 0x8030a040u, 0x8050d070u, SpeciesShape::kBrokenCactus),
      {21,
       {0x802080c0u, 0x8060b0e0u, 0x80204060u, 0x80f0f0f0u},
       {kSpeciesActStand, kSpeciesActWalk, kSpeciesActJump, kSpeciesActLand, kSpeciesActStop0, kSpeciesActStop1,
        kSpeciesActStop2}},
      {43,
       {0x80c0c040u, 0x80f0f080u, 0x80606020u, 0x80101010u},
       {kSpeciesActFloat, kSpeciesActStand, kSpeciesActWalk, kSpeciesActJump, kSpeciesActLand}},
      {44,
       {0x804040e0u, 0x808080ffu, 0x80202070u, 0x80f0f0f0u},
       {kSpeciesActStand, kSpeciesActWalk, kSpeciesActJump, kSpeciesActLand}},
  };
  return s;
}

const std::vector<SpeciesModel>& sample_wind_species() {
  // Actions: the whirlwind's 4 to 6, the ball's 2 to 4, the door's 2.
  static const std::vector<SpeciesModel> s = {
      {64, {0x80e0d0b0u, 0x80f0e8d0u, 0x80303030u, 0x80f0f0f0u}, {4, 5, 6}, SpeciesShape::kWhirl},
      {65, {0x8030a040u, 0x8060d070u, 0x80606060u, 0x80f0f0f0u}, {1, 2, 3}, SpeciesShape::kJumpStand},
      {71, {0x802060e0u, 0x806090f0u, 0x80606060u, 0x80f0f0f0u}, {1, 2, 3}, SpeciesShape::kJumpStand},
      {70, {0x80e06020u, 0x80f0a060u, 0x80606060u, 0x80f0f0f0u}, {1, 2, 3}, SpeciesShape::kJumpStand},
      {88, {0x80406080u, 0x8060a0c0u, 0x80303030u, 0x8020d0f0u}, {1, 2}, SpeciesShape::kDoor},
      {69, {0x80c040c0u, 0x80e080e0u, 0x80603060u, 0x80f0f0f0u}, {2, 3, 4}, SpeciesShape::kBall},
  };
  return s;
}

std::vector<MotionJoint> species_joints() {
  const int parent[kSpeciesJoints] = {-1, kSpeciesBody, kSpeciesBody, kSpeciesBody};
  std::vector<MotionJoint> out;
  for (int j = 0; j < kSpeciesJoints; ++j) {
    out.push_back(box_joint(parent[j], kAt[j], parent[j] < 0 ? kAt[j] : kAt[parent[j]]));
  }
  return out;
}

ActionData species_action(int n) {
  const auto j = species_joints();
  switch (n) {
    case kSpeciesActFloat:
      return box_action("float", 40, false, j, float_);
    case kSpeciesActStand:
      return box_action("stand", 60, false, j, stand);
    case kSpeciesActWalk:
      return box_action("walk", 24, false, j, walk);
    case kSpeciesActJump:
      return box_action("jump", 20, true, j, jump);
    case kSpeciesActLand:
      return box_action("land", 10, true, j, land);
    case kSpeciesActStop0:
      return box_action("look", 60, false, j, look);
    case kSpeciesActStop1:
      return box_action("sway", 40, false, j, sway);
    case kSpeciesActStop2:
      return box_action("hop", 30, false, j, hop);
    default:
      return box_action("pose", 2, true, j, [](double) { return stand(0); });
  }
}

namespace {

// The door's opening (the action its motion handler starts for 0x121): it
// sinks into the ground and stays there.
constexpr int kDoorActOpen = 2;
ActionData door_open() {
  return box_action("open", 40, true, species_joints(), [](double t) {
    return pose_of({0, 0, 0}, {0, 0, 0}, 0, 0, -150 * t);
  });
}

}  // namespace

Bytes species_model(const SpeciesModel& s, int tex_block) {
  const int last = *std::max_element(s.actions.begin(), s.actions.end());
  std::vector<ActionData> actions;
  for (int n = 1; n <= last; ++n) {
    const bool keyed = std::find(s.actions.begin(), s.actions.end(), n) != s.actions.end();
    actions.push_back(s.shape == SpeciesShape::kDoor && n == kDoorActOpen ? door_open()
                                                                          : species_action(keyed ? n : 0));
  }
  TextureSet tex;
  tex.images = {band_texture(tex_block, s.colours)};
  std::vector<Bytes> subs;
  for (int r = 0; r < kSpeciesRecords; ++r) {
    SubModel m;
    const auto parts = s.shape == SpeciesShape::kCreature ? boxes(r) : still_boxes(s.shape);
    m.geometry = box_geometry({boxes_part(parts, tex_block)});
    if (r == 0) {
      m.textures = build_texture_container(tex);
      m.motion = build_motion_container(species_joints(), actions);
    }
    subs.push_back(build_sub_model(m));
  }
  return build_model(subs);
}

namespace {

void add_models(std::map<int, PackModel>& models, const std::vector<SpeciesModel>& list, int first, int last) {
  int block = first;
  for (const SpeciesModel& s : list) {
    if (block + kBlocksPerSpecies - 1 > last) throw std::length_error("species textures");
    models[UgGetZmodelIdx(s.species)] = {species_model(s, block),
                                         {-15.0f, 30.0f, kGroundShadow, 14.0f, kShadowSearch, kShadowDepth}};
    block += kBlocksPerSpecies;
  }
}

}  // namespace

void add_species_models(std::map<int, PackModel>& models) {
  add_models(models, sample_species(), kSpeciesGsFirst, kSpeciesGsLast);
  add_models(models, sample_wind_species(), kWindSpeciesGsFirst, kWindSpeciesGsLast);
  add_yard3_walker_models(models);
}

}  // namespace tools
