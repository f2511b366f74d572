/*
 * Turns a trail of world points into camera-facing strips in a GIF packet. The points are
 * projected once to 12.4 screen coordinates, then each segment builds a cross-section at both ends
 * and writes six vertices under its own tag. Width and centre alpha both fall with the point's
 * index, so neighbouring segments meet with equal edges.
 */
#include "effects/framework/cvzanzou.h"

#include <cmath>

#include "effects/feedback/cvfbdraw.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "system/gamework.h"

namespace {

constexpr u64 kRegs = SCE_GS_RGBAQ | SCE_GS_XYZF2 << 4;
constexpr u64 kPrimStrip = 0x24c;  // triangle strip, Gouraud, blended, context 2
constexpr int kMaxPoints = 64;

}  // namespace

void cvZanzouRibbon(CGifPacket* pp, const CFVector* const* points, int n, const CIVector& rgb, int alpha, float width) {
  if (n < 2 || n > kMaxPoints) return;
  // The screen size of width at the newest point, across the view.
  CFMatrix unit;
  cvScaleMatrix(&unit, width, width, width);
  CFMatrix facing;
  cvFacingMatrix(&facing, points[0]->Ptr(), unit);
  alignas(16) float o[4] = {0.0f, 0.0f, 0.0f, 1.0f}, e[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float po[4], pe[4];
  cvRotTransPers(po, facing, o);
  cvRotTransPers(pe, facing, e);
  // The factor 16 brings the width to the 12.4 units of the projected points below.
  const float hw0 = 16.0f * std::hypot(pe[0] - po[0], pe[1] - po[1]);

  CIVector c[kMaxPoints];
  for (int k = 0; k < n; ++k) {
    alignas(16) float p[4] = {points[k]->x, points[k]->y, points[k]->z, 1.0f};
    cvVu0RotTransPers(c[k], GameGbl.wsm, p, 0);
  }
  // Rounded up: alpha 100 over 8 points falls by 13 a point, leaving 9 at the last. With alpha 10
  // the step is 2 and point 6 would reach -2, which centre_alpha holds at 0.
  const int da = (alpha + n - 1) / n;
  const float dw = hw0 / static_cast<float>(n);
  // A cross-section at point k: its edges across the trail's screen
  // direction there (the last point takes its segment's).
  auto section = [&](int k, CIVector out[3]) {
    const int j = k + 1 < n ? k + 1 : k - 1;
    float dx = static_cast<float>(c[k].x - c[j].x), dy = static_cast<float>(c[k].y - c[j].y);
    // The last point looks back instead of forward; the sign is turned so that its edges stay on
    // the same sides as its neighbour's.
    if (j < k) {
      dx = -dx;
      dy = -dy;
    }
    const float len = std::hypot(dx, dy);
    const float hw = hw0 - dw * static_cast<float>(k);
    // Two points on the same pixel position have no direction; the edges then fall on the centre
    // instead of dividing by 0.
    const float nx = len > 0.0f ? -dy / len * hw : 0.0f, ny = len > 0.0f ? dx / len * hw : 0.0f;
    out[0] = c[k];
    out[0].x += static_cast<int>(nx);
    out[0].y += static_cast<int>(ny);
    out[1] = c[k];
    out[2] = c[k];
    out[2].x -= static_cast<int>(nx);
    out[2].y -= static_cast<int>(ny);
  };
  auto centre_alpha = [&](int k) {
    const int a = alpha - da * k;
    return a > 0 ? a : 0;
  };
  for (int k = 0; k + 1 < n; ++k) {
    CIVector s0[3], s1[3];
    section(k, s0);
    section(k + 1, s1);
    // Edge, edge, centre, centre, edge, edge: two bands of two triangles.
    const CIVector* v[6] = {&s0[0], &s1[0], &s0[1], &s1[1], &s0[2], &s1[2]};
    const int a[6] = {0, 0, centre_alpha(k), centre_alpha(k + 1), 0, 0};
    bool range = true, screen = false;
    for (const CIVector* p : v) {
      // One vertex out of range switches off the whole segment, while a single vertex on screen is
      // enough to keep it.
      range = range && cvInRange(*p) && p->w > 0;
      screen = screen || cvOnScreen(*p);
    }
    const bool kick = range && screen;
    for (int i = 0; i < 6; ++i) {
      CIVector col = rgb;
      col.a = a[i];
      cvPutColor(pp, col);
      cvPutXyz(pp, *v[i], kick);
    }
    pp->Terminate(kRegs, 2, kPrimStrip);
  }
}
