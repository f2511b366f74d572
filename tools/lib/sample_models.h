// The sample disc's models, in stage 1's model data pack: a jointed model
// (a rigid hips part, a body skinned over four-joint blocks with a specular
// pass, an arm piece and a face with two morph targets, outlined part by part
// in the modes of its environment record; two CLUT variations, a looping raw
// action that also moves the mouth and a stopping keyframe action, and a
// second sub-model that shares its motion and textures) and a static model.
//
// Their textures lie in GS blocks kSampleModelGsFirst to kSampleModelGsLast
// (but for 0x3480 to 0x34BF, where the water movie's picture goes), clear of
// the frame, depth and effect buffers, the texture table (from block 8000),
// the sample areas' textures (0x3000 to 0x31FF) and the specular pass's
// default sphere map (blocks 0x3D00 to 0x3D23, sample_sphere_map).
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
// Its parts, and the face's morph targets.
enum { kSampleHipsPart = 0, kSampleBodyPart = 1, kSampleArmPart = 2, kSampleFacePart = 3 };
enum { kSampleMouthShut = 0, kSampleMouthOpen = 1 };

// The specular pass's default sphere map: a 64 x 64 8-bit image where the
// default TEX0 points (block 0x3D00, width 128) and its grey CLUT (0x3D20).
constexpr int kSampleSphereMapBlock = 0x3D00;
constexpr int kSampleSphereClutBlock = 0x3D20;
std::vector<GmsImage> sample_sphere_map();

std::vector<MotionJoint> sample_model_joints();
ActionData sample_walk();  // looping, raw, with a morph track
// The face's morph targets: the mouth shut and open.
std::vector<MorphTarget> sample_face_targets();
ActionData sample_jump();  // stopping, keyframes
// The jointed model's CLUT variations, by index.
std::array<uint32_t, 256> sample_clut_variation(int n);
// The jointed model's block of the live CLUT and its parts' TEX0.
constexpr int kSampleClutBlock = 0x3420;
uint64_t sample_jointed_tex0();

Bytes sample_jointed_model();
Bytes sample_static_model();
// Stage 1's model data pack, and its rows.
Bytes sample_model_pack();
void add_sample_models(std::map<int, PackModel>& models);

}  // namespace tools
