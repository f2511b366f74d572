#include "tools/lib/sample_species.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stage/ugmodel.h"
#include "tools/lib/box_figure.h"

namespace tools {

namespace {

constexpr double kTurn = 6.283185307179586;
constexpr int kBlocksPerSpecies = 4;

// Colour bands of the texture.
enum { kBody = 0, kHead = 1, kFeet = 2, kEyes = 3 };

// Joint positions in model space (y down, the creature faces -z).
constexpr BoxV3 kAt[kSpeciesJoints] = {{0, -12, 0}, {0, -22, 0}, {5, -4, 0}, {-5, -4, 0}};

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

}  // namespace

const std::vector<SpeciesModel>& sample_species() {
  static const std::vector<SpeciesModel> s = {
      // Species 1, the walker of stage 1 area 0: red-orange with a lighter head.
      {1,
       {0x801446e6u, 0x803c8cf0u, 0x8014285au, 0x80e6e6e6u},
       {kSpeciesActFloat, kSpeciesActStand, kSpeciesActWalk, kSpeciesActJump, kSpeciesActLand, kSpeciesActStop0,
        kSpeciesActStop1, kSpeciesActStop2}},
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

Bytes species_model(const SpeciesModel& s, int tex_block) {
  const int last = *std::max_element(s.actions.begin(), s.actions.end());
  std::vector<ActionData> actions;
  for (int n = 1; n <= last; ++n) {
    const bool keyed = std::find(s.actions.begin(), s.actions.end(), n) != s.actions.end();
    actions.push_back(species_action(keyed ? n : 0));
  }
  TextureSet tex;
  tex.images = {band_texture(tex_block, s.colours)};
  std::vector<Bytes> subs;
  for (int r = 0; r < kSpeciesRecords; ++r) {
    SubModel m;
    m.geometry = box_geometry({boxes_part(boxes(r), tex_block)});
    if (r == 0) {
      m.textures = build_texture_container(tex);
      m.motion = build_motion_container(species_joints(), actions);
    }
    subs.push_back(build_sub_model(m));
  }
  return build_model(subs);
}

void add_species_models(std::map<int, PackModel>& models) {
  int block = kSpeciesGsFirst;
  for (const SpeciesModel& s : sample_species()) {
    if (block + kBlocksPerSpecies - 1 > kSpeciesGsLast) throw std::length_error("species textures");
    models[UgGetZmodelIdx(s.species)] = {species_model(s, block), {-15.0f, 30.0f, 1, 14.0f, 0.0f, 200.0f}};
    block += kBlocksPerSpecies;
  }
}

}  // namespace tools
