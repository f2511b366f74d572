/*
 * Assembles a model of boxes from the box figure helpers, and a spinning action that such a model
 * can play. Only the first record carries textures and motion; the later ones are built from its
 * geometry alone.
 */
#include "tools/lib/boss_figure.h"

#include <cmath>

namespace tools {

Bytes boss_box_model(const std::vector<MotionJoint>& joints, const std::vector<BoxPart>& boxes, int tbp,
                     const std::array<uint32_t, 4>& colours, const std::vector<ActionData>& actions, int records) {
  TextureSet tex;
  tex.images = {band_texture(tbp, colours)};
  SubModel s;
  s.geometry = box_geometry({boxes_part(boxes, tbp)});
  s.textures = build_texture_container(tex);
  s.motion = build_motion_container(joints, actions);
  std::vector<Bytes> subs = {build_sub_model(s)};
  SubModel shared;
  shared.geometry = s.geometry;
  for (int i = 1; i < records; ++i) subs.push_back(build_sub_model(shared));
  return build_model(subs);
}

ActionData box_spin(const char* name, int frames, double wobble, int axis) {
  constexpr double kTurn = 6.283185307179586;
  ActionData a = box_action_empty(name, frames, false);
  a.incnt = 0;  // no blend in
  a.inmode = 0;
  for (int f = 0; f < frames; ++f) {
    // Stops one step short of a full turn: 4 frames give 0, 90, 180 and 270 degrees, so the loop
    // does not show its first pose twice.
    const double t = kTurn * f / frames;
    std::array<double, 3> r = {wobble * std::sin(t), 0, 0};
    r[static_cast<size_t>(axis)] += t;
    a.rot.push_back({{box_angle(r[0]), box_angle(r[1]), box_angle(r[2])}});
  }
  return a;
}

}  // namespace tools
