/*
 * Draws object pieces and character parts as GS packets, in four programs that share the maths and
 * register numbers below. An entry latches matrices and constants from data memory into registers
 * and stops at the piece or part entry, which depends on what was latched. The two animation
 * programs and ts_vu1_vpo read a piece with read_piece and hand it to piece_strips, along with
 * callables for position and colour. The character program has its own path in vu1c_part, where a
 * vertex names the joint whose matrices it uses.
 */
#include "render/vu/vu1obj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "render/vu/mapkernel.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vpopiece.h"
#include "render/vu/vu1kernel.h"
#include "render/vu/vxpart.h"

alignas(16) u_long128 ts_vu1_vpa[vu::micro_image_bytes(TS_VU1_VPA_SIZE) / 16];
alignas(16) u_long128 ts_vu1_vpa_v[vu::micro_image_bytes(TS_VU1_VPA_V_SIZE) / 16];
alignas(16) u_long128 ts_vu1_vpo[vu::micro_image_bytes(TS_VU1_VPO_SIZE) / 16];
alignas(16) u_long128 ts_vu1c_mp[vu::micro_image_bytes(TS_VU1C_MP_SIZE) / 16];

namespace {

using namespace vu1map;
using vu1k::latch;
using vu1k::no_entry;
using vu1k::stop_at;

// Registers the set-up entries latch.
enum {
  R_MAT = 1,     // 1-4 local- or world-to-screen matrix
  R_ROT = 5,     // 5-8 the animation part's rotation
  R_FIXED = 9,   // 940
  R_CLIP = 10,   // 941
  R_TAG = 11,    // 942
  R_FOG = 12,    // fog a, b
  R_LCOL = 13,   // 13-16 light colour matrix
  R_NL = 17,     // 17-20 normal-light matrix
  R_VCOL = 21,   // 943
  R_SCALE = 22,  // 944
  R_CONST = 23,  // the character program's 942
};

const float (*regs(const vu::Vu& vu, int r))[4] { return reinterpret_cast<const float(*)[4]>(vu.vf[r]); }

// m (columns) times (x, y, z, w).
void mul(const float m[4][4], const float v[4], float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2] + m[3][i] * v[3];
}

// The colour factor of normal n under the normal-light matrix nl and the
// light colour matrix lc.
void light(const float nl[4][4], const float lc[4][4], const float n[3], float col[3]) {
  // w = 0 keeps the matrix's fourth column, its translation, out of the normal.
  const float v[4] = {n[0], n[1], n[2], 0.0f};
  float i[4];
  mul(nl, v, i);
  // Lights facing away count as 0. The 1 in i[3] then adds the fourth column of lc in full, so an
  // intensity of 0.5 with light colour 1.0 and a fourth column of 0.2 gives 0.7.
  for (int k = 0; k < 3; ++k) i[k] = std::max(0.0f, i[k]);
  i[3] = 1.0f;
  float c[4];
  mul(lc, i, c);
  for (int k = 0; k < 3; ++k) col[k] = c[k];
}

// NaN and infinity become 0 before the clamp, which would pass a NaN on to a cast that is
// undefined for it.
u32 cap(float x, float hi) { return static_cast<u32>(std::clamp(std::isfinite(x) ? x : 0.0f, 0.0f, hi)); }

// A piece at TOP read out of data memory; empty when it draws nothing.
struct Piece {
  VPOPCHEAD head{};
  u64 tag[2]{};
  VPMBLKTEX tex{};
  std::vector<VPOPCQUAD> quads;
};

Piece read_piece(const vu::Vu& vu) {
  Piece p;
  std::memcpy(&p.head, vu.qword(vu.top), 16);
  std::memcpy(p.tag, vu.qword(vu.top + 1), 16);
  std::memcpy(&p.tex, vu.qword(vu.top + 2), 16);
  // A count of 0 or beyond the limit leaves quads empty, which makes piece_strips return without a
  // kick. The limit also bounds the copies below.
  if (p.head.nquad == 0 || p.head.nquad > static_cast<u32>(VPOPC_MAX_QUADS)) return p;
  p.quads.resize(p.head.nquad);
  for (u32 i = 0; i < p.head.nquad; ++i)
    std::memcpy(&p.quads[i], vu.qword(vu.top + VPOPC_HEAD_QWC + VPOPC_QUAD_QWC * i), sizeof(VPOPCQUAD));
  return p;
}

// The piece's strips: place(quad, vertex, xyz out) gives a vertex's
// position before the matrix of R_MAT, colour(quad, rgba out) a quad's
// RGBAQ, fog whether the vertices are fogged.
template <class Place, class Colour>
void piece_strips(vu::Vu& vu, const Piece& p, u64 tag_lo, u64 tag_hi, bool fog, Place place, Colour colour) {
  const u32 n = static_cast<u32>(p.quads.size());
  if (n == 0) return;
  const float* clip = vu.vf[R_CLIP];
  std::vector<u32> out;
  push_texture(vu, out, p.tex);
  // A quad is one loop: PRIM, RGBAQ and four pairs of ST and XYZF2, ten quadwords that the tag's
  // register list has to match. NLOOP is therefore n, and bit 15 sets EOP.
  push_u64(out, (tag_lo & ~u64{0xffff}) | n | u64{1} << 15, tag_hi);
  for (const VPOPCQUAD& q : p.quads) {
    Screen s[4];
    // All four vertices are projected before any is pushed, because quad_adc takes them together.
    for (int v = 0; v < 4; ++v) {
      float xyz[3];
      place(q, v, xyz);
      s[v] = project(regs(vu, R_MAT), xyz[0], xyz[1], xyz[2], clip[0], clip[3]);
    }
    u32 adc[4];
    quad_adc(s, adc);
    const u32 prim[4] = {q.prim[0], 0, 0, 0};
    // Writing PRIM restarts the GS vertex queue, so a quad's strip does not join up with the one
    // before.
    push_qw(out, prim);
    u32 rgba[4];
    colour(q, rgba);
    push_qw(out, rgba);
    for (int v = 0; v < 4; ++v) {
      const u32 st[4] = {bits(q.v[v].s), bits(q.v[v].t), bits(1.0f), 0};
      push_qw(out, st);
      u32 f = 0;
      // A vertex that is not ok keeps fog 0 and its w is not divided by.
      if (fog && s[v].ok) f = cap(vu.vf[R_FOG][0] + vu.vf[R_FOG][1] / s[v].w, 255.0f);
      u32 x[4];
      xyzf(x, s[v], s[v].z, f);
      x[3] |= adc[v];
      push_qw(out, x);
    }
  }
  kick(vu, out);
}

// ---- ts_vu1_vpo

void vpo_lights(vu::Vu& vu) {
  latch(vu, R_LCOL, VU1M_LCOL, 4);
  latch(vu, R_NL, VU1M_NLIGHT, 4);
}

void vpo_piece(vu::Vu& vu) {
  const Piece p = read_piece(vu);
  u64 tag[2];
  // The tag comes from the register the set-up latched, whereas the animation programs use the one
  // stored in the piece.
  std::memcpy(tag, vu.vf[R_TAG], 16);
  piece_strips(
      vu, p, tag[0], tag[1], true,
      [](const VPOPCQUAD& q, int v, float xyz[3]) {
        xyz[0] = q.v[v].x;
        xyz[1] = q.v[v].y;
        xyz[2] = q.v[v].z;
      },
      [&vu](const VPOPCQUAD& q, u32 rgba[4]) {
        float c[3];
        // The normal belongs to the quad, so its four vertices share one colour; alpha passes
        // unlit.
        light(regs(vu, R_NL), regs(vu, R_LCOL), q.n, c);
        for (int k = 0; k < 3; ++k) rgba[k] = cap(static_cast<float>(q.rgba[k]) * c[k], 255.0f);
        rgba[3] = q.rgba[3];
      });
}

void vu1_vpo(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1VPO_ENTRY_SETUP:
      // The matrix is not loaded here. Before a piece is drawn, this entry and one of the two
      // matrix entries below must have run, in either order.
      latch(vu, R_FIXED, VU1M_FIXEDNUM);
      latch(vu, R_CLIP, VU1M_CLIPNUM);
      latch(vu, R_TAG, VU1M_GIFTAG);
      latch_fog(vu, R_FOG);
      vpo_lights(vu);
      return stop_at(vu, entry, VU1VPO_ENTRY_PIECE);
    case VU1VPO_ENTRY_RAW:
    case VU1VPO_ENTRY_INFO:
      latch(vu, R_MAT, VU1M_WSM, 4);
      return stop_at(vu, entry, VU1VPO_ENTRY_PIECE);
    case VU1VPO_ENTRY_LIGHT:
      // Renews the two light matrices and leaves the other registers as latched.
      vpo_lights(vu);
      return stop_at(vu, entry, VU1VPO_ENTRY_PIECE);
    case VU1VPO_ENTRY_PIECE:
      return vpo_piece(vu);
    default:
      no_entry(vu, entry);
  }
}

// ---- ts_vu1_vpa, ts_vu1_vpa_v

template <bool Coloured>
void vpa_piece(vu::Vu& vu) {
  const Piece p = read_piece(vu);
  // Read from data memory for each piece, unlike the latched registers, so a new position takes
  // effect without the set-up entry.
  const float* pos = vu.vf_at(VU1VPA_POS);
  const float org[3] = {pos[0], pos[1], pos[2]};
  const float* sc = vu.vf[R_SCALE];
  const float scale[3] = {Coloured ? sc[0] : 1.0f, Coloured ? sc[1] : 1.0f, Coloured ? sc[2] : 1.0f};
  // Fog is off, as vu1_vpa does not latch R_FOG.
  piece_strips(
      vu, p, p.tag[0], p.tag[1], false,
      [&vu, &org, &scale](const VPOPCQUAD& q, int v, float xyz[3]) {
        // Scaled first, then rotated with w = 0, so R_ROT's fourth column plays no part and org
        // supplies the translation. Without rotation, x = 2, scale 3 and org 100 give 106.
        const float l[4] = {q.v[v].x * scale[0], q.v[v].y * scale[1], q.v[v].z * scale[2], 0.0f};
        float r[4];
        mul(regs(vu, R_ROT), l, r);
        for (int k = 0; k < 3; ++k) xyz[k] = org[k] + r[k];
      },
      [&vu](const VPOPCQUAD& q, u32 rgba[4]) {
        for (int k = 0; k < 3; ++k) {
          const float add = Coloured ? vu.vf[R_VCOL][k] : 0.0f;
          // Sums outside the byte range are clamped: 40 - 60 gives 0 and 200 + 80 gives 255.
          rgba[k] = cap(static_cast<float>(q.rgba[k]) + add, 255.0f);
        }
        rgba[3] = q.rgba[3];
      });
}

template <bool Coloured>
void vu1_vpa(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1VPA_ENTRY:
      latch(vu, R_MAT, VU1M_WSM, 4);
      latch(vu, R_ROT, VU1VPA_ROT, 4);
      latch(vu, R_FIXED, VU1M_FIXEDNUM);
      latch(vu, R_CLIP, VU1M_CLIPNUM);
      if (Coloured) {
        latch(vu, R_VCOL, VU1VPA_VCOL);
        latch(vu, R_SCALE, VU1VPA_SCALE);
      }
      return stop_at(vu, entry, VU1VPA_ENTRY_PIECE);
    case VU1VPA_ENTRY_PIECE:
      return vpa_piece<Coloured>(vu);
    default:
      no_entry(vu, entry);
  }
}

// ---- ts_vu1c_mp

void vu1c_part(vu::Vu& vu) {
  VXPARTHEAD head;
  std::memcpy(&head, vu.qword(VU1C_PART), 16);
  if (head.nvtx == 0 || head.nvtx > static_cast<u32>(VXPART_MAX_VTX)) return;
  u64 tag[2];
  std::memcpy(tag, vu.qword(VU1C_PART + 1), 16);
  u32 tex[4];
  std::memcpy(tex, vu.qword(VU1C_PART + 2), 16);
  std::vector<VXVTX> vtx(head.nvtx);
  for (u32 i = 0; i < head.nvtx; ++i)
    std::memcpy(&vtx[i], vu.qword(VU1C_PART + VXPART_HEAD_QWC + VXPART_VTX_QWC * i), sizeof(VXVTX));

  const float scale = vu.vf[R_SCALE][0];
  const float* k = vu.vf[R_CONST];
  const float colcap = k[0], centre = k[3];
  std::vector<u32> out;
  u32 w[4];
  // The tag at VU1C_ADTAG has to cover the three quadwords behind it, two from data memory and
  // then the part's own tex.
  for (const int a : {VU1C_ADTAG, VU1C_PABE, VU1C_TEXA}) {
    std::memcpy(w, vu.qword(a), 16);
    push_qw(out, w);
  }
  push_qw(out, tex);
  push_u64(out, (tag[0] & ~u64{0xffff}) | head.nvtx | u64{1} << 15, tag[1]);
  std::vector<Screen> s(head.nvtx);
  for (u32 i = 0; i < head.nvtx; ++i) {
    const VXVTX& v = vtx[i];
    // A joint number past the end uses the last joint's matrix, which keeps the read inside the
    // matrix area. Joint 2 has its four columns at 8 to 11.
    const u32 j = std::min<u32>(v.joint, VU1C_JOINTS - 1);
    const auto* ls = reinterpret_cast<const float(*)[4]>(vu.vf_at(4 * j));
    s[i] = project(ls, v.x * scale, v.y * scale, v.z * scale, centre, centre - 1.0f);
  }
  for (u32 i = 0; i < head.nvtx; ++i) {
    const VXVTX& v = vtx[i];
    const u32 j = std::min<u32>(v.joint, VU1C_JOINTS - 1);
    const auto* lm = reinterpret_cast<const float(*)[4]>(vu.vf_at(VU1C_LIGHTS + 4 * j));
    const float n[3] = {v.nx, v.ny, v.nz};
    float c[3];
    light(lm, regs(vu, R_LCOL), n, c);
    const u32 st[4] = {bits(v.s), bits(v.t), bits(1.0f), 0};
    push_qw(out, st);
    const u32 rgba[4] = {cap(static_cast<float>(v.rgba[0]) * c[0], colcap),
                         cap(static_cast<float>(v.rgba[1]) * c[1], colcap),
                         cap(static_cast<float>(v.rgba[2]) * c[2], colcap), v.rgba[3]};
    push_qw(out, rgba);
    // A vertex draws the triangle it forms with the two before it. If vertex 4 is not ok, vertices
    // 4, 5 and 6 carry ADC and 7 can draw again. They are still sent, since the strip needs them
    // in the GS vertex queue.
    const bool closes = i >= 2 && !v.adc && s[i].ok && s[i - 1].ok && s[i - 2].ok;
    u32 x[4];
    xyzf(x, s[i], s[i].z, 0);
    x[3] |= closes ? 0 : kAdc;
    push_qw(out, x);
  }
  kick_at(vu, VU1C_PART, out);
}

void vu1c_mp(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1C_ENTRY:
      // The joint matrices are not latched; vu1c_part reads them straight from data memory, so
      // they must be in place when a part runs.
      latch(vu, R_LCOL, VU1C_LCOL, 4);
      latch(vu, R_SCALE, VU1C_SCALE);
      latch(vu, R_CONST, VU1C_CONST);
      return stop_at(vu, entry, VU1C_ENTRY_PART);
    case VU1C_ENTRY_PART:
      return vu1c_part(vu);
    default:
      no_entry(vu, entry);
  }
}

// The kernels registered and their stored images written once at start-up.
[[maybe_unused]] const bool images_written = vu1k::install({
    {ts_vu1_vpa, "ts_vu1_vpa", TS_VU1_VPA_SIZE, vu1_vpa<false>},
    {ts_vu1_vpa_v, "ts_vu1_vpa_v", TS_VU1_VPA_V_SIZE, vu1_vpa<true>},
    {ts_vu1_vpo, "ts_vu1_vpo", TS_VU1_VPO_SIZE, vu1_vpo},
    {ts_vu1c_mp, "ts_vu1c_mp", TS_VU1C_MP_SIZE, vu1c_mp},
});

}  // namespace
