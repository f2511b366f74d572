// Pieces shared by the VU1 kernels that draw the block data of vpmblock.h
// with a GIF tag of their own (background layers, lit map, hit-model view):
// reading a pass, projecting its vertices, and kicking strips built from
// them in chunks that fit one half of the double buffer.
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

// The ADC bits of one quad's strip: the first two vertices never close a
// triangle of their own; the last two only when their triangle is drawn.
inline void quad_adc(const Screen v[4], u32 adc[4]) {
  adc[0] = adc[1] = kAdc;
  adc[2] = v[0].ok && v[1].ok && v[2].ok ? 0 : kAdc;
  adc[3] = v[1].ok && v[2].ok && v[3].ok ? 0 : kAdc;
}

// Kicks `packet` (whole quadwords) from TOP.
inline void kick(vu::Vu& vu, const std::vector<u32>& packet) {
  for (size_t i = 0; i < packet.size() / 4; ++i)
    std::memcpy(vu.qword(vu.top + static_cast<u32>(i)), &packet[4 * i], 16);
  vu.xgkick(vu.top);
}

inline void push_qw(std::vector<u32>& out, const u32 w[4]) { out.insert(out.end(), w, w + 4); }
inline void push_u64(std::vector<u32>& out, u64 lo, u64 hi) {
  const u64 v[2] = {lo, hi};
  u32 w[4];
  std::memcpy(w, v, 16);
  push_qw(out, w);
}
inline u32 bits(float f) {
  u32 b;
  std::memcpy(&b, &f, 4);
  return b;
}

}  // namespace vu1map
