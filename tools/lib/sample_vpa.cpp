/*
 * Builds area 0's animation set and box model, their flat textures, and a small skinned model,
 * handing the geometry to the writers to be packed. Geometry and image are built by separate calls
 * and meet only through the shared block constants, so a pack needs its matching GMS uploaded to
 * be drawn as intended. Areas without data get empty Bytes.
 */
#include "tools/lib/sample_vpa.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "tools/lib/fhm.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/sample_yard3.h"

namespace tools {

namespace {

// All four channels, alpha included, get the same value, so the visible hues come from the vertex
// colours. At 8 x 8 x 4 = 256 bytes the image fills exactly one GS block; a larger one would run
// into the next texture's block.
GmsImage white(int block, uint8_t grey) {
  GmsImage g;
  g.dbp = block;
  g.dbw = 1;
  g.psm = SCE_GS_PSMCT32;
  g.w = g.h = 8;
  g.pixels.assign(8 * 8 * 4, grey);
  return g;
}

uint64_t tex0(int block) { return ct32_tex0(block, 3); }

// A flat rectangle facing -z, centred on the origin.
PieceQuad rect(float hw, float hh, uint32_t rgba, float z = 0) {
  PieceQuad q;
  q.v = {MapVertex{-hw, -hh, z, 0, 0}, MapVertex{hw, -hh, z, 1, 0}, MapVertex{-hw, hh, z, 0, 1},
         MapVertex{hw, hh, z, 1, 1}};
  q.n = {0, 0, -1};
  q.rgba = rgba;
  return q;
}

// Compares distance in x and z only, so height plays no part. The strict comparison keeps the
// lowest index on a tie, and an empty list gives 0. The result is an index into area 0's block
// centres, so it depends on their order.
uint32_t nearest_block(const sample::Vec3& p) {
  const auto c = sample_map_block_centres(0);
  uint32_t best = 0;
  double d = std::numeric_limits<double>::max();
  for (size_t i = 0; i < c.size(); ++i) {
    const double dx = c[i][0] - p[0], dz = c[i][2] - p[2];
    if (dx * dx + dz * dz < d) {
      d = dx * dx + dz * dz;
      best = static_cast<uint32_t>(i);
    }
  }
  return best;
}

std::array<float, 3> at(const sample::Vec3& p) {
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

}  // namespace

const char* const kSampleSignProgram = "PAT 1; TIME 10; PAT 0; TIME 10; JMP -8";
// Counting one unit per opcode and per operand, the code before JMP is 34 units long, so -32 lands
// just after PAT 2, while the sign's -8 covers its whole loop. Adding or removing an instruction
// means changing the jump too.
const char* const kSampleSpinProgram =
    "PAT 2; VCL 2.0 -1.0 0; SCLSX -0.1; TIME 10; SCLSX 0.1; TIME 10; SCL 1 1 1; VCL -2.0 1.0 0; SCLSX -0.1; TIME 10; "
    "SCLSX 0.1; TIME 10; SCL 1 1 1; JMP -32";

uint32_t sample_sign_block() { return nearest_block(sample::kA0SignPos); }
uint32_t sample_spin_block() { return nearest_block(sample::kA0SpinPos); }

Bytes sample_vpa_set(int area) {
  if (area != 0) return {};
  // The waits are written inside the program strings, where the compiler can't compare them with
  // the world's constants; changing either constant stops the build here until the strings are
  // updated.
  static_assert(sample::kA0SignFrames == 10 && sample::kA0SpinFrames == 10, "the programs wait 10 frames");
  std::vector<Piece> patterns(3);
  for (Piece& p : patterns) p.tex0 = tex0(kVpaTexBlock);
  // The two sign patterns differ only in the panel's colour, red then green, which is what the PAT
  // switch shows. The grey backing is 6 larger on each side and sits at z 2, behind the panel that
  // faces -z, so the two don't share a plane.
  patterns[kSignPattern0].quads = {rect(40, 30, 0x80202080u), rect(46, 36, 0x80404040u, 2)};
  patterns[kSignPattern1].quads = {rect(40, 30, 0x80208020u), rect(46, 36, 0x80404040u, 2)};
  patterns[kSpinPattern].quads = {rect(30, 30, 0x80206080u)};
  VpaAnimation sign, spin;
  sign.program = vpa_assemble(kSampleSignProgram);
  sign.places = {{sample_sign_block(), {at(sample::kA0SignPos)}, false}};
  spin.program = vpa_assemble(kSampleSpinProgram);
  spin.places = {{sample_spin_block(), {at(sample::kA0SpinPos)}, true}};
  return build_vpa_set(patterns, {sign, spin});
}

std::vector<PieceQuad> vpo_box_quads(const std::array<float, 3>& c, const std::array<float, 3>& h, uint32_t top,
                                     uint32_t side) {
  // Six faces: front (-z), back, left, right, top (-y), bottom.
  struct Face {
    std::array<float, 3> n, u, v;
  };
  const Face faces[] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
  std::vector<PieceQuad> out;
  for (const Face& f : faces) {
    PieceQuad q;
    for (int k = 0; k < 4; ++k) {
      const float su = (k & 1) ? 1.0f : -1.0f, sv = (k & 2) ? 1.0f : -1.0f;
      float p[3];
      // Each axis is set by exactly one of n, u and v, so every corner lands at plus or minus h
      // from c. For the front face with h 30 about the origin, k = 0 gives (-30, -30, -30) and k =
      // 3 gives (30, 30, -30).
      for (int i = 0; i < 3; ++i) p[i] = c[i] + h[i] * (f.n[i] + su * f.u[i] + sv * f.v[i]);
      q.v[static_cast<size_t>(k)] = MapVertex{p[0], p[1], p[2], (k & 1) ? 1.0f : 0.0f, (k & 2) ? 1.0f : 0.0f};
    }
    q.n = f.n;
    q.rgba = f.n[1] < 0 ? top : side;
    out.push_back(q);
  }
  return out;
}

std::vector<Piece> sample_vpo_box() {
  Piece p;
  p.tex0 = tex0(kVpoTexBlock);
  p.quads = vpo_box_quads({0, 0, 0}, {30, 30, 30}, 0x80a0a0a0u, 0x80a0a0a0u);
  return {p};
}

Bytes sample_vpo_pack(int area) {
  if (area == 3) return sample_yard3_vpo_pack();
  if (area != 0) return {};
  FhmWriter w;
  w.add(build_vpo_model(sample_vpo_box()));
  return w.build();
}

Bytes sample_vpa_gms(int area) { return area == 0 ? build_gms({white(kVpaTexBlock, 0xff)}) : Bytes{}; }
// The areas here have to match those for which sample_vpo_pack returns a pack.
Bytes sample_vpo_gms(int area) { return area == 0 || area == 3 ? build_gms({white(kVpoTexBlock, 0xc0)}) : Bytes{}; }

std::vector<VxPart> sample_vx_parts() {
  // A bar of two segments along y: the lower on joint 0, the upper on joint
  // 1, as one strip; front faces toward -z.
  VxPart p;
  p.tex0 = tex0(kVxTexBlock);
  const float w = 10, seg = 30;
  for (int row = 0; row <= 2; ++row) {
    for (int side = 0; side < 2; ++side) {
      VxVertex v{};
      v.x = side ? w : -w;
      // Rows 0 and 1 are at y 0 and -30; row 2 gives -60 + 30 = -30, because its vertices are held
      // relative to joint 1, one segment further along the bar.
      v.y = -seg * static_cast<float>(row) + (row == 2 ? seg : 0.0f);
      v.z = 0;
      v.nz = -1;
      v.s = static_cast<float>(side);
      v.t = static_cast<float>(row) / 2.0f;
      v.joint = row == 2 ? 1 : 0;
      v.rgba = row == 0 ? 0x80404080u : 0x80408040u;
      p.strip.push_back(v);
    }
  }
  return {p};
}

Bytes sample_vx_model() {
  GmsImage g = white(kVxTexBlock, 0xe0);
  return build_svx_model(build_vx(sample_vx_parts(), 1.0f), build_vx_texture(g), {});
}

}  // namespace tools
