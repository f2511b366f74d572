/*
 * Builds a bolt as a ribbon: each path point goes to view space, is shifted by its jitter and
 * split into two vertices across the bolt, which are then projected. Directions come from the
 * unshifted points, so one point's jitter does not turn its neighbours. Vertices are written at
 * the packet's write position, which moves only at the end, when the tag is closed over them.
 */
#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtexmanager.h"
#include "effects/framework/cvvu0.h"
#include "platform/graph/gstypes.h"
#include "platform/vu/libvu0.h"
#include "world/k_math.h"

namespace {

constexpr u64 kStripRegs = SCE_GS_ST | SCE_GS_RGBAQ << 4 | SCE_GS_XYZF2 << 8;
constexpr u64 kStripPrim = 0x25c;  // triangle strip, Gouraud, textured, alpha blending, STQ, context 2
constexpr u32 kNoKick = 0x8000;    // the drawing-kick suppression bit of XYZF2's fourth word

constexpr int kWinX0 = 0x6801, kWinX1 = 0x97ff, kWinY0 = 0x7501, kWinY1 = 0x8aff;

struct Flags {
  bool range, window;
};

Flags flags_of(const CIVector& xyz) {
  auto u16 = [](int v) { return v >= 0 && v <= 0xffff; };
  return {u16(xyz.x) && u16(xyz.y) && u16(xyz.z >> 4),
          xyz.x >= kWinX0 && xyz.x <= kWinX1 && xyz.y >= kWinY0 && xyz.y <= kWinY1};
}

}  // namespace

bool CLightningModel::MakePacketB(CGifPacket* pp, CParam* param, CIVector* color, CWork* work) {
  // Point 8 is the middle: m_begin 3 and m_end 5 draw points 5 to 13, which is 8 segments and 18
  // vertices.
  const int b = 8 - param->m_begin, e = 8 + param->m_end, n = param->m_begin + param->m_end;

  // The texture's picture in its page: S runs across it, T steps down it.
  const CTexManager& tm = *CTexManager::Instance();
  const u64 tex0 = tm.Tex0(m_texid);
  // TEX0 holds the page's width and height as powers of two, so a field of 8 means 256 texels.
  const float tw = static_cast<float>(1 << ((tex0 >> 26) & 0xf));
  const float th = static_cast<float>(1 << ((tex0 >> 30) & 0xf));
  const float s_right = static_cast<float>(tm.Pw(m_texid)) / tw;
  const float t_step = 0.3f * static_cast<float>(tm.Ph(m_texid)) / th;
  // Linear taper from the first width to the last; a single pair has none.
  const float dw = n > 0 ? (param->m_width[0] - param->m_width[1]) / static_cast<float>(n) : 0.0f;

  auto* regs = reinterpret_cast<REGS*>(pp->Buffer());
  Flags seen[2] = {};
  int written = 0;
  // Two view-space points stay alive: the previous one and the current.
  sceVu0ApplyMatrix(work->posi[b & 1], work->lvm, m_point[b]);
  for (int j = b; j <= e; ++j) {
    CFVector& p = work->posi[j & 1];
    CFVector& d = work->vf0;
    // The first point has no predecessor, so it looks ahead; the next point is thereby already
    // transformed, and the following turn must not do it again.
    if (j == b) {
      CFVector& next = work->posi[(j + 1) & 1];
      sceVu0ApplyMatrix(next, work->lvm, m_point[j + 1]);
      d.Set(next.x - p.x, next.y - p.y, next.z - p.z, 0.0f);
    } else {
      const CFVector& prev = work->posi[(j - 1) & 1];
      if (j > b + 1) sceVu0ApplyMatrix(p, work->lvm, m_point[j]);
      d.Set(p.x - prev.x, p.y - prev.y, p.z - prev.z, 0.0f);
    }
    const float len = _sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // With widths 8 and 4 over 8 segments dw is 0.5: the first two points get 8, the third 7 and
    // the last 4.
    const float width = j <= b + 1 ? param->m_width[0] : param->m_width[0] - static_cast<float>(j - b) * dw;
    // Perpendicular to the bolt and to the line of sight.
    CFVector& side = work->vf1[0];
    // The eye is the origin in view space, so p is also the line of sight; a segment pointing
    // straight at it gives a zero side and both vertices meet at the centre.
    side.Set(d.y * p.z - d.z * p.y, d.z * p.x - d.x * p.z, d.x * p.y - d.y * p.x, 0.0f);
    const float s2 = side.x * side.x + side.y * side.y + side.z * side.z;
    const float k = s2 > 0.0f ? width / _sqrt(s2) : 0.0f;
    side.Set(side.x * k, side.y * k, side.z * k, 0.0f);
    work->vf1[1].Set(-side.x, -side.y, -side.z, 0.0f);

    const CFVector& puru = param->m_puru[j];
    work->center.Set(p.x + puru.x * len, p.y + puru.y * len, p.z + puru.z * len, p.w);
    const float t = j <= b + 1 ? 0.0f : static_cast<float>(j - b - 1) * t_step;
    const bool end = j == b || j == e;
    for (int half = 0; half < 2; ++half) {
      const CFVector& o = work->vf1[half];
      // Shares its storage with d, whose last use was the side vector above.
      CFVector& at = work->vf0;
      at.Set(work->center.x + o.x, work->center.y + o.y, work->center.z + o.z, work->center.w);
      REGS& v = regs[written];
      v.stq.Set(half == 0 ? 0.0f : s_right, t, 1.0f, 0.0f);
      v.rgba.Set(color->r, color->g, color->b, end ? 0 : color->a);
      cvRotTransPers(v.xyz, work->vsm, at);
      const Flags f = flags_of(v.xyz);
      bool kick = true;
      // The first two vertices complete no triangle; from the third on, each is judged with the
      // two before it.
      if (written >= 2) {
        kick = f.range && seen[0].range && seen[1].range && (f.window || seen[0].window || seen[1].window);
      }
      v.xyz.w = kick ? 0 : static_cast<int>(kNoKick);
      seen[0] = seen[1];
      seen[1] = f;
      ++written;
    }
  }
  pp->Advance(3 * written);
  pp->Terminate(kStripRegs, 3, kStripPrim);
  return true;
}
