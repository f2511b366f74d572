/*
 * Carries out six VU1 programs that turn passes of map quads into GIF packets. A kernel switches
 * on its entry offset: a set-up entry latches data memory into vf registers and leaves the program
 * at VU1M_ENTRY_PASS, where a later MSCNT draws a pass from what was latched. Set-up therefore has
 * to run before the first pass, except in the plain programs, which latch again at each pass. The
 * background and lit passes share textured_strips and differ in the colour and depth functions
 * they hand it; hit_pass builds its own untextured packet.
 */
#include "render/vu/vu1m_bg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "render/vu/mapkernel.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1kernel.h"
#include "render/vu/vu1m_iv.h"

// The image buffers hold zeros until images_written is initialised at the end of the file, so
// another static initialiser must not copy from them.
alignas(16) u_long128 ts_vu1m_bg[vu::micro_image_bytes(TS_VU1M_BG_SIZE) / 16];
alignas(16) u_long128 ts_vu1m_avi[vu::micro_image_bytes(TS_VU1M_AVI_SIZE) / 16];
alignas(16) u_long128 ts_vu1m_av1[vu::micro_image_bytes(TS_VU1M_AV1_SIZE) / 16];
alignas(16) u_long128 ts_vu1m_av2[vu::micro_image_bytes(TS_VU1M_AV2_SIZE) / 16];
alignas(16) u_long128 ts_vu1m_av1o[vu::micro_image_bytes(TS_VU1M_AV1O_SIZE) / 16];
alignas(16) u_long128 p_vu1o_iv[vu::micro_image_bytes(P_VU1O_IV_SIZE) / 16];

namespace {

using namespace vu1map;
using vu1k::latch;
using vu1k::no_entry;

// Registers the set-up entries latch.
enum { R_MAT = 1, R_SCROLL = 6, R_FIXED = 7, R_CLIP = 8, R_TAG = 9, R_LIGHT = 10, R_NLIGHT = 20 };
// Size of a TSAVLBLK in quadwords. Two blocks from R_LIGHT fill vf10 to vf19, right up to R_NLIGHT
// at vf20; a third would overwrite the light count.
constexpr int kLightQw = 5;
// Quads per kicked chunk: a chunk of the textured strip with its TEX0 pair
// (3 + 12 k quadwords) fills at most one half.
constexpr int kChunkQuads = (VU1M_BUF_HALF - 3) / 12;

// Latches what textured_strips reads besides the matrix: scroll, the constant used as Q, and the
// clip values.
void latch_attributes(vu::Vu& vu) {
  latch(vu, R_SCROLL, VU1M_SCROLL);
  latch(vu, R_FIXED, VU1M_FIXEDNUM);
  latch(vu, R_CLIP, VU1M_CLIPNUM);
}

void stop_at_pass(vu::Vu& vu, uint32_t entry) { vu1k::stop_at(vu, entry, VU1M_ENTRY_PASS); }

// Views vf1 to vf4 in place, a matrix column in each; it is no copy, so a new latch shows through
// at once.
const float (*matrix(const vu::Vu& vu))[4] { return reinterpret_cast<const float(*)[4]>(vu.vf[R_MAT]); }

// The textured strips of one pass with per-vertex colour col(quad, vertex,
// rgba out) and depth depth(screen point); the GIF tag's low half from tag_lo
// with NLOOP and EOP set, registers ST, RGBAQ, XYZF2.
template <class Colour, class Depth>
void textured_strips(vu::Vu& vu, const Pass& p, u64 tag_lo, Colour col, Depth depth) {
  const float* clip = vu.vf[R_CLIP];
  std::vector<u32> out;
  push_texture(vu, out, p.tex);
  const u32 n = p.head.nquad;
  for (u32 first = 0; first < n; first += kChunkQuads) {
    const u32 k = std::min<u32>(n - first, kChunkQuads);
    // NLOOP and EOP replace the template's low 16 bits, while its PRIM and NREG stay: three quads
    // give 0x800C. In the high half the lowest digit comes first, so 0x412 is ST, RGBAQ, XYZF2.
    const u64 lo = (tag_lo & ~u64{0xffff}) | (u64{4} * k) | u64{1} << 15;
    push_u64(out, lo, 0x412);
    for (u32 i = first; i < first + k; ++i) {
      const VPMBLKQUAD& q = p.quads[i];
      Screen s[4];
      // The whole quad is projected before the first vertex is written, since quad_adc works out
      // the four ADC words from all four points.
      for (int v = 0; v < 4; ++v) s[v] = project(matrix(vu), q.v[v].x, q.v[v].y, q.v[v].z, clip[0], clip[3]);
      u32 adc[4];
      quad_adc(s, adc);
      for (int v = 0; v < 4; ++v) {
        const u32 st[4] = {bits(q.v[v].s + vu.vf[R_SCROLL][0]), bits(q.v[v].t + vu.vf[R_SCROLL][1]),
                           bits(vu.vf[R_FIXED][2]), 0};
        push_qw(out, st);
        u32 rgba[4];
        col(q, v, rgba);
        push_qw(out, rgba);
        u32 x[4];
        xyzf(x, s[v], depth(s[v]), 0);
        // Added after xyzf has filled the word, so that fog and ADC share it.
        x[3] |= adc[v];
        push_qw(out, x);
      }
    }
    // One kick per chunk. The texture went out ahead of the first chunk only; the later ones draw
    // with the GS registers it set.
    kick(vu, out);
    out.clear();
  }
}

// ---- ts_vu1m_bg

void bg_pass(vu::Vu& vu) {
  const Pass p = read_pass(vu);
  if (p.head.nquad == 0) return;
  u64 tag[2];
  std::memcpy(tag, vu.vf[R_TAG], 16);
  // Each vertex gets the quad's four colour words unchanged, and depth 1 replaces its projected z.
  textured_strips(
      vu, p, tag[0], [](const VPMBLKQUAD& q, int, u32 rgba[4]) { std::memcpy(rgba, q.rgba, 16); },
      [](const Screen&) { return 1.0f; });
}

// Attributes and matrix have separate entries, so a further layer can change its matrix alone.
// Both must have run before the first pass.
void vu1m_bg(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1BG_ENTRY_ATTR:
      latch_attributes(vu);
      latch(vu, R_TAG, VU1M_GIFTAG);
      return stop_at_pass(vu, entry);
    case VU1BG_ENTRY_LAYER:
      latch(vu, R_MAT, VU1BG_LAYER_MATRIX, 4);
      return stop_at_pass(vu, entry);
    case VU1M_ENTRY_PASS:
      return bg_pass(vu);
    default:
      no_entry(vu, entry);
  }
}

// ---- ts_vu1m_av1, ts_vu1m_av2

// The lit programs' own state beside the registers: the number of lights.
template <int Lights>
void av_setup(vu::Vu& vu) {
  latch(vu, R_MAT, VU1M_WSM, 4);
  latch_attributes(vu);
  latch(vu, R_TAG, VU1AV_TEMPLATE);
  latch(vu, R_LIGHT, VU1AV_LIGHT0, kLightQw * Lights);
  // Kept in a register because av_pass is one function for both light counts and reads the number
  // back from here.
  vu.vf[R_NLIGHT][0] = static_cast<float>(Lights);
}

// Factor of one channel c of one light block at distance d.
float light_factor(const float* blk, int c, float d) {
  // The bounds are sorted because either colour may be the larger and clamp needs low before high.
  // With a = 1, b = -0.01, near 0.9 and far 0.2, the factor is 0.9 at distance 0, 0.5 at 50 and
  // 0.2 at 200.
  const float near = blk[8 + c], far = blk[12 + c];
  const float f = blk[c] + blk[4 + c] * d;
  return std::clamp(f, std::min(near, far), std::max(near, far));
}

void av_pass(vu::Vu& vu) {
  const Pass p = read_pass(vu);
  if (p.head.nquad == 0) return;
  const int lights = static_cast<int>(vu.vf[R_NLIGHT][0]);
  u64 tag[2];
  std::memcpy(tag, vu.vf[R_TAG], 16);
  const auto colour = [&vu, lights](const VPMBLKQUAD& q, int v, u32 rgba[4]) {
    // The cap comes from the first light's block even when two lights are summed.
    const float cap = vu.vf[R_LIGHT + 2][3];
    float f[3] = {0, 0, 0};
    for (int l = 0; l < lights; ++l) {
      const float* blk = vu.vf[R_LIGHT + kLightQw * l];
      const float* pos = blk + 16;
      const float dx = q.v[v].x - pos[0], dy = q.v[v].y - pos[1], dz = q.v[v].z - pos[2];
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      for (int c = 0; c < 3; ++c) f[c] += light_factor(blk, c, d);
    }
    for (int c = 0; c < 3; ++c) {
      const float x = static_cast<float>(q.rgba[c]) * f[c];
      // Factors 0.5 and 0.75 on a channel of 128 give 160, which a cap of 128 cuts back to 128. A
      // cap that is not above zero counts as 0, which keeps the clamp's bounds in order and makes
      // the channel black.
      rgba[c] = static_cast<u32>(std::clamp(x, 0.0f, cap > 0.0f ? cap : 0.0f));
    }
    // Alpha passes through unlit and uncapped.
    rgba[3] = q.rgba[3];
  };
  textured_strips(vu, p, tag[0], colour, [](const Screen& s) { return s.z; });
}

template <int Lights>
void vu1m_av(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1AV_ENTRY:
      av_setup<Lights>(vu);
      return stop_at_pass(vu, entry);
    case VU1M_ENTRY_PASS:
      return av_pass(vu);
    default:
      no_entry(vu, entry);
  }
}

// ---- ts_vu1m_avi, ts_vu1m_av1o

void vu1m_plain(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1AV_ENTRY:
      // Nothing is latched here: vu1m_iv_plain_pass loads matrix, fog and attributes itself, so
      // they must still be in data memory when the pass runs.
      return stop_at_pass(vu, entry);
    case VU1M_ENTRY_PASS:
      return vu1m_iv_plain_pass(vu);
    default:
      no_entry(vu, entry);
  }
}

// ---- p_vu1o_iv

void hit_pass(vu::Vu& vu) {
  const Pass p = read_pass(vu);
  if (p.head.nquad == 0) return;
  const float* clip = vu.vf[R_CLIP];
  std::vector<u32> out;
  // PRE, PRIM 0x0C (Gouraud strip), PACKED, NREG 2: RGBAQ, XYZF2.
  const u64 lo = u64{4} * p.head.nquad | u64{1} << 15 | u64{1} << 46 | u64{0x0C} << 47 | u64{2} << 60;
  // One tag covers the whole pass, with no chunks: ten quads make 1 + 8 x 10 = 81 quadwords.
  push_u64(out, lo, 0x41);
  for (const VPMBLKQUAD& q : p.quads) {
    Screen s[4];
    for (int v = 0; v < 4; ++v) s[v] = project(matrix(vu), q.v[v].x, q.v[v].y, q.v[v].z, clip[0], clip[3]);
    u32 adc[4];
    quad_adc(s, adc);
    for (int v = 0; v < 4; ++v) {
      push_qw(out, q.rgba);
      u32 x[4];
      xyzf(x, s[v], s[v].z, 0);
      x[3] |= adc[v];
      push_qw(out, x);
    }
  }
  kick(vu, out);
}

void vu1o_iv(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1O_ENTRY:
      // Scroll and the texture constants are left out, as hit_pass writes no ST.
      latch(vu, R_MAT, VU1M_WSM, 4);
      latch(vu, R_CLIP, VU1M_CLIPNUM);
      return stop_at_pass(vu, entry);
    case VU1M_ENTRY_PASS:
      return hit_pass(vu);
    default:
      no_entry(vu, entry);
  }
}

// The kernels registered and their stored images written once at start-up.
[[maybe_unused]] const bool images_written = vu1k::install({
    {ts_vu1m_bg, "ts_vu1m_bg", TS_VU1M_BG_SIZE, vu1m_bg},
    {ts_vu1m_avi, "ts_vu1m_avi", TS_VU1M_AVI_SIZE, vu1m_plain},
    {ts_vu1m_av1, "ts_vu1m_av1", TS_VU1M_AV1_SIZE, vu1m_av<1>},
    {ts_vu1m_av2, "ts_vu1m_av2", TS_VU1M_AV2_SIZE, vu1m_av<2>},
    {ts_vu1m_av1o, "ts_vu1m_av1o", TS_VU1M_AV1O_SIZE, vu1m_plain},
    {p_vu1o_iv, "p_vu1o_iv", P_VU1O_IV_SIZE, vu1o_iv},
});

}  // namespace
