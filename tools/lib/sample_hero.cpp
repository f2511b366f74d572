/*
 * Generates a jointed box figure and two single-box models, and enters them in a model table. For
 * the figure, kJoints supplies the skeleton, figure_boxes the geometry for each detail level, and
 * the pose functions turn a time t into joint rotations that raw_action hands on for sampling.
 * hero_model collects one action per number and packs them with the texture into the first
 * sub-model, leaving the coarser two with geometry alone. Boxes and poses address joints by bare
 * index, so a change to the order of kJoints has to be carried through all of them.
 */
#include "tools/lib/sample_hero.h"

#include <cmath>
#include <functional>

#include "tools/lib/box_figure.h"
#include "tools/lib/gms_writer.h"

namespace tools {

namespace {

constexpr int kFigureTexBlock = 0x3500;
constexpr int kSliderTexBlock = 0x3510;
constexpr int kBoardTexBlock = 0x3520;
// Each texture takes four blocks, so the board's, the last, ends at 0x3523; moving a block without
// the header's range stops the build.
static_assert(kBoardTexBlock + 3 == kHeroGsLast);

constexpr double kTurn = 6.283185307179586;

// The texture's colour bands, four rows each.
enum Band { kBody = 0, kSkin = 1, kRed = 2, kWhite = 3 };

using V3 = BoxV3;

// Colours as A B G R words: body blue, skin cream, red, white.
const std::array<uint32_t, 4> kFigureColours = {0x80c86030u, 0x8096c8e6u, 0x803030d0u, 0x80e6e6e6u};

// Joint positions in model space (y down, the figure faces -z).
struct JointDef {
  // Index into kJoints, or -1 for the root.
  int parent;
  V3 at;
};
// Every parent stands before its children, and positions are absolute, not offsets from the
// parent. Positive x is the left side.
const JointDef kJoints[kHeroJoints] = {
    {-1, {0, -24, 0}},                                                                // 0 hips
    {0, {0, -30, 0}},                                                                 // 1 waist
    {1, {0, -38, 0}},                                                                 // 2 chest
    {2, {0, -46, 0}},                                                                 // 3 neck
    {3, {0, -50, 0}},                                                                 // 4 head
    {2, {7, -44, 0}},                                                                 // 5 left shoulder
    {5, {10, -44, 0}},                                                                // 6 left upper arm
    {6, {10, -36, 0}},                                                                // 7 left forearm
    {7, {10, -30, 0}},                                                                // 8 left hand
    {2, {-7, -44, 0}},                                                                // 9 right shoulder
    {9, {-10, -44, 0}},  {10, {-10, -36, 0}}, {11, {-10, -30, 0}}, {0, {5, -22, 0}},  // 13 left thigh
    {13, {5, -13, 0}},   {14, {5, -4, 0}},    {0, {-5, -22, 0}},                      // 16 right thigh
    {16, {-5, -13, 0}},  {17, {-5, -4, 0}},   {4, {0, -50, 0}},                       // 19 to 25 face points
    {4, {0, -50, 0}},    {4, {0, -50, 0}},    {4, {0, -50, 0}},    {4, {0, -50, 0}},
    {4, {0, -50, 0}},    {4, {0, -50, 0}},    {0, {0, -26, 5}},                       // 26 to 29 tail
    {26, {0, -28, 9}},   {27, {0, -31, 12}},  {28, {0, -35, 14}},  {4, {4, -59, 0}},  // 30, 31 ear roots
    {4, {-4, -59, 0}},   {30, {5, -62, 0}},  // 32 to 37 ears, left and right by turns
    {31, {-5, -62, 0}},  {32, {6, -67, 0}},   {33, {-6, -67, 0}},  {34, {7, -72, 0}},
    {35, {-7, -72, 0}},  {8, {10, -30, 0}},  // 38 to 46 fingers, toes and mouth
    {8, {10, -30, 0}},   {8, {10, -30, 0}},   {12, {-10, -30, 0}}, {12, {-10, -30, 0}},
    {12, {-10, -30, 0}}, {15, {5, -4, 0}},    {18, {-5, -4, 0}},   {4, {0, -50, 0}},
};

// Mirrors each limb by the sign of x. The fine set has a box per segment, so elbows and knees
// bend; the coarse set hangs one box on the upper arm or thigh joint, which swings stiffly and
// ignores the lower joints' rotations.
std::vector<BoxPart> limbs(bool fine) {
  std::vector<BoxPart> b;
  for (const int side : {1, -1}) {
    const int arm = side > 0 ? 6 : 10, leg = side > 0 ? 13 : 16;
    if (fine) {
      b.push_back({arm, {10.0 * side, -40, 0}, {2, 4, 2}, kBody});
      b.push_back({arm + 1, {10.0 * side, -33, 0}, {1.8, 3, 1.8}, kSkin});
      b.push_back({arm + 2, {10.0 * side, -28.5, 0}, {2.5, 2, 2.5}, kWhite});
      b.push_back({leg, {5.0 * side, -17.5, 0}, {2.5, 4.5, 2.5}, kBody});
      b.push_back({leg + 1, {5.0 * side, -8.5, 0}, {2, 4.5, 2}, kSkin});
      b.push_back({leg + 2, {5.0 * side, -2, -1.5}, {3, 2, 4}, kRed});
    } else {
      b.push_back({arm, {10.0 * side, -37, 0}, {2, 7, 2}, kBody});
      b.push_back({leg, {5.0 * side, -12, 0}, {2.5, 10, 2.5}, kBody});
    }
  }
  return b;
}

// Gives 26 boxes for detail 0, 11 for detail 1 and 7 for detail 2.
std::vector<BoxPart> figure_boxes(int detail) {
  std::vector<BoxPart> b = {
      {0, {0, -24, 0}, {6, 4, 4}, kBody},
      {2, {0, -37, 0}, {7, 8, 5}, kBody},
      {4, {0, -54, 0}, {7, 6, 6}, kSkin},
  };
  if (detail < 2) b.push_back({4, {0, -52, -7}, {3, 2, 2}, kRed});  // the nose shows the facing
  const auto l = limbs(detail == 0);
  b.insert(b.end(), l.begin(), l.end());
  if (detail == 0) {
    for (int j = 32; j <= 37; ++j) {
      const V3 at = kJoints[j].at;
      // The box starts at its joint and reaches 5 units up, where the next ear joint lies: joint
      // 32 at y -62 spans -67 to -62, and joint 34 begins at -67.
      b.push_back({j, {at.x, at.y - 2.5, 0}, {1.5, 2.5, 1}, j >= 36 ? kRed : kBody});
    }
    for (int j = 26; j <= 29; ++j) b.push_back({j, kJoints[j].at, {1.5, 1.5, 1.5}, j == 29 ? kWhite : kBody});
  } else if (detail == 1) {
    // One long box per ear, y -73 to -61, replaces the three segments and turns with the first ear
    // joint alone.
    for (const int j : {32, 33}) b.push_back({j, {kJoints[j].at.x, -67, 0}, {1.5, 6, 1}, kBody});
    b.push_back({26, {0, -30, 10}, {1.5, 3, 4}, kBody});
  }
  return b;
}

// A pose: rotations (radians, x y z) per joint and the hips' lift.
struct Pose {
  // Zero by default, so a joint that a pose does not mention keeps its rest rotation.
  std::array<std::array<double, 3>, kHeroJoints> rot{};
  double lift = 0;
};

ActionData raw_action(const char* name, int frames, bool stop, const std::vector<MotionJoint>& joints,
                      const std::function<Pose(double)>& pose) {
  // Converts the fixed array of rotations into the form box_action samples, so the poses below can
  // index joints directly.
  return box_action(name, frames, stop, joints, [&](double t) {
    const Pose p = pose(t);
    return BoxPose{{p.rot.begin(), p.rot.end()}, p.lift};
  });
}

Pose stand(double t) {
  Pose p;
  const double s = std::sin(kTurn * t);
  p.rot[2][0] = 0.04 * s;
  p.rot[26][1] = 0.3 * s;
  for (const int j : {32, 33}) p.rot[j][2] = 0.08 * s * (j == 32 ? 1 : -1);
  p.lift = 0.4 * (0.5 + 0.5 * s);
  return p;
}

// One cycle is two strides. The thighs swing in opposition and each arm counters the leg on its
// own side. At t = 0.25 the thighs are at 0.9 and -0.9, both knees at -0.5 and the lift at its
// peak of 1.5.
Pose run(double t) {
  Pose p;
  const double s = std::sin(kTurn * t), c = std::cos(kTurn * t);
  p.rot[2][0] = -0.25;
  p.rot[13][0] = 0.9 * s;
  p.rot[16][0] = -0.9 * s;
  // The offset of -0.5 keeps each knee between -1 and 0, so it bends one way only.
  p.rot[14][0] = -0.5 - 0.5 * c;
  p.rot[17][0] = -0.5 + 0.5 * c;
  p.rot[6][0] = -0.8 * s;
  p.rot[10][0] = 0.8 * s;
  p.rot[7][0] = 0.6;
  p.rot[11][0] = 0.6;
  for (const int j : {32, 34, 33, 35}) p.rot[j][0] = -0.3 - 0.1 * c;
  p.rot[26][0] = -0.5;
  // The absolute value gives two bounces per cycle, one for each stride.
  p.lift = 1.5 * std::fabs(s);
  return p;
}

Pose rise(double t, bool held) {
  Pose p;
  p.rot[13][0] = p.rot[16][0] = -0.9;
  p.rot[14][0] = p.rot[17][0] = -1.2;
  // The held pose ignores t and stands still with the arms almost straight up; the other raises
  // them from 2.4 to 2.7 radians.
  const double arms = held ? 3.0 : 2.4 + 0.3 * t;
  // Left and right arms take opposite signs about z to move as mirror images; the other poses that
  // raise the arms follow the same rule.
  p.rot[6][2] = -arms;
  p.rot[10][2] = arms;
  for (const int j : {32, 33}) p.rot[j][0] = 0.4;
  return p;
}

Pose fall(double t, bool held) {
  Pose p;
  p.rot[13][2] = 0.3;
  p.rot[16][2] = -0.3;
  p.rot[14][0] = p.rot[17][0] = -0.4;
  // Unheld, the arms flap twice per cycle between 1.0 and 1.4 radians. Whole cycles make the last
  // pose meet the first when the action repeats.
  const double arms = held ? 2.9 : 1.2 + 0.2 * std::sin(kTurn * t * 2);
  p.rot[6][2] = -arms;
  p.rot[10][2] = arms;
  for (const int j : {32, 33, 34, 35}) p.rot[j][0] = -0.6;
  return p;
}

Pose look(double t) {
  Pose p = stand(0);
  p.rot[4][1] = 0.7 * std::sin(kTurn * t);
  return p;
}

Pose stretch(double t) {
  Pose p = stand(0);
  // Half a sine wave: the arms rise from 0 to 2.8 radians at t = 0.5 and are down again at t = 1.
  // The lift follows the same curve, replacing the 0.2 from stand(0).
  const double up = 2.8 * std::sin(kTurn * t / 2);
  p.rot[6][2] = -up;
  p.rot[10][2] = up;
  p.lift = 1.0 * std::sin(kTurn * t / 2);
  return p;
}

Pose wave(double t, int arm) {
  Pose p = stand(0);
  // The arm shakes four times per unit of t, between 2.2 and 3.0 radians; arm must be joint 6 or
  // 10, and decides the sign.
  p.rot[arm][2] = (arm == 6 ? -1 : 1) * (2.6 + 0.4 * std::sin(kTurn * t * 4));
  return p;
}

Pose spin(double t) {
  Pose p;
  p.rot[6][2] = -1.5;
  p.rot[10][2] = 1.5;
  // Every joint descends from the hips, so turning joint 0 once about y turns the whole figure,
  // and t = 1 faces as t = 0 does.
  p.rot[0][1] = kTurn * t;
  return p;
}

}  // namespace

std::vector<MotionJoint> hero_joints() {
  std::vector<MotionJoint> out;
  // The root is given its own position as its parent's, which also keeps -1 from being used as an
  // index.
  for (const JointDef& j : kJoints)
    out.push_back(box_joint(j.parent, j.at, j.parent < 0 ? j.at : kJoints[j.parent].at));
  return out;
}

ActionData hero_action(int n) {
  const auto j = hero_joints();
  // The four actions with stop false, idle, run and the two falls, use poses whose values at t = 0
  // and t = 1 agree.
  switch (n) {
    case kHeroIdle:
      return raw_action("idle", 60, false, j, stand);
    case kHeroIdleLook:
      return raw_action("look", 60, true, j, look);
    case kHeroIdleStretch:
      return raw_action("stretch", 60, true, j, stretch);
    case kHeroIdleL2:
      return raw_action("wave left", 100, true, j, [](double t) { return wave(t, 6); });
    case kHeroIdleL1:
      return raw_action("wave right", 80, true, j, [](double t) { return wave(t, 10); });
    case kHeroRun:
      return raw_action("run", 20, false, j, run);
    case kHeroRise:
      return raw_action("rise", 10, true, j, [](double t) { return rise(t, false); });
    case kHeroRiseHeld:
      return raw_action("rise held", 10, true, j, [](double t) { return rise(t, true); });
    case kHeroFall:
      return raw_action("fall", 16, false, j, [](double t) { return fall(t, false); });
    case kHeroFallHeld:
      return raw_action("fall held", 16, false, j, [](double t) { return fall(t, true); });
    case kHeroSpin:
      return raw_action("spin", 17, true, j, spin);
    default:
      // A stand-in: the standing pose, held two frames.
      return raw_action("pose", 2, true, j, [](double) { return stand(0); });
  }
}

Bytes hero_model() {
  std::vector<ActionData> actions;
  // Action n lands at index n - 1, so the loop must run from 1 without gaps.
  for (int n = 1; n <= kHeroActions; ++n) actions.push_back(hero_action(n));
  TextureSet tex;
  tex.images = {band_texture(kFigureTexBlock, kFigureColours)};
  std::vector<Bytes> subs;
  for (int detail = 0; detail < 3; ++detail) {
    SubModel s;
    s.geometry = box_geometry({boxes_part(figure_boxes(detail), kFigureTexBlock)});
    // Textures and motion go into the first sub-model only; all three geometries name the same
    // texture block.
    if (detail == 0) {
      s.textures = build_texture_container(tex);
      s.motion = build_motion_container(hero_joints(), actions);
    }
    subs.push_back(build_sub_model(s));
  }
  return build_model(subs);
}

namespace {

// A one-joint model of one box with `actions` stand-in actions.
Bytes simple_model(const BoxPart& box, int tbp, const std::array<uint32_t, 4>& colours, int actions) {
  const std::vector<MotionJoint> joints = {{-1, {0, 0, 0}, {0, 0, 0}}};
  ActionData pose;
  pose.name = "pose";
  pose.frames = 1;
  pose.stop = true;
  pose.scale = 1.0f / static_cast<float>(kBoxStored);
  pose.rot = {{{0, 0, 0}}};
  TextureSet tex;
  tex.images = {band_texture(tbp, colours)};
  SubModel s;
  s.geometry = box_geometry({boxes_part({box}, tbp)});
  s.textures = build_texture_container(tex);
  // Every action number gets its own copy of the one-frame rest pose.
  s.motion = build_motion_container(joints, std::vector<ActionData>(static_cast<size_t>(actions), pose));
  // The slides draw it as condition 2: a second record sharing the motion.
  SubModel second;
  second.geometry = s.geometry;
  return build_model({build_sub_model(s), build_sub_model(second)});
}

}  // namespace

Bytes hero_slider_model() {
  // kRed only selects band 2 here; the colour comes from this model's own palette, 0x802060c0.
  return simple_model({0, {0, -2, 0}, {9, 2, 14}, kRed}, kSliderTexBlock,
                      {0x8030a0e0u, 0x8030a0e0u, 0x802060c0u, 0x80e0e0e0u}, kHeroSliderActions);
}

Bytes hero_board_model() {
  return simple_model({0, {0, -1.5, 0}, {7, 1.5, 18}, kRed}, kBoardTexBlock,
                      {0x80306090u, 0x80306090u, 0x80204880u, 0x80e0e0e0u}, kHeroBoardActions);
}

void add_hero_models(std::map<int, PackModel>& models) {
  models[kHeroModel] = {hero_model(), {-40.0f, 50.0f, 1, 16.0f, 0.0f, 200.0f}};
  models[kHeroSliderModel] = {hero_slider_model(), {-5.0f, 24.0f, 0, 0.0f, 0.0f, 0.0f}};
  models[kHeroBoardModel] = {hero_board_model(), {-5.0f, 24.0f, 0, 0.0f, 0.0f, 0.0f}};
}

}  // namespace tools
