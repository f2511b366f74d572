// The sample disc's models, in stage 1's model data pack: a jointed model
// (a rigid and a skinned part, two CLUT variations, a looping raw action and
// a stopping keyframe action, and a second sub-model that shares its motion
// and textures) and a static model.
//
// Their textures lie in GS blocks kSampleModelGsFirst to kSampleModelGsLast,
// clear of the frame, depth and effect buffers, the texture table (from block
// 8000), the sample areas' textures (0x3000 to 0x31FF) and the specular
// pass's default sphere map (0x3D00).
#pragma once

#include <vector>

#include "tools/lib/model_writer.h"

namespace tools {

constexpr int kSampleJointedModel = 500;
constexpr int kSampleStaticModel = 501;

constexpr int kSampleModelGsFirst = 0x3400;
constexpr int kSampleModelGsLast = 0x37FF;

// Action numbers of the jointed model.
enum { kSampleWalk = 1, kSampleJump = 2 };

std::vector<MotionJoint> sample_model_joints();
ActionData sample_walk();  // looping, raw
ActionData sample_jump();  // stopping, keyframes
// The jointed model's CLUT variations, by index.
std::array<uint32_t, 256> sample_clut_variation(int n);
// The jointed model's block of the live CLUT and its parts' TEX0.
constexpr int kSampleClutBlock = 0x3420;
uint64_t sample_jointed_tex0();

Bytes sample_jointed_model();
Bytes sample_static_model();
// Stage 1's model data pack.
Bytes sample_model_pack();

}  // namespace tools
