#include "tools/lib/sample_boss1.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graph/gstypes.h"
#include "tools/lib/boss_figure.h"
#include "tools/lib/box_figure.h"
#include "tools/lib/picture.h"

namespace tools {

namespace {

constexpr int kHeadTex = kBoss1GsFirst;
constexpr int kNailTex = kBoss1GsFirst + 4;
constexpr int kWeakTex = kBoss1GsFirst + 8;
constexpr int kTopTex = kBoss1GsFirst + 12;
static_assert(kTopTex + 3 == kBoss1GsLast);

using Rot = std::array<double, 3>;

// A key of a keyframe action: the frame and every joint's rotation.
struct Key {
  int frame;
  std::vector<Rot> rot;
};

// A keyframe action over the joints' default translations.
ActionData keyed(const char* name, int frames, bool stop, const std::vector<MotionJoint>& joints,
                 const std::vector<Key>& keys) {
  ActionData a = box_action_empty(name, frames, stop);
  a.keyframe = true;
  for (size_t j = 0; j < joints.size(); ++j) {
    const auto& t = joints[j].trans;
    a.key_tra.push_back({{0}, {{box_stored(t[0]), box_stored(t[1]), box_stored(t[2])}}});
    KeyTrack r;
    for (const Key& k : keys) {
      r.frames.push_back(static_cast<int16_t>(k.frame));
      const Rot& v = k.rot[j];
      r.values.push_back({box_angle(v[0]), box_angle(v[1]), box_angle(v[2])});
    }
    a.key_rot.push_back(r);
  }
  return a;
}

// The rest pose held: a stopping action of one key.
ActionData rest(const std::vector<MotionJoint>& joints) {
  return keyed("rest", 2, true, joints, {{0, std::vector<Rot>(joints.size(), Rot{})}});
}

// A model of boxes on joints with its actions 1 to 6 (those not given rest).
Bytes box_model(const std::vector<MotionJoint>& joints, const std::vector<BoxPart>& boxes, int tbp,
                const std::array<uint32_t, 4>& colours, std::vector<ActionData> actions) {
  while (static_cast<int>(actions.size()) < kBoss1Actions) actions.push_back(rest(joints));
  return boss_box_model(joints, boxes, tbp, colours, actions);
}

// ---- The head: a skull with eyes and brows, and a jaw hinged at its back.
const std::vector<MotionJoint> kHeadJoints = {
    {-1, {0, 0, 0}, {0, 0, 0}}, {0, {0, 8, 10}, {0, 8, 10}},  // the jaw's hinge
};

Bytes head_model() {
  const std::vector<BoxPart> boxes = {
      {0, {0, -6, 0}, {20, 14, 18}, 0}, {0, {0, -17, -15}, {18, 3, 4}, 1},  // skull, brow
      {0, {9, -8, -18}, {5, 4, 2}, 3},  {0, {-9, -8, -18}, {5, 4, 2}, 3},   // eyes
      {0, {14, -24, 4}, {3, 6, 3}, 1},  {0, {-14, -24, 4}, {3, 6, 3}, 1},   // spikes
      {0, {0, 6, -6}, {14, 3, 10}, 2},                                      // the mouth's inside
      {1, {0, 13, -6}, {17, 5, 15}, 0}, {1, {0, 8, -19}, {12, 2, 2}, 3},    // jaw, teeth
  };
  const auto pose = [](double skull, double jaw, double turn = 0) {
    return std::vector<Rot>{{skull, turn, 0}, {jaw, 0, 0}};
  };
  const auto& j = kHeadJoints;
  std::vector<ActionData> actions = {
      keyed("move", 40, false, j,
            {{0, pose(0, 0)},
             {10, pose(0.06, 0.2, 0.08)},
             {20, pose(0, 0)},
             {30, pose(0.06, 0.2, -0.08)},
             {39, pose(0, 0)}}),
      keyed("still", 2, true, j, {{0, pose(0, 0)}}),
      keyed("open", 12, true, j, {{0, pose(0, 0)}, {11, pose(-0.25, 0.8)}}),
      keyed("spit", 16, true, j,
            {{0, pose(-0.25, 0.8)}, {5, pose(0.15, 0.1)}, {10, pose(-0.1, 0.9)}, {15, pose(-0.2, 0.7)}}),
      keyed("close", 12, true, j, {{0, pose(-0.2, 0.7)}, {11, pose(0, 0)}}),
      keyed("bite", 10, true, j, {{0, pose(0, 0)}, {4, pose(0.05, 0.6)}, {9, pose(0, 0)}}),
  };
  return box_model(j, boxes, kHeadTex, {0x80a03070u, 0x80d08cb0u, 0x802020c0u, 0x8040e0f0u}, actions);
}

// ---- The nail: a base and a hooked claw on a second joint, pointing -z.
const std::vector<MotionJoint> kNailJoints = {
    {-1, {0, 0, 0}, {0, 0, 0}},
    {0, {0, 0, -20}, {0, 0, -20}},
};

Bytes nail_model() {
  const std::vector<BoxPart> boxes = {
      {0, {0, 0, -8}, {6, 6, 10}, 0},
      {1, {0, 3, -30}, {3, 4, 10}, 3},
      {1, {0, 8, -40}, {2, 4, 3}, 3},
  };
  const auto pose = [](double base, double tip) { return std::vector<Rot>{{base, 0, 0}, {tip, 0, 0}}; };
  const auto& j = kNailJoints;
  std::vector<ActionData> actions = {
      keyed("flex", 30, false, j, {{0, pose(0, 0)}, {15, pose(0, 0.35)}, {29, pose(0, 0)}}),
      keyed("grow", 12, true, j, {{0, pose(0.5, 1.2)}, {11, pose(0, 0)}}),
      keyed("shrink", 12, true, j, {{0, pose(0, 0)}, {11, pose(0.5, 1.2)}}),
  };
  return box_model(j, boxes, kNailTex, {0x80603048u, 0x80806070u, 0x80404080u, 0x80c0e0e8u}, actions);
}

// ---- The weak point: a glowing eye in a gold rim.
const std::vector<MotionJoint> kOneJoint = {{-1, {0, 0, 0}, {0, 0, 0}}};

Bytes weak_model() {
  const std::vector<BoxPart> boxes = {
      {0, {0, 0, -4}, {12, 12, 6}, 2},
      {0, {0, 0, 2}, {16, 16, 3}, 1},
      {0, {0, 0, -11}, {5, 5, 1}, 3},
  };
  const auto roll = [](double z) { return std::vector<Rot>{{0, 0, z}}; };
  std::vector<ActionData> actions = {
      rest(kOneJoint),
      keyed("to and fro", 24, false, kOneJoint, {{0, roll(0)}, {8, roll(0.5)}, {16, roll(-0.5)}, {23, roll(0)}}),
  };
  return box_model(kOneJoint, boxes, kWeakTex, {0x80404040u, 0x8030a0e0u, 0x802020f0u, 0x80f0f0f0u}, actions);
}

// ---- The top: a body with a ridge, a cap and a point 26 below its centre
// (drawn at 1.5, the point touches the floor 40 below the top's position),
// and a marker on one side that shows the spin.
Bytes top_model() {
  const std::vector<BoxPart> boxes = {
      {0, {0, 8, 0}, {16, 7, 16}, 0}, {0, {0, 8, 0}, {18, 2, 18}, 2}, {0, {0, -4, 0}, {5, 4, 5}, 1},
      {0, {0, 20, 0}, {3, 6, 3}, 3},  {0, {13, 8, 0}, {5, 8, 3}, 3},
  };
  std::vector<ActionData> actions = {rest(kOneJoint), box_spin("spin", 24, 0.0), box_spin("run", 8, 0.12)};
  return box_model(kOneJoint, boxes, kTopTex, {0x802080e0u, 0x80204060u, 0x8020e0f0u, 0x80f0f0f0u}, actions);
}

}  // namespace

void add_boss1_models(std::map<int, PackModel>& models) {
  const SFXCLIPROW clip{-20.0f, 80.0f, 0, 0.0f, 0.0f, 0.0f};
  models[kBoss1HeadModel] = {head_model(), clip};
  models[kBoss1NailModel] = {nail_model(), clip};
  models[kBoss1WeakModel] = {weak_model(), clip};
  models[kBoss1TopModel] = {top_model(), clip};
}

GimPicture boss1_surface_picture() {
  return ct32_picture(64, 64, [](int x, int y) {
    // s and t run from -1 to 1 with the normal's x and y.
    const double s = (x + 0.5) / 32.0 - 1.0, t = (y + 0.5) / 32.0 - 1.0;
    // Veins of a skin: two crossing wavy stripe sets.
    const double veins = std::sin(9.0 * s + 2.0 * std::sin(5.0 * t)) * std::cos(7.0 * t + 1.5 * std::sin(4.0 * s));
    // Lighter toward a normal up and to the left, darker at the rim.
    const double lit = 0.35 * std::max(0.0, -0.6 * s - 0.8 * t);
    const double rim = std::min(1.0, std::hypot(s, t));
    const double v = 0.95 + 0.18 * veins + lit - 0.25 * rim * rim;
    const auto ch = [&](double k) { return static_cast<uint32_t>(std::clamp(128.0 * v * k, 0.0, 255.0)); };
    return ch(1.0) | ch(0.92) << 8 | ch(1.08) << 16 | 0x80u << 24;
  });
}

std::vector<EffectTexture> boss1_effect_textures(const std::vector<EffectTexture>& stage_textures) {
  std::vector<EffectTexture> out = stage_textures;
  // The stage's pictures past the surface's row are left out.
  constexpr size_t kBelow = kBoss1SurfaceRow - 1;
  if (out.size() > kBelow) out.resize(kBelow);
  // Small grey spares in slots no effect of the stage reads.
  for (int slot = 40; static_cast<int>(out.size()) < kBoss1SurfaceRow - 1; ++slot)
    out.push_back({slot, write_gim(ct32_picture(8, 8, [](int, int) { return 0x80808080u; }))});
  out.push_back({47, write_gim(boss1_surface_picture())});
  return out;
}

}  // namespace tools
