// Models of the boss stages built of boxes on joints (tools/lib/box_figure.h):
// one sub-model, one band texture, the given actions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/lib/box_figure.h"
#include "tools/lib/model_writer.h"

namespace tools {

// A model of boxes bound to joints, textured by a band texture at block tbp,
// with `actions` as actions 1, 2, and so on. Records 2 to `records` (drawn
// as conditions 2, 4, 8 ...) share the first one's shape and motion.
Bytes boss_box_model(const std::vector<MotionJoint>& joints, const std::vector<BoxPart>& boxes, int tbp,
                     const std::array<uint32_t, 4>& colours, const std::vector<ActionData>& actions, int records = 1);

// A one-joint spin, one turn in `frames` raw frames about axis (0 x, 1 y,
// 2 z), leaning about x by `wobble` as it turns; it loops with no blend in.
ActionData box_spin(const char* name, int frames, double wobble, int axis = 1);

}  // namespace tools
