// Pieces shared by the VU1 kernels that draw the block data of vpmblock.h
// with a GIF tag of their own (background layers, lit map, hit-model view,
// and the VPO, VPA and character programs for their pieces): reading a pass,
// projecting its vertices, and kicking strips built from them in chunks that
// fit one half of the double buffer. And the in-place form the map programs
// (vu1m_iv, vu1m_mirr) turn a pass into.
//
// Output of such a kernel, built over the pass's input at TOP after the
// whole pass has been read: optionally the A+D tag of 919 and the pass's
// TEX0 pair, then per chunk one GIF tag (the kernel's template with NLOOP
// 4 k and EOP) followed by the k quads' vertices as one strip, in which the
// first two vertices of every quad carry ADC so that no triangle joins two
// quads. Each chunk is XGKICKed on its own.
#pragma once

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/vu/vu.h"
#include "render/vu/vpmblock.h"

namespace vu1map {

constexpr u32 kAdc = 0x8000;

// A pass at TOP read out of data memory; nquad 0 when it draws nothing.
struct Pass {
  VPMBLKHEAD head{};
  VPMBLKTEX tex{};
  std::vector<VPMBLKQUAD> quads;
};

inline Pass read_pass(const vu::Vu& vu) {
  Pass p;
  std::memcpy(&p.head, vu.qword(vu.top), 16);
  std::memcpy(&p.tex, vu.qword(vu.top + 1), 16);
  if (p.head.nquad == 0 || p.head.nquad > static_cast<u32>(VPMBLK_MAX_QUADS)) {
    p.head.nquad = 0;
    return p;
  }
  p.quads.resize(p.head.nquad);
  for (u32 i = 0; i < p.head.nquad; ++i)
    std::memcpy(&p.quads[i], vu.qword(vu.top + VPMBLK_HEAD_QWC + VPMBLK_QUAD_QWC * i), sizeof(VPMBLKQUAD));
  return p;
}

struct Screen {
  bool ok = false;
  float x = 0, y = 0, z = 0, w = 0;
};

// A point through the four matrix columns m (as stored at 912); not ok
// behind the eye, not finite or outside the guard band centre +- half.
inline Screen project(const float m[4][4], float x, float y, float z, float centre, float half) {
  Screen s;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return s;
  float q[4];
  for (int i = 0; i < 4; ++i) q[i] = m[0][i] * x + m[1][i] * y + m[2][i] * z + m[3][i];
  if (!(q[3] > 0.0f) || !std::isfinite(q[3])) return s;
  const float inv = 1.0f / q[3];
  s.x = q[0] * inv;
  s.y = q[1] * inv;
  s.z = q[2] * inv;
  s.w = q[3];
  s.ok = std::fabs(s.x - centre) < half && std::fabs(s.y - centre) < half;
  return s;
}

// FTOI4 as the VU does it: truncating, saturating at the integer range, so
// that a point far outside the screen still gives a defined word.
inline u32 ftoi4(float v) {
  const double d = std::trunc(static_cast<double>(v) * 16.0);
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return 0x7fffffffu;
  if (d <= -2147483648.0) return 0x80000000u;
  return static_cast<u32>(static_cast<int>(d));
}

// XYZF2 words of a projected point with depth z and fog byte f.
inline void xyzf(u32 out[4], const Screen& s, float z, u32 fog) {
  const float zc = z < 0.0f ? 0.0f : z > 16777215.0f ? 16777215.0f : z;
  out[0] = ftoi4(s.x);
  out[1] = ftoi4(s.y);
  out[2] = static_cast<u32>(zc) << 4;
  out[3] = fog << 4;
}

// The fog byte of a + b / w, clamped to 0..255 (0 for NaN).
inline u32 fog_byte(const float fog[2], float w) {
  const float f = fog[0] + fog[1] * (1.0f / w);
  return static_cast<u32>(!(f > 0.0f) ? 0.0f : f > 255.0f ? 255.0f : f);
}

// A register's word i as the integer it holds.
inline u32 word_int(const float* r, int i) {
  u32 v;
  std::memcpy(&v, &r[i], 4);
  return v;
}

// The ADC bits of one quad's strip: the first two vertices never close a
// triangle of their own; the last two only when their triangle is drawn.
inline void quad_adc(const Screen v[4], u32 adc[4]) {
  adc[0] = adc[1] = kAdc;
  adc[2] = v[0].ok && v[1].ok && v[2].ok ? 0 : kAdc;
  adc[3] = v[1].ok && v[2].ok && v[3].ok ? 0 : kAdc;
}

// Kicks `packet` (whole quadwords) from data quadword qaddr.
inline void kick_at(vu::Vu& vu, u32 qaddr, const std::vector<u32>& packet) {
  for (size_t i = 0; i < packet.size() / 4; ++i) std::memcpy(vu.qword(qaddr + static_cast<u32>(i)), &packet[4 * i], 16);
  vu.xgkick(qaddr);
}
// Kicks `packet` from TOP.
inline void kick(vu::Vu& vu, const std::vector<u32>& packet) { kick_at(vu, vu.top, packet); }

inline void push_qw(std::vector<u32>& out, const u32 w[4]) { out.insert(out.end(), w, w + 4); }
inline void push_u64(std::vector<u32>& out, u64 lo, u64 hi) {
  const u64 v[2] = {lo, hi};
  u32 w[4];
  std::memcpy(w, v, 16);
  push_qw(out, w);
}

// The A+D tag of 919 and the TEX0 pair of tex, or the area's default (921)
// when its register is 0.
inline void push_texture(const vu::Vu& vu, std::vector<u32>& out, const VPMBLKTEX& tex) {
  u32 w[4];
  std::memcpy(w, vu.qword(VU1M_ADTAG), 16);
  push_qw(out, w);
  if (tex.reg != 0) {
    push_u64(out, tex.tex0, tex.reg);
  } else {
    std::memcpy(w, vu.qword(VU1M_TEX0R), 16);
    push_qw(out, w);
  }
}

// Fog a and b, the w words of 916 and 917, into x and y of vf[reg].
inline void latch_fog(vu::Vu& vu, int reg) {
  vu.vf[reg][0] = vu.vf_at(VU1M_FOGA)[3];
  vu.vf[reg][1] = vu.vf_at(VU1M_FOGB)[3];
}
inline u32 bits(float f) {
  u32 b;
  std::memcpy(&b, &f, 4);
  return b;
}

// ---- The in-place form of the map programs (vu1m_iv, vu1m_mirr)
//
// A pass at TOP becomes its GIF packet where it lies: the head's quadword
// the A+D tag of 919, the TEX0 pair as it stands (the area's default of 921
// when its register is 0), the third quadword the GIF tag with NLOOP n, and
// each vertex's two quadwords its ST and XYZF2. The strip's triangles end at
// vertices 2 and 3, which carry ADC when their triangle is not drawn.

// The quads of the pass at TOP; 0 when it draws nothing.
inline u32 in_place_quads(const vu::Vu& vu) {
  VPMBLKHEAD head;
  std::memcpy(&head, vu.qword(vu.top), 16);
  const u32 n = head.nquad;
  return n > static_cast<u32>(VPMBLK_MAX_QUADS) ? 0 : n;
}

// project(vertex) gives a vertex's ST and XYZF2 (without ADC) in members st
// and xyzf; drawn(a, b, c) whether a triangle of three such is drawn.
template <class Project, class Drawn>
void draw_in_place(vu::Vu& vu, u32 n, u64 tag_lo, u64 tag_hi, u32 adc, Project project, Drawn drawn) {
  using Projected = std::invoke_result_t<Project, const VPMBLKVTX&>;
  const u32 top = vu.top;
  VPMBLKTEX tex;
  std::memcpy(&tex, vu.qword(top + 1), 16);
  if (tex.reg == 0) std::memcpy(vu.qword(top + 1), vu.qword(VU1M_TEX0R), 16);
  std::memcpy(vu.qword(top), vu.qword(VU1M_ADTAG), 16);
  const u64 tag[2] = {(tag_lo & ~u64{0x7fff}) | n, tag_hi};
  std::memcpy(vu.qword(top + 2), tag, 16);
  for (u32 i = 0; i < n; ++i) {
    const u32 qa = top + VPMBLK_HEAD_QWC + VPMBLK_QUAD_QWC * i;
    Projected p[4];
    for (int k = 0; k < 4; ++k) {
      VPMBLKVTX v;
      std::memcpy(&v, vu.qword(qa + 2 + 2 * k), 32);
      p[k] = project(v);
    }
    if (!drawn(p[0], p[1], p[2])) p[2].xyzf[3] |= adc;
    if (!drawn(p[1], p[2], p[3])) p[3].xyzf[3] |= adc;
    for (int k = 0; k < 4; ++k) {
      std::memcpy(vu.qword(qa + 2 + 2 * k), p[k].st, 16);
      std::memcpy(vu.qword(qa + 3 + 2 * k), p[k].xyzf, 16);
    }
  }
  vu.xgkick(top);
}

}  // namespace vu1map
