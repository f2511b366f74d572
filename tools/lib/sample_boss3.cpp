/*
 * Builds the box models of a wheeled boss and the smoke picture for its shots. Each model builder
 * lists boxes on one shared joint and hands them to boss_box_model with four colours, a texture
 * block of its own and its actions; add_boss3_models files the results by model number. The hull
 * and the nozzles take the same action list, so they move as one while both play the same action.
 * The smoke is painted texel by texel and appended to a copy of the stage's effect textures.
 */
#include "tools/lib/sample_boss3.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/lib/boss_figure.h"
#include "tools/lib/box_figure.h"

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979;

constexpr int kBodyTex = kBoss3GsFirst;
constexpr int kCoreTex = kBoss3GsFirst + 4;
constexpr int kVernierTex = kBoss3GsFirst + 8;
constexpr int kTiresTex = kBoss3GsFirst + 12;
constexpr int kTireTex = kBoss3GsFirst + 16;
constexpr int kHomingTex = kBoss3GsFirst + 20;
// The six models' textures start four blocks apart: the last at 0x3640 + 20 = 0x3654, ending at
// 0x3657. The build stops here if the offsets and the header's range disagree.
static_assert(kHomingTex + 3 == kBoss3GsLast);

const std::vector<MotionJoint> kOneJoint = {{-1, {0, 0, 0}, {0, 0, 0}}};

// Action k of the body and the vernier: a bob (the lift) and a nod (about
// x), each a single swell over the action, or a gentle swing for the
// looping ones.
struct Sway {
  double lift, nod;
  bool loops;
};
// Indexed by action number, so the rows must keep step with kBoss3MotionFrames; row 0 is a filler.
constexpr Sway kSway[16] = {
    {0, 0, false},      {0, 0, true},      {4, 0.02, true},  {-18, 0.05, false}, {10, -0.08, false}, {0, 0.03, false},
    {-14, 0.06, false}, {-4, 0.02, false}, {-8, 0.3, false}, {6, -0.05, false},  {0, -0.12, false},  {0, -0.18, false},
    {3, -0.25, false},  {0, -0.12, false}, {0, 0.05, false}, {8, 0.03, true},
};

// An action's place in the list gives its number, so the loop starts at 1. Both curves are zero at
// t 0 and t 1, which lets one action follow another without a jump. Action 3 reaches lift -18 and
// nod 0.05 at t 0.5 and is back at rest at the end.
std::vector<ActionData> sway_actions() {
  std::vector<ActionData> out;
  for (int k = 1; k <= 15; ++k) {
    const Sway s = kSway[k];
    const bool loops = s.loops;
    out.push_back(box_action("sway", kBoss3MotionFrames[k], !loops, kOneJoint, [s, loops](double t) {
      const double w = loops ? std::sin(2 * kPi * t) : std::sin(kPi * t);
      return BoxPose{{{s.nod * w, 0, 0}}, s.lift * w};
    }));
  }
  return out;
}

// A tyre of radius r and half width hw at (x, y, z).
BoxPart tyre(double x, double y, double z, double r, double hw) { return {0, {x, y, z}, {hw, r, r}, 0}; }

Bytes body_model() {
  const std::vector<BoxPart> boxes = {
      {0, {0, 0, 0}, {260, 55, 120}, 0},                                          // the hull
      {0, {0, -80, -10}, {110, 35, 80}, 1},                                       // the cab
      {0, {0, -40, -125}, {200, 12, 6}, 3},                                       // the front lamps
      {0, {270, 10, 0}, {20, 30, 90}, 2},   {0, {-270, 10, 0}, {20, 30, 90}, 2},  // side plates
  };
  return boss_box_model(kOneJoint, boxes, kBodyTex, {0x80506878u, 0x80405060u, 0x80304858u, 0x8040d0f0u},
                        sway_actions());
}

Bytes core_model() {
  const std::vector<BoxPart> boxes = {{0, {0, -120, 0}, {30, 30, 30}, 3}, {0, {0, -120, 0}, {40, 12, 40}, 1}};
  return boss_box_model(kOneJoint, boxes, kCoreTex, {0x80202020u, 0x804040c0u, 0x80808080u, 0x8030f0ffu},
                        {box_spin("pulse", 60, 0.1)});
}

// The nozzles end at z 126 and the glow starts at 124, so the overlap leaves no gap.
Bytes vernier_model() {
  const std::vector<BoxPart> boxes = {
      {0, {180, 60, 90}, {28, 28, 36}, 0},
      {0, {-180, 60, 90}, {28, 28, 36}, 0},
      {0, {180, 60, 130}, {20, 20, 6}, 3},
      {0, {-180, 60, 130}, {20, 20, 6}, 3},  // the nozzles' glow
  };
  return boss_box_model(kOneJoint, boxes, kVernierTex, {0x80606060u, 0x80404040u, 0x80303030u, 0x802080ffu},
                        sway_actions());
}

// The six tyres under the body, 100 below the model's origin (drawn 50
// above the boss's centre, so that they stand on the floor).
Bytes tires_model() {
  std::vector<BoxPart> boxes;
  // The axle beam's 545 matches the outermost tyre centres; change them together.
  for (const double x : {225.0, 385.0, 545.0, -225.0, -385.0, -545.0}) boxes.push_back(tyre(x, 100, 0, 55, 28));
  boxes.push_back({0, {0, 70, 0}, {545, 8, 10}, 2});  // the axle beam
  std::vector<ActionData> actions = {box_spin("roll", 20, 0.0, 0)};
  // Must stay second in the list, as this is action 2. It ends at offset 0, the tyres' rest place.
  actions.push_back(box_action("out", kBoss3TiresOutFrames, true, kOneJoint, [](double t) {
    return BoxPose{{{0, 0, 0}}, -40 * (1 - t)};  // lowered from inside the hull
  }));
  return boss_box_model(kOneJoint, boxes, kTiresTex, {0x80202020u, 0x80303030u, 0x80606060u, 0x80a0a0a0u}, actions);
}

Bytes tire_model() {
  const std::vector<BoxPart> boxes = {tyre(0, 0, 0, 55, 28), {0, {0, 0, 0}, {30, 20, 20}, 2}};
  return boss_box_model(kOneJoint, boxes, kTireTex, {0x80202020u, 0x80303030u, 0x80808080u, 0x80a0a0a0u},
                        {box_spin("roll", 20, 0.0, 0)});
}

Bytes homing_model() {
  const std::vector<BoxPart> boxes = {
      {0, {0, 0, 0}, {10, 10, 24}, 0}, {0, {0, 0, -26}, {6, 6, 4}, 3}, {0, {0, 0, 20}, {16, 2, 6}, 1}};
  return boss_box_model(kOneJoint, boxes, kHomingTex, {0x80d0d0e0u, 0x80303030u, 0x804040a0u, 0x8040a0ffu},
                        {box_spin("spin", 16, 0.0, 2)});
}

}  // namespace

void add_boss3_models(std::map<int, PackModel>& models) {
  const SFXCLIPROW clip{-20.0f, 400.0f, 0, 0.0f, 0.0f, 0.0f};
  models[kBoss3TiresModel] = {tires_model(), clip};
  models[kBoss3HomingModel] = {homing_model(), clip};
  models[kBoss3TireModel] = {tire_model(), clip};
  models[kBoss3VernierModel] = {vernier_model(), clip};
  models[kBoss3BodyModel] = {body_model(), clip};
  models[kBoss3CoreModel] = {core_model(), clip};
}

GimPicture boss3_smoke_picture() {
  return ct32_picture(32, 32, [](int x, int y) {
    const double dx = x - 15.5, dy = y - 15.5;
    // A lumpy ball: three overlapping soft discs.
    double a = 0;
    // Each disc is an x and y offset from the centre and a radius. All three end short of the
    // picture's edge, so the border texels stay clear.
    for (const auto& c : {std::array<double, 3>{0, 0, 15}, {-5, 4, 9}, {6, -3, 8}}) {
      const double d = std::hypot(dx - c[0], dy - c[1]) / c[2];
      // The largest disc wins instead of the sum, so overlaps don't saturate. Texel (15, 15) gets
      // 0.908 from the first disc, hence alpha 116 of 128.
      a = std::max(a, d < 1 ? (1 - d) * (1 - d) : 0.0);
    }
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(a, 0.0, 1.0) * 128.0);
    return 180 | 190u << 8 | 210u << 16 | alpha << 24;
  });
}

std::vector<EffectTexture> boss3_effect_textures(const std::vector<EffectTexture>& stage_textures) {
  std::vector<EffectTexture> out = stage_textures;
  out.push_back({kBoss3SmokeSlot, write_gim(boss3_smoke_picture())});
  return out;
}

}  // namespace tools
