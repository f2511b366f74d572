// Page 5: a free camera flown with both sticks of pad 2; the turn and move
// speeds build up while a stick is held and drop to 0 when it is let go.
#include "devtools/pages/deb2p.h"

#include "devtools/pages/pageutil.h"

#include "effects/framework/cvsupport.h"
#include "system/gamework.h"
#include "system/pad.h"

namespace {

float rotspeed, speed;

// Builds a speed up: by slow below knee, by fast below top.
float build_up(float v, float slow, float knee, float fast, float top) {
  if (v < knee) return v + slow;
  if (v < top) return v + fast;
  return v;
}

}  // namespace

float cvCameraRotSpeed() { return rotspeed; }
float cvCameraSpeed() { return speed; }

void CvDeb2PTbl() { cvCamera(&GameGbl.kpd[0], &GameGbl.kpd[1]); }

void cvCamera(kPadDATA*, kPadDATA*) {
  CAM_WORK& cam = GameGbl.cam;
  const float rh = rvGetPr3fh(1), rv = rvGetPr3fv(1), lh = rvGetPl3fh(1), lv = rvGetPl3fv(1);
  const u32 lvl = GameGbl.kpd[1].lvl;

  rotspeed = rh == 0.0f && rv == 0.0f ? 0.0f : build_up(rotspeed, 0.0025f, 0.05f, 0.0033333f, 0.2f);
  cam.ang[1] = deb2p::wrap(cam.ang[1] - rh * rotspeed * 0.001f);
  cam.ang[0] = deb2p::wrap(cam.ang[0] + rv * rotspeed * 0.001f);

  FMATRIX m, r, unit;
  sceVu0UnitMatrix(unit);
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixX(r, unit, -cam.ang[0]);
  cvVu0MulMatrix(m, r, m);
  sceVu0RotMatrixY(r, unit, -cam.ang[1]);
  cvVu0MulMatrix(m, r, m);
  sceVu0RotMatrixZ(r, unit, -cam.ang[2]);
  cvVu0MulMatrix(m, r, m);

  const bool still = lh == 0.0f && lv == 0.0f && !(lvl & (PAD_R1 | PAD_R2));
  speed = still ? 0.0f : build_up(speed, 0.001f, 0.02f, 0.0016667f, 0.2f);
  const float rise = (lvl & PAD_R1) ? -100.0f * speed : (lvl & PAD_R2) ? 100.0f * speed : 0.0f;
  const FVECTOR moves[3] = {{0, 0, -speed * lv, 1}, {0, rise, 0, 1}, {speed * lh, 0, 0, 1}};
  for (const FVECTOR& d : moves) {
    FVECTOR v;
    sceVu0ApplyMatrix(v, m, d);
    for (int i = 0; i < 3; ++i) cam.posi[i] += v[i];
  }
}
