#include "tools/lib/sample_models.h"
#include "tools/lib/sample_vpa.h"

#include <algorithm>
#include <cmath>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/outline.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/hud_pictures.h"
#include "tools/lib/sample_hero.h"
#include "tools/lib/sample_species.h"

namespace tools {

namespace {

constexpr int kJointedTextureBlock = 0x3400;  // 32 x 32, 8-bit indexed
constexpr int kVariationBlock = 0x3440;       // variation n at kVariationBlock + 0x20 n
constexpr int kStaticTextureBlock = 0x34C0;   // 16 x 16, 32-bit, past the water movie's picture
static_assert(kVariationBlock == kSampleClutBlock + 0x20, "the variations follow the live CLUT page");
static_assert(kStaticTextureBlock + 4 <= kSampleModelGsLast);

constexpr int kWalkFrames = 40;
constexpr int kJumpFrames = 30;
constexpr double kTurn = 6.283185307179586;

int16_t key(double v) { return static_cast<int16_t>(std::lround(v)); }

TYPE_UV2 texel(int u, int v) { return TYPE_UV2{gspk::fx12_4(u), gspk::fx12_4(v)}; }

// TEX0: base, width (64 texels), format, log2 size, RGBA, modulate, CLUT, CLD 1.
uint64_t tex0(int tbp, int tbw, int psm, int tw, int th, int cbp) {
  return gspk::tex0(static_cast<u64>(tbp), static_cast<u64>(tbw), static_cast<u64>(psm), static_cast<u64>(tw),
                    static_cast<u64>(th), 1, 0, static_cast<u64>(cbp), 0, 0, 0, 1);
}

constexpr TYPE_VERT kFacing{0, 0, -4096};

// A 4.12 normal leaning by (x, y) from facing the camera.
TYPE_VERT lean(double x, double y) {
  const double z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
  return {key(4096.0 * x), key(4096.0 * y), key(4096.0 * z)};
}

// The strip between two rows of a grid of `cols` vertices, zigzagging from
// the left; vertex, normal and texture coordinate share their index.
Strip grid_strip(int row, int cols) {
  Strip s;
  for (int c = 0; c < cols; ++c) {
    for (const int r : {row, row + 1}) {
      const auto i = static_cast<uint16_t>(r * cols + c);
      s.push_back({i, i, i});
    }
  }
  return s;
}

// Model space, stored units (the geometry scale is 0.25): y grows downward,
// the hips at -80, the chest at -160, the head at -220, the arm at (48, -180).
GeomPart hips_part() {
  GeomPart p;
  p.type = SFX_PARTS_FIX;
  p.tex0 = sample_jointed_tex0();
  p.verts = {{-32, -96, 0}, {32, -96, 0}, {-32, -64, 0}, {32, -64, 0}};
  p.norms = {lean(-0.3, -0.3), lean(0.3, -0.3), lean(-0.3, 0.2), lean(0.3, 0.2)};
  p.uvs = {texel(0, 0), texel(32, 0), texel(0, 32), texel(32, 32)};
  p.strips = {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}};
  return p;
}

// The body from the hips to the shoulders: four rows of five vertices over
// two four-joint blocks, rounded like a cylinder (its normals turn from -60 to
// 60 degrees across a row).
GeomPart body_part() {
  constexpr int kCols = 5;
  const int16_t ys[4] = {-88, -128, -168, -200};
  const int16_t half[4] = {28, 26, 30, 24};
  // Weights of each row on the hips, chest, head and arm.
  const std::array<uint8_t, 4> row_weights[4] = {{255, 0, 0, 0}, {128, 127, 0, 0}, {20, 200, 10, 25}, {0, 170, 40, 45}};
  GeomPart p;
  p.type = SFX_PARTS_SKIN;
  p.tex0 = sample_jointed_tex0();
  JointBlock lower, upper;
  lower.joints = {0, 1, 2, 3};
  upper.joints = {1, 3, 2, 0};  // the same joints in another order
  for (int r = 0; r < 4; ++r) {
    JointBlock& b = r < 2 ? lower : upper;
    const auto& w = row_weights[r];
    for (int c = 0; c < kCols; ++c) {
      const double t = (c - 2) * 0.5235987755982988;  // 30 degrees a column
      b.verts.push_back(
          {static_cast<int16_t>(half[r] * (c - 2) / 2), ys[r], static_cast<int16_t>(8 * std::abs(c - 2))});
      b.norms.push_back(lean(std::sin(t), r == 3 ? -0.2 : 0.0));
      b.weights.push_back(r < 2 ? w : std::array<uint8_t, 4>{w[1], w[3], w[2], w[0]});
      p.uvs.push_back(texel(c * 8, (3 - r) * 10));
    }
  }
  p.blocks = {lower, upper};
  p.strips = {grid_strip(0, kCols), grid_strip(1, kCols), grid_strip(2, kCols)};
  return p;
}

// A short piece along the arm, on the arm and the chest.
GeomPart arm_part() {
  GeomPart p;
  p.type = SFX_PARTS_SKIN;
  p.tex0 = sample_jointed_tex0();
  JointBlock b;
  b.joints = {3, 1, -1, -1};
  b.verts = {{30, -192, 0}, {78, -188, 0}, {30, -172, 0}, {78, -176, 0}};
  b.norms = {lean(0.2, -0.3), lean(0.5, -0.3), lean(0.2, 0.2), lean(0.5, 0.2)};
  b.weights = {{200, 55, 0, 0}, {255, 0, 0, 0}, {200, 55, 0, 0}, {255, 0, 0, 0}};
  p.blocks = {b};
  p.uvs = {texel(0, 0), texel(32, 0), texel(0, 8), texel(32, 8)};
  p.strips = {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}};
  return p;
}

// The face: a 3 x 3 grid on the head; target 1 opens its mouth.
JointBlock face_block(bool open) {
  JointBlock b;
  b.joints = {2, 1, -1, -1};
  const int16_t ys[3] = {static_cast<int16_t>(open ? -192 : -204), -226, -250};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const bool mouth = open && r == 1 && c == 1;
      b.verts.push_back({static_cast<int16_t>(20 * (c - 1)), static_cast<int16_t>(mouth ? -218 : ys[r]),
                         static_cast<int16_t>(mouth ? -6 : 4 * std::abs(c - 1))});
      b.norms.push_back(lean(0.35 * (c - 1), 0.3 * (1 - r)));
      b.weights.push_back(r == 0 ? std::array<uint8_t, 4>{220, 35, 0, 0} : std::array<uint8_t, 4>{255, 0, 0, 0});
    }
  }
  return b;
}

GeomPart face_part() {
  GeomPart p;
  p.type = SFX_PARTS_SKIN;
  p.tex0 = sample_jointed_tex0();
  p.blocks = {face_block(false)};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) p.uvs.push_back(texel(16 * c, 16 * (2 - r)));
  }
  p.strips = {grid_strip(0, 3), grid_strip(1, 3)};
  return p;
}

GeomPart hat_part() {
  GeomPart p;
  p.type = SFX_PARTS_FIX;
  p.tex0 = sample_jointed_tex0();
  p.verts = {{-16, -252, 0}, {16, -252, 0}, {0, -284, 0}};
  p.norms = {kFacing};
  p.uvs = {texel(0, 32), texel(32, 32), texel(16, 0)};
  p.strips = {{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}}};
  return p;
}

GmsImage jointed_texture() {
  GmsImage im;
  im.dbp = kJointedTextureBlock;
  im.dbw = 2;
  im.psm = SCE_GS_PSMT8;
  im.w = im.h = 32;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) im.pixels.push_back(static_cast<uint8_t>(((x / 8) ^ (y / 8)) & 3));
  }
  return im;
}

GmsImage static_texture() {
  return ct32_16x16(kStaticTextureBlock, [](int x, int y) { return ((x ^ y) & 8) ? 0x80d0a040u : 0x80403020u; });
}

}  // namespace

std::vector<MorphTarget> sample_face_targets() {
  MorphTarget shut, open;
  shut.parts = {{kSampleFacePart, {face_block(false)}}};
  open.parts = {{kSampleFacePart, {face_block(true)}}};
  shut.scale = open.scale = 0.25f;
  return {shut, open};
}

std::vector<GmsImage> sample_sphere_map() {
  GmsImage im;
  im.dbp = kSampleSphereMapBlock;
  im.dbw = 2;
  im.psm = SCE_GS_PSMT8;
  im.w = im.h = 64;
  // A soft highlight up and to the left of the sphere's middle.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double d = std::hypot(x - 24.0, y - 22.0);
      im.pixels.push_back(static_cast<uint8_t>(std::lround(std::max(0.0, 255.0 - 14.0 * d))));
    }
  }
  std::array<uint32_t, 256> grey{};
  for (uint32_t i = 0; i < 256; ++i) grey[i] = 0x80000000u | (i * 5 / 8) * 0x010101u;
  return {im, clut_image(kSampleSphereClutBlock, grey)};
}

uint64_t sample_jointed_tex0() { return tex0(kJointedTextureBlock, 2, SCE_GS_PSMT8, 5, 5, kSampleClutBlock); }

std::array<uint32_t, 256> sample_clut_variation(int n) {
  std::array<uint32_t, 256> c{};
  for (int i = 0; i < 256; ++i) {
    const uint32_t level = static_cast<uint32_t>(0x30 + 0x30 * (i & 3));
    const uint32_t rgb = n == 0 ? (level | (level / 2) << 8 | 0x10u << 16) : (0x10u | (level / 2) << 8 | level << 16);
    c[static_cast<size_t>(i)] = 0x80000000u | rgb;
  }
  return c;
}

std::vector<MotionJoint> sample_model_joints() {
  return {
      {-1, {0.0f, -20.0f, 0.0f}, {0.0f, -20.0f, 0.0f}},  // hips
      {0, {0.0f, -20.0f, 0.0f}, {0.0f, -40.0f, 0.0f}},   // chest
      {1, {0.0f, -15.0f, 0.0f}, {0.0f, -55.0f, 0.0f}},   // head
      {1, {12.0f, -5.0f, 0.0f}, {12.0f, -45.0f, 0.0f}},  // arm
  };
}

ActionData sample_walk() {
  ActionData a;
  a.name = "walk";
  a.frames = kWalkFrames;
  a.stop = false;
  a.incnt = 8;
  a.inmode = 1;
  a.offset = {0.0f, -20.0f, 0.0f};
  a.scale = 0.5f;
  a.tra_flags = 1;  // the hips bob
  const int joints = static_cast<int>(sample_model_joints().size());
  for (int f = 0; f < kWalkFrames; ++f) {
    const double s = std::sin(kTurn * f / kWalkFrames), c = std::cos(kTurn * f / kWalkFrames);
    std::vector<Key3> frame;
    for (int j = 0; j < joints; ++j)
      frame.push_back({key(2048.0 * s * (j + 1) / 4), key(1024.0 * c), key(j == 3 ? 4096.0 * s : 0.0)});
    a.rot.push_back(frame);
    a.tra.push_back({{0, key(8.0 * std::sin(2.0 * kTurn * f / kWalkFrames)), 0}});
    // The mouth opens and closes twice a cycle.
    const double open = 0.5 - 0.5 * std::cos(2.0 * kTurn * f / kWalkFrames);
    a.mime_table.push_back({{kSampleMouthShut, kSampleMouthOpen, static_cast<uint8_t>(std::lround(255.0 * open))}});
  }
  return a;
}

ActionData sample_jump() {
  ActionData a;
  a.name = "jump";
  a.frames = kJumpFrames;
  a.stop = true;
  a.incnt = -1;  // a quarter of the action
  a.inmode = 1;
  a.keyframe = true;
  a.scale = 0.5f;
  const std::vector<int16_t> keys = {0, 10, 20, 29};
  a.key_tra = {
      {{0, 10, 20}, {{0, -40, 0}, {0, -24, 0}, {0, -56, 0}}},
      {{0}, {{0, -40, 0}}},
      {{0}, {{0, -30, 0}}},
      {{0}, {{24, -10, 0}}},
  };
  a.key_rot = {
      {keys, {{0, 0, 0}, {3072, 0, 0}, {-2048, 0, 0}, {0, 0, 0}}},
      {keys, {{0, 0, 0}, {-4096, 0, 0}, {1024, 0, 0}, {0, 0, 0}}},
      {keys, {{0, 0, 0}, {2048, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {keys, {{0, 0, 0}, {0, 0, 8192}, {0, 0, -12288}, {0, 0, 0}}},
  };
  return a;
}

Bytes sample_jointed_model() {
  TextureSet tex;
  tex.images = {jointed_texture(), clut_image(kSampleClutBlock, sample_clut_variation(0))};
  tex.cluts = {clut_image(kVariationBlock, sample_clut_variation(0)),
               clut_image(kVariationBlock + 0x20, sample_clut_variation(1))};
  SubModel body;
  body.geometry = build_geometry({0.25f, {hips_part(), body_part(), arm_part(), face_part()}});
  body.textures = build_texture_container(tex);
  body.motion = build_motion_container(sample_model_joints(), {sample_walk(), sample_jump()});
  body.morph = build_morph_container(sample_face_targets());
  // Drawn last to first: the face alone without outline, the arm collected
  // with the body under one outline, the hips outlined on their own.
  body.env = build_sfxenv("sample", {OUTLINE_MODE_NORMAL, OUTLINE_MODE_CLOSE, OUTLINE_MODE_COLLECT, OUTLINE_MODE_OFF},
                          {0, 1, 0, 0});
  SubModel hat;
  hat.geometry = build_geometry({0.25f, {hat_part()}});
  return build_model({build_sub_model(body), build_sub_model(hat)});
}

Bytes sample_static_model() {
  GeomPart quad;
  quad.type = SFX_PARTS_FIX;
  quad.tex0 = tex0(kStaticTextureBlock, 1, SCE_GS_PSMCT32, 4, 4, 0);
  quad.verts = {{-64, -64, 0}, {64, -64, 0}, {-64, 64, 0}, {64, 64, 0}};
  quad.norms = {kFacing};
  quad.uvs = {texel(0, 0), texel(16, 0), texel(0, 16), texel(16, 16)};
  quad.strips = {{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}}};
  TextureSet tex;
  tex.images = {static_texture()};
  SubModel s;
  s.geometry = build_geometry({0.25f, {quad}});
  s.textures = build_texture_container(tex);
  return build_model({build_sub_model(s)});
}

void add_sample_models(std::map<int, PackModel>& models) {
  models[kSampleJointedModel] = {sample_jointed_model(), {-30.0f, 60.0f, 1, 20.0f, 0.0f, 200.0f}};
  models[kSampleStaticModel] = {sample_static_model(), {-10.0f, 40.0f, 0, 0.0f, 0.0f, 0.0f}};
  models[kSampleVxModel] = {sample_vx_model(), {-10.0f, 40.0f, 0, 0.0f, 0.0f, 0.0f}};
  add_hero_models(models);
  add_hud_models(models);
  add_species_models(models);
}

Bytes sample_model_pack() {
  std::map<int, PackModel> models;
  add_sample_models(models);
  return build_model_pack(models);
}

}  // namespace tools
