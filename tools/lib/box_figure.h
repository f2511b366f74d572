// Jointed figures of boxes for the sample model pack: each box is bound to
// one joint and coloured by one band of a 16 x 16 32-bit texture of four
// bands, and raw actions are built from a pose function. The hero's figure
// and the species models are made of them.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "tools/lib/model_writer.h"

namespace tools {

// Stored units a world unit (geometry and action scale 1 / kBoxStored).
constexpr double kBoxStored = 4.0;

struct BoxV3 {
  double x, y, z;
};

// A box bound to one joint: centre, half sizes (world units, y down), colour
// band 0 to 3.
struct BoxPart {
  int joint;
  BoxV3 c, h;
  int band;
};

// One skinned part of boxes, a joint block per box, textured at block tbp.
GeomPart boxes_part(const std::vector<BoxPart>& boxes, int tbp);
// The texture: colour band b (A B G R words) in rows 4b to 4b + 3, each
// band with a darker rim.
GmsImage band_texture(int dbp, const std::array<uint32_t, 4>& colours);
// The geometry of parts at the figures' scale.
Bytes box_geometry(const std::vector<GeomPart>& parts);

// A joint at `at` under its parent (-1 none) at parent_at, both in model
// space: its offset from the parent and its resting place.
MotionJoint box_joint(int parent, const BoxV3& at, const BoxV3& parent_at);

// A pose: rotations (radians, x y z) per joint and the root's lift.
struct BoxPose {
  std::vector<std::array<double, 3>> rot;
  double lift = 0;
};
// A value in stored units, and an angle (radians, within one turn) as a key.
int16_t box_stored(double v);
int16_t box_angle(double rad);
// An action without frames: name, length, whether it stops on its last
// frame, blended in over 4 frames, its values in the stored scale.
ActionData box_action_empty(const char* name, int frames, bool stop);
// A raw action of `frames` frames whose frame f holds pose(f / frames) (0
// for a one-frame action); the root's translation carries the lift.
ActionData box_action(const char* name, int frames, bool stop, const std::vector<MotionJoint>& joints,
                      const std::function<BoxPose(double)>& pose);

// A one-joint model of one box with `actions` one-frame poses, textured at
// block tbp; a second record shares its motion (drawn as condition 2).
Bytes box_model(const BoxPart& box, int tbp, const std::array<uint32_t, 4>& colours, int actions);

}  // namespace tools
