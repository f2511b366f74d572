// Writers of the model data pack: the pack by model number with its clip
// and shadow table, model and sub-model containers, geometry with strips,
// joint blocks and weights, texture containers of GS transfer chains, the
// environment record, and motion containers with the joint set-up and
// actions in raw and keyframe form. They share the records of
// render/sfxdata.h with the model code.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/sfxdata.h"
#include "tools/lib/gms_writer.h"

namespace tools {

using Bytes = std::vector<uint8_t>;

// A container of no entries (its count word 0).
Bytes empty_container();

// One strip vertex: normal (colour), texture-coordinate and position indices.
struct StripVertex {
  uint16_t n, t, p;
};
using Strip = std::vector<StripVertex>;  // at least three vertices

// Vertices of a skinned part that depend on four joints; vertex k and normal
// k take weights[k].
struct JointBlock {
  std::array<int16_t, 4> joints{};
  std::vector<TYPE_VERT> verts, norms;
  std::vector<std::array<uint8_t, 4>> weights;
};

struct GeomPart {
  int type = SFX_PARTS_FIX;  // SFX_PARTS_FIX, SFX_PARTS_SKIN or SFX_PARTS_MIME
  uint64_t tex0 = 0;
  std::vector<TYPE_VERT> verts, norms;  // rigid parts; a skinned part's come from its blocks, in order
  std::vector<JointBlock> blocks;
  std::vector<TYPE_UV2> uvs;
  std::vector<Strip> strips;
};

struct Geometry {
  float scale = 1.0f;
  std::vector<GeomPart> parts;
};

// The geometry entry. Strips are grouped into packets that the draw sends
// whole (at most 272 quadwords with their DMA tag); the last strip of each
// group carries the closing mark. Each joint block's vertices and normals
// start on a 16-byte boundary (zeros between blocks), as the transform's DMA
// reads them by quadwords.
Bytes build_geometry(const Geometry& g);

// The strip entries of a part as build_geometry writes them.
std::vector<TYPE_STRIP> strip_entries(const std::vector<Strip>& strips);

// A morph container: one target per entry, numbered from 0. A target gives,
// for each part it replaces, that part's joint blocks with the target's
// vertices and normals (the counts of the part's blocks; joints and weights
// are not read), so that the part's block offsets apply to them. A target
// without parts is written absent.
struct MorphPart {
  int part = 0;
  std::vector<JointBlock> blocks;
};
struct MorphTarget {
  std::vector<MorphPart> parts;
  float scale = 1.0f;
};
Bytes build_morph_container(const std::vector<MorphTarget>& targets);

// A lip-sync track of keys (frames, target), as SetVoiceMime takes it.
Bytes build_lip_track(const std::vector<SFZ_LIPKEY>& keys);

// One triple of an action's morph track: first target, second target,
// weight 0 to 255.
using MimeTriple = std::array<uint8_t, 3>;

// A texture container: entry 0 the images (at least one), entry 1 the CLUT
// variations (left empty when there are none but motion textures follow),
// entries 2 and up the textures an action's texture table chooses.
struct TextureSet {
  std::vector<GmsImage> images;
  std::vector<GmsImage> cluts;
  std::vector<std::vector<GmsImage>> sync;
};
Bytes build_texture_container(const TextureSet& t);

// A 256-colour CLUT of 32-bit colours as a 16 x 16 image at block dbp, in
// the GS's CLUT order (in each run of 32 entries, entries 8-15 and 16-23
// exchange places).
GmsImage clut_image(int dbp, const std::array<uint32_t, 256>& colours);

// The environment record: outline and specular mode per part.
Bytes build_sfxenv(const std::string& name, const std::vector<int8_t>& outline, const std::vector<int8_t>& spectype);

struct MotionJoint {
  int parent = -1;
  std::array<float, 3> trans{};  // default translation
  std::array<float, 3> pivot{};
};

using Key3 = std::array<int16_t, 3>;

struct KeyTrack {
  std::vector<int16_t> frames;  // ascending
  std::vector<Key3> values;
};

// One action. Rotations in units of pi / 32768. A raw action holds rot
// [frame][joint] and, for each joint whose tra_flags bit is set (in joint
// order), tra [frame][k]; a keyframe action holds one translation and one
// rotation track per joint.
struct ActionData {
  std::string name;
  int frames = 1;
  bool stop = false;
  int sync = 0, incnt = 0, outcnt = 0, inmode = 0, outmode = 0;
  std::array<float, 3> offset{};  // added to root joints' translations
  float scale = 1.0f;             // multiplies stored translations
  bool keyframe = false;
  std::vector<std::vector<Key3>> rot;
  uint64_t tra_flags = 0;
  std::vector<std::vector<Key3>> tra;
  std::vector<KeyTrack> key_tra, key_rot;
  std::vector<std::vector<uint8_t>> tex_table;      // per frame, the same number of bytes
  std::vector<std::vector<MimeTriple>> mime_table;  // per frame, the same number of triples
};

// Entry 0 the joint set-up, entries 1 and up the actions.
Bytes build_motion_container(const std::vector<MotionJoint>& joints, const std::vector<ActionData>& actions);
Bytes build_action(const ActionData& a, int joints);

// A sub-model container; an empty member is written as an empty container,
// and without env the container has four entries.
struct SubModel {
  Bytes geometry, textures, morph, motion, env;
};
Bytes build_sub_model(const SubModel& s);
Bytes build_model(const std::vector<Bytes>& sub_models);

// Blob shadows of the sample figures: placed on the ground found up to
// -kShadowSearch - 1 below the model's origin (its feet), so a jump leaves
// the shadow on the floor; the cone reaches kShadowDepth into the ground.
constexpr int kGroundShadow = 2;
constexpr float kShadowSearch = -150.0f;
constexpr float kShadowDepth = 24.0f;

// The model data pack: entry n model n (empty when not given), entry
// SFX_CLIP_TABLE the clip and shadow rows of every number.
struct PackModel {
  Bytes model;
  SFXCLIPROW clip{-15.0f, 50.0f, 0, 0.0f, 0.0f, 0.0f};
};
Bytes build_model_pack(const std::map<int, PackModel>& models);

}  // namespace tools
