/*
 * Builds box figures in the form the model writer takes: skinned geometry, a banded texture and
 * raw actions. boxes_part turns each box into one joint block and six strips, whose texture
 * coordinates pick a band of band_texture. Positions and translations go through box_stored and
 * rotations through box_angle, so the scale of 1 / kBoxStored set on geometry and actions must
 * match what box_stored multiplies by.
 */
#include "tools/lib/box_figure.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/graph/gstypes.h"
#include "tools/lib/gms_writer.h"

namespace tools {

constexpr double kRadian = 32768.0 / 3.14159265358979;
constexpr double kTurn = 6.283185307179586;

// The result must fit 16 bits, so v has to stay between -8192 and 8191.75.
int16_t box_stored(double v) { return static_cast<int16_t>(std::lround(v * kBoxStored)); }
int16_t box_angle(double rad) {
  // Brings the angle to half a turn either way: 3/2 pi becomes -1/2 pi, stored as -16384. Exactly
  // +pi would round to 32768, which the clamp below holds to 32767.
  const double r = std::remainder(rad, kTurn);  // keys hold one turn
  return static_cast<int16_t>(std::clamp<long>(std::lround(r * kRadian), -32768, 32767));
}

namespace {

BoxV3 cross(BoxV3 a, BoxV3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The six faces of a box as four-vertex strips, corners seen from outside
// running left to right, top to bottom.
void add_box(GeomPart& p, JointBlock& b, const BoxPart& box) {
  const BoxV3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  const BoxV3 downs[6] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
  // The middle of the band: band 2 gives 10, so the corners sample rows 9 and 11 and miss the dark
  // rim in row 8.
  const int row = 4 * box.band + 2;
  for (int f = 0; f < 6; ++f) {
    // The cross product gives the face's rightward direction: normal (0, 0, -1) with down (0, 1,
    // 0) gives (1, 0, 0).
    const BoxV3 n = normals[f], v = downs[f], u = cross(n, v);
    Strip s;
    for (const auto& [su, sv] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{1, 1}}) {
      // n, u and v lie on three different axes, so each half size is added or subtracted exactly
      // once.
      const BoxV3 q = {box.c.x + box.h.x * (n.x + su * u.x + sv * v.x), box.c.y + box.h.y * (n.y + su * u.y + sv * v.y),
                       box.c.z + box.h.z * (n.z + su * u.z + sv * v.z)};
      // Taken before the push below. It counts across the whole part, not the block: each box adds
      // 24 vertices, so the second box starts at 24. The index is 16 bits wide, which limits the
      // vertices in a part.
      const auto i = static_cast<uint16_t>(p.uvs.size());
      b.verts.push_back({box_stored(q.x), box_stored(q.y), box_stored(q.z)});
      b.norms.push_back(
          {static_cast<int16_t>(4096 * n.x), static_cast<int16_t>(4096 * n.y), static_cast<int16_t>(4096 * n.z)});
      // The full weight goes to the first joint slot, the only one boxes_part fills.
      b.weights.push_back({255, 0, 0, 0});
      p.uvs.push_back({static_cast<uint32_t>((su < 0 ? 2 : 14) * 16), static_cast<uint32_t>((row + sv) * 16)});
      s.push_back({i, i, i});
    }
    p.strips.push_back(s);
  }
}

}  // namespace

GeomPart boxes_part(const std::vector<BoxPart>& boxes, int tbp) {
  GeomPart p;
  p.type = SFX_PARTS_SKIN;
  p.tex0 = ct32_16x16_tex0(tbp);
  for (const BoxPart& box : boxes) {
    JointBlock b;
    b.joints = {static_cast<int16_t>(box.joint), -1, -1, -1};
    add_box(p, b, box);
    p.blocks.push_back(b);
  }
  return p;
}

GmsImage band_texture(int dbp, const std::array<uint32_t, 4>& colours) {
  return ct32_16x16(dbp, [&](int x, int y) {
    const uint32_t c = colours[static_cast<size_t>(y / 4)];
    // A darker rim on each band keeps the faces apart.
    return (y % 4 == 0 || x == 0 || x == 15) ? 0x80000000u | ((c & 0xfefefe) >> 1) : c;
  });
}

Bytes box_geometry(const std::vector<GeomPart>& parts) {
  return build_geometry({1.0f / static_cast<float>(kBoxStored), parts});
}

MotionJoint box_joint(int parent, const BoxV3& at, const BoxV3& parent_at) {
  // A root's offset is measured from the origin, whatever parent_at holds.
  const BoxV3 base = parent < 0 ? BoxV3{0, 0, 0} : parent_at;
  return {parent,
          {static_cast<float>(at.x - base.x), static_cast<float>(at.y - base.y), static_cast<float>(at.z - base.z)},
          {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)}};
}

ActionData box_action_empty(const char* name, int frames, bool stop) {
  ActionData a;
  a.name = name;
  a.frames = frames;
  a.stop = stop;
  a.incnt = 4;
  a.inmode = 1;
  a.scale = 1.0f / static_cast<float>(kBoxStored);
  return a;
}

ActionData box_action(const char* name, int frames, bool stop, const std::vector<MotionJoint>& joints,
                      const std::function<BoxPose(double)>& pose) {
  ActionData a = box_action_empty(name, frames, stop);
  a.tra_flags = 1;  // the root carries the lift
  for (int f = 0; f < frames; ++f) {
    // The phase never reaches 1: 4 frames ask for 0, 0.25, 0.5 and 0.75.
    const BoxPose p = pose(frames > 1 ? static_cast<double>(f) / frames : 0.0);
    std::vector<Key3> frame;
    for (size_t j = 0; j < joints.size(); ++j) {
      // A pose may list fewer rotations than there are joints; the rest stay unrotated.
      const std::array<double, 3> r = j < p.rot.size() ? p.rot[j] : std::array<double, 3>{};
      frame.push_back({box_angle(r[0]), box_angle(r[1]), box_angle(r[2])});
    }
    a.rot.push_back(frame);
    // Joint 0 is taken as the root, so joints must not be empty when there are frames.
    const auto& t = joints[0].trans;
    // y points down, so a lift is subtracted: a root at y 10 lifted by 2 is stored as 32.
    a.tra.push_back({{box_stored(t[0]), box_stored(t[1] - p.lift), box_stored(t[2])}});
  }
  return a;
}

Bytes box_model(const BoxPart& box, int tbp, const std::array<uint32_t, 4>& colours, int actions) {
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
  // All actions are copies of the same unrotated pose. With a single joint in the model, the box
  // must be bound to joint 0.
  s.motion = build_motion_container(joints, std::vector<ActionData>(static_cast<size_t>(actions), pose));
  SubModel second;
  second.geometry = s.geometry;
  return build_model({build_sub_model(s), build_sub_model(second)});
}

}  // namespace tools
