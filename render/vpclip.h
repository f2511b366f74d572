// View clipping of single points: a point carried into view space is tested
// against the view frustum widened by a margin, the test reading its answer
// from VU0's sticky status flags.
#pragma once

#include "platform/vu/libvu0.h"

struct VPCLIP {
  FVECTOR cmin, cmax;                    // x and y slopes of the frustum's lower and upper sides
  FVECTOR hmin, hmax;                    // x and y margins, and the z range
  FVECTOR hami, zmax;                    // the last point's distances to the upper and lower bounds
  FVECTOR zmin, xmax, xmin, ymax, ymin;  // not used
};
static_assert(sizeof(VPCLIP) == 176);

extern VPCLIP cvpm;  // the map's volume
extern VPCLIP cvpo;  // mirror selection

// VU0 sticky status flags.
constexpr int VU0_STICKY_ZERO = 0x40;
constexpr int VU0_STICKY_SIGN = 0x80;

// A volume for projection distance proj, depth range near..far; with fg 0
// the margins become their length, widened where proj is below 320 (x) and
// 240 (y).
void y_vp_init(VPCLIP* v, int fg, float proj, float near, float far, float mx, float my, float mz);
// q = M p; out[0] = upper bound - q, out[1] = q - lower bound (x, y, z);
// returns the sticky flags 0x40 | 0x80 those differences set: 0 when the
// point lies strictly inside on every axis.
int ym_vpclip(const FMATRIX M, const FVECTOR p, const FVECTOR cmax, const FVECTOR cmin, const FVECTOR hmax,
              const FVECTOR hmin, FVECTOR* out);
// The centre of a block record (words 2 to 4); 0 inside.
int y_vpm_bclip(VPCLIP* v, const u32* record, const FMATRIX wv);
// A position (x, y, z); 0 inside.
int y_vpo_vclip(VPCLIP* v, const float* pos, const FMATRIX wv);
