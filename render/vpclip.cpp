/*
 * Tests single points against a view frustum widened by margins. y_vp_init must fill a VPCLIP
 * first; y_vpm_bclip and y_vpo_vclip then pass their point and that volume to ym_vpclip, which
 * returns 0 only for a point strictly inside. Each test also overwrites the distances kept in the
 * volume.
 */
#include "render/vpclip.h"

#include <cmath>
#include <cstring>

#include "platform/ee/arith.h"

VPCLIP cvpm;
VPCLIP cvpo;

namespace {

void set4(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// The flags a VU subtraction over x, y and z leaves in the sticky bits.
int flags_of(const FVECTOR d) {
  int f = 0;
  for (int i = 0; i < 3; ++i) {
    // A point exactly on a bound leaves a zero difference, so it counts as outside.
    if (d[i] == 0.0f) f |= VU0_STICKY_ZERO;
    // The VU has no NaN: a difference that is not a number counts as outside.
    if (std::isnan(d[i])) f |= VU0_STICKY_SIGN;
    if (std::signbit(d[i])) f |= VU0_STICKY_SIGN;
  }
  return f;
}

}  // namespace

void y_vp_init(VPCLIP* v, int fg, float proj, float near, float far, float mx, float my, float mz) {
  set4(v->cmax, ee_fdiv(320.0f, proj), ee_fdiv(240.0f, proj), 0.0f, 0.0f);
  set4(v->cmin, -ee_fdiv(320.0f, proj), -ee_fdiv(240.0f, proj), 0.0f, 0.0f);
  if (fg == 0) {
    const float r = std::sqrt(mx * mx + my * my + mz * mz);
    mx = my = mz = r;
    if (proj < 320.0f) {
      // Equals r * 320 / proj: with r 10 and proj 160, mx becomes 20 and my 15.
      mx = r + ee_fdiv((320.0f - proj) * r, proj);
      if (proj < 240.0f) my = r + ee_fdiv((240.0f - proj) * r, proj);
    }
  }
  set4(v->hmax, mx, my, far + mz, 0.0f);
  set4(v->hmin, -mx, -my, near - mz, 0.0f);
}

int ym_vpclip(const FMATRIX M, const FVECTOR p, const FVECTOR cmax, const FVECTOR cmin, const FVECTOR hmax,
              const FVECTOR hmin, FVECTOR* out) {
  FVECTOR q;
  for (int i = 0; i < 4; ++i) q[i] = M[0][i] * p[0] + M[1][i] * p[1] + M[2][i] * p[2] + M[3][i] * p[3];
  FVECTOR u, l;
  // The x and y bounds open with view depth: slope 1, margin 10 and depth 100 give 110.
  set4(u, hmax[0] + cmax[0] * q[2], hmax[1] + cmax[1] * q[2], hmax[2], 0.0f);
  set4(l, hmin[0] + cmin[0] * q[2], hmin[1] + cmin[1] * q[2], hmin[2], 0.0f);
  for (int i = 0; i < 3; ++i) {
    out[0][i] = u[i] - q[i];
    out[1][i] = q[i] - l[i];
  }
  return (flags_of(out[0]) | flags_of(out[1])) & (VU0_STICKY_ZERO | VU0_STICKY_SIGN);
}

int y_vpm_bclip(VPCLIP* v, const u32* record, const FMATRIX wv) {
  FVECTOR p;
  std::memcpy(p, record + 2, 12);
  p[3] = 1.0f;
  // ym_vpclip writes two vectors from hami on, so zmax must stay directly behind it.
  return ym_vpclip(wv, p, v->cmax, v->cmin, v->hmax, v->hmin, &v->hami);
}

int y_vpo_vclip(VPCLIP* v, const float* pos, const FMATRIX wv) {
  FVECTOR p = {pos[0], pos[1], pos[2], 1.0f};
  return ym_vpclip(wv, p, v->cmax, v->cmin, v->hmax, v->hmin, &v->hami);
}
