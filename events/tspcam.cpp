#include "events/tspcam.h"

#include <cmath>
#include <cstdio>

#include "events/tspall.h"
#include "system/debugtext.h"
#include "system/gamework.h"

PCAMS* tspcam = &ppcam;

namespace {

constexpr float kPi = 3.141592f;
constexpr float kDeg2Rad = kPi / 180.0f;

void set4(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

void hold_clear(PCAMSM* h) {
  set4(h->v, 0.0f, 0.0f, 0.0f, 1.0f);
  sceVu0UnitMatrix(h->hm);
  set4(h->hv, 0.0f, 0.0f, 0.0f, 1.0f);
  ts_pcam_cinit(&h->r);
  set4(h->rr, 0.0f, 0.0f, 0.0f, 1.0f);
  h->hdmk = nullptr;
  h->hdv = nullptr;
  h->flag = 0;
}

// The channel cleared, its value and the world point (x, y, z, 1), a world
// hold.
void pcam_world(PCAMSC* chan, PCAMSM* hold, FVECTOR* out, float x, float y, float z) {
  ts_pcam_cinit(chan);
  set4(chan->p, x, y, z, 1.0f);
  sceVu0CopyVector(chan->moku, chan->p);
  set4(*out, x, y, z, 1.0f);
  hold->flag |= PCAMH_WORLD;
}

// The angles in degrees and the distance of the position from the interest.
void pcam_anglen(PCAMS* c) {
  for (int i = 0; i < 3; ++i) c->wa.p[i] = c->ang[i] / kDeg2Rad;
  const float dx = c->pos[0] - c->inte[0], dy = c->pos[1] - c->inte[1], dz = c->pos[2] - c->inte[2];
  const float l = std::sqrt(dx * dx + dy * dy + dz * dz);
  c->len.p = l < 1.0f ? 1.0f : l;
}

void pcam_beta(PCAMS* c) {
  if (!c->bptr || c->bmax <= 0) return;  // no data: the camera stays where it is
  if (c->bnow < 0) c->bnow = 0;
  if (c->bnow >= c->bmax) c->bnow = c->bmax - 1;
  const float* f = c->bptr.get() + c->bnow * 6;
  set4(c->pos, f[0], -f[1], -f[2], 1.0f);
  set4(c->inte, f[3], -f[4], -f[5], 1.0f);
  if (c->bnow + 1 < c->bmax) c->bnow += 1;
  ts_pcam_pi2rot(&c->pos, &c->inte, &c->ang);
  pcam_anglen(c);
  UgPrint(4, 2, 2, scr_p[4], const_cast<char*>("CAM DATA"));
}

// The timed move of a camera channel by or to (x, y, z).
void pcam_tmv(PCAMSC* c, int rel, float x, float y, float z, int time, u8 c0, u8 c1) {
  if (rel != 0) {
    set4(c->spd, x, y, z, 0.0f);
    set4(c->moku, c->p[0] + x, c->p[1] + y, c->p[2] + z, 1.0f);
  } else {
    set4(c->moku, x, y, z, 1.0f);
    set4(c->spd, x - c->p[0], y - c->p[1], z - c->p[2], 0.0f);
  }
  comm_p128b_ft(c, time);
  comm_jigen_spd(&c->spd, &c->acc, static_cast<float>(c->time), c0, c1);
}

FMATRIX env_m[4];

}  // namespace

void ts_pcam_init(FVECTOR* pos, FVECTOR* ang, float proj) {
  tspcam = &ppcam;
  PCAMS* c = tspcam;
  // The arguments may be the camera's own fields.
  FVECTOR p, a;
  sceVu0CopyVector(p, *pos);
  sceVu0CopyVector(a, *ang);
  sceVu0CopyVector(c->pos, p);
  sceVu0CopyVector(c->ang, a);
  ts_pcam_pr2inte(&c->pos, &c->ang, &c->inte, proj);
  ts_pcam_linit(&c->proj, proj);
  ts_pcam_linit(&c->len, proj);
  c->flag = PCAMW_PIA;
  c->bmax = c->bnow = 0;
  c->bptr = nullptr;
  ts_pcam_cinit(&c->wp);
  ts_pcam_cinit(&c->wi);
  ts_pcam_cinit(&c->wa);
  for (int i = 0; i < 3; ++i) c->wa.p[i] = a[i] / kDeg2Rad;
  sceVu0CopyVector(c->wa.moku, c->wa.p);
  hold_clear(&c->mp);
  hold_clear(&c->mi);
  ts_pcam_set_pos(p[0], p[1], p[2]);
}

void ts_pcam_set_pos(float x, float y, float z) { pcam_world(&tspcam->wp, &tspcam->mp, &tspcam->pos, x, y, z); }

void ts_pcam_set_inte(float x, float y, float z) { pcam_world(&tspcam->wi, &tspcam->mi, &tspcam->inte, x, y, z); }

void ts_pcam_set_ang(float x, float y, float z, int fg) {
  PCAMS* c = tspcam;
  ts_pcam_cinit(&c->wa);
  if (fg != 0) {
    set4(c->ang, x, y, z, 1.0f);
    set4(c->wa.p, x / kDeg2Rad, y / kDeg2Rad, z / kDeg2Rad, 1.0f);
  } else {
    set4(c->wa.p, x, y, z, 1.0f);
    ts_pall_rot180V(&c->wa.p);
    set4(c->ang, c->wa.p[0] * kDeg2Rad, c->wa.p[1] * kDeg2Rad, c->wa.p[2] * kDeg2Rad, 1.0f);
  }
  sceVu0CopyVector(c->wa.moku, c->wa.p);
}

void ts_pcam_set_mode(int mode) {
  PCAMS* c = tspcam;
  c->flag = mode;
  constexpr int passive = PCAMH_EVAL | PCAMH_FOLLOW | PCAMH_REFRESH;
  if (mode == PCAMW_PAI) c->mi.flag &= ~passive;
  if (mode == PCAMW_IAP) c->mp.flag &= ~passive;
}

void ts_pcam_set_beta(u32* data) {
  PCAMS* c = tspcam;
  c->flag = PCAMW_BETA;
  c->bmax = data ? static_cast<s32>(data[0]) : 0;
  c->bptr = data ? reinterpret_cast<float*>(data + 1) : nullptr;
  c->bnow = 0;
}

void ts_pcam_mhold(PCAMSC* chan, PCAMSM* hold, FMATRIX* m, int fg) {
  if (fg != 0) ts_pcam_cinit(chan);
  hold->hdmk = m;
  sceVu0CopyMatrix(hold->hm, *m);
  hold->flag = (hold->flag | PCAMH_EVAL | PCAMH_MATRIX | PCAMH_REFRESH) & ~(PCAMH_WORLD | PCAMH_PIN);
}

void ts_pcam_vhold(PCAMSC* chan, PCAMSM* hold, FVECTOR* v, int fg) {
  if (fg != 0) ts_pcam_cinit(chan);
  hold->hdv = v;
  sceVu0CopyVector(hold->hv, *v);
  hold->flag = (hold->flag | PCAMH_EVAL | PCAMH_REFRESH) & ~(PCAMH_MATRIX | PCAMH_WORLD | PCAMH_PIN);
  if (fg == 2) {
    hold->flag |= PCAMH_WORLD | PCAMH_PIN;
    std::printf("vhold %f %f %f\n", hold->hv[0], hold->hv[1], hold->hv[2]);
  }
}

void ts_pcam_matrix(PCAMSM* hold, FMATRIX m) {
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, hold->rr[2]);
  sceVu0RotMatrixY(m, m, hold->rr[1]);
  sceVu0RotMatrixX(m, m, hold->rr[0]);
  const bool refresh = (hold->flag & (PCAMH_FOLLOW | PCAMH_REFRESH)) != 0;
  if (hold->flag & PCAMH_MATRIX) {
    if (refresh && hold->hdmk) sceVu0CopyMatrix(hold->hm, *hold->hdmk.get());
    sceVu0MulMatrix(m, hold->hm, m);
  } else {
    if (refresh && hold->hdv)
      for (int i = 0; i < 3; ++i) hold->hv[i] = (*hold->hdv.get())[i];
    for (int i = 0; i < 3; ++i) m[3][i] += hold->hv[i];
  }
  hold->flag &= ~PCAMH_REFRESH;
}

void ts_pcam_gyakusan(FVECTOR* pi, PCAMSC* chan, PCAMSM* hold) {
  if (hold->flag & PCAMH_WORLD) return;
  const float* o = (hold->flag & PCAMH_MATRIX) ? hold->hm[3] : hold->hv;
  const float d[3] = {(*pi)[0] - o[0], (*pi)[1] - o[1], (*pi)[2] - o[2]};
  FMATRIX m;
  ts_pcam_matrix(hold, m);
  // The transpose of the frame's rotation: exact for rigid matrices.
  for (int i = 0; i < 3; ++i) chan->p[i] = m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
}

void ts_pcam_posinte(PCAMSC* chan, PCAMSM* hold, FVECTOR* out) {
  if (!(hold->flag & PCAMH_EVAL) && !(chan->flag & PCAM_MOVE) && !(hold->r.flag & PCAM_MOVE)) return;
  ts_pcam_spdacc(chan);
  if (hold->flag & PCAMH_WORLD) {
    if (hold->flag & PCAMH_PIN) {
      if ((hold->flag & (PCAMH_FOLLOW | PCAMH_REFRESH)) && hold->hdv)
        for (int i = 0; i < 3; ++i) hold->hv[i] = (*hold->hdv.get())[i];
      set4(*out, hold->hv[0], hold->hv[1], hold->hv[2], 1.0f);
    } else {
      set4(*out, chan->p[0], chan->p[1], chan->p[2], 1.0f);
    }
  } else {
    ts_pcam_ang(&hold->r, &hold->rr);
    FMATRIX m;
    ts_pcam_matrix(hold, m);
    FVECTOR p = {chan->p[0], chan->p[1], chan->p[2], 1.0f};
    sceVu0ApplyMatrix(hold->v, m, p);
    hold->v[3] = 1.0f;
    sceVu0CopyVector(*out, hold->v);
  }
  if (!(hold->flag & PCAMH_FOLLOW)) hold->flag &= ~PCAMH_EVAL;
}

void ts_pcam_pr2inte(FVECTOR* from, FVECTOR* ang, FVECTOR* to, float len) {
  // (0, 0, len) turned about X by -ang.x, then about Y by -ang.y, then about
  // Z by ang.z.
  const float ax = -(*ang)[0], ay = -(*ang)[1], az = (*ang)[2];
  float x = 0.0f, y = -len * std::sin(ax), z = len * std::cos(ax);
  const float x1 = x * std::cos(ay) + z * std::sin(ay);
  const float z1 = -x * std::sin(ay) + z * std::cos(ay);
  x = x1;
  z = z1;
  const float x2 = x * std::cos(az) - y * std::sin(az);
  const float y2 = x * std::sin(az) + y * std::cos(az);
  set4(*to, (*from)[0] + x2, (*from)[1] + y2, (*from)[2] + z, 1.0f);
}

void ts_pcam_pi2rot(FVECTOR* pos, FVECTOR* inte, FVECTOR* ang) {
  const float dx = (*inte)[0] - (*pos)[0];
  const float dy = (*inte)[1] - (*pos)[1];
  const float dz = (*inte)[2] - (*pos)[2];
  (*ang)[1] = -ts_pall_atan2(dx, dz);
  (*ang)[0] = ts_pall_atan2(dy, std::sqrt(dx * dx + dz * dz));
}

void ts_pcam_calc() {
  PCAMS* c = tspcam;
  switch (c->flag) {
    case PCAMW_PIA:
    case PCAMW_IPA:
      if (c->flag == PCAMW_PIA) {
        ts_pcam_posinte(&c->wp, &c->mp, &c->pos);
        ts_pcam_posinte(&c->wi, &c->mi, &c->inte);
      } else {
        ts_pcam_posinte(&c->wi, &c->mi, &c->inte);
        ts_pcam_posinte(&c->wp, &c->mp, &c->pos);
      }
      ts_pcam_pi2rot(&c->pos, &c->inte, &c->ang);
      pcam_anglen(c);
      break;
    case PCAMW_PAI:
      ts_pcam_posinte(&c->wp, &c->mp, &c->pos);
      ts_pcam_ang(&c->wa, &c->ang);
      ts_pcam_len(&c->len);
      ts_pcam_pr2inte(&c->pos, &c->ang, &c->inte, c->len.p);
      ts_pcam_gyakusan(&c->inte, &c->wi, &c->mi);
      break;
    case PCAMW_IAP:
      ts_pcam_posinte(&c->wi, &c->mi, &c->inte);
      ts_pcam_ang(&c->wa, &c->ang);
      ts_pcam_len(&c->len);
      ts_pcam_pr2inte(&c->inte, &c->ang, &c->pos, -c->len.p);
      ts_pcam_gyakusan(&c->pos, &c->wp, &c->mp);
      break;
    default:
      pcam_beta(c);
      break;
  }
  ts_pcam_len(&c->proj);
  UgPrint(4, 2, 3, scr_p[4], const_cast<char*>("P %f %f %f"), c->pos[0], c->pos[1], c->pos[2]);
  UgPrint(4, 2, 4, scr_p[4], const_cast<char*>("I %f %f %f"), c->inte[0], c->inte[1], c->inte[2]);
  UgPrint(4, 2, 5, scr_p[4], const_cast<char*>("A %f %f %f"), c->ang[0], c->ang[1], c->ang[2]);
}

// The countdown of a channel of a hold; a move that lands here stops its
// channel, so the hold is evaluated once more to show the target.
static void land(PCAMSC* chan, PCAMSM* hold) {
  const bool moving = chan->time != 0;
  ts_check_time_move(chan);
  if (moving && chan->time == 0) hold->flag |= PCAMH_EVAL;
}

void ts_pcam_work_mae() {
  PCAMS* c = tspcam;
  land(&c->wp, &c->mp);
  land(&c->wi, &c->mi);
  ts_check_time_move(&c->wa);
  land(&c->mp.r, &c->mp);
  land(&c->mi.r, &c->mi);
  ts_check_time_moveL(&c->len);
  ts_check_time_moveL(&c->proj);
}

void ts_pcam_work() {
  ts_pcam_calc();
  PCAMS* c = tspcam;
  sceVu0CopyVector(GameGbl.cam.posi, c->pos);
  sceVu0CopyVector(GameGbl.cam.ang, c->ang);
  GameGbl.cam.scr_z = c->proj.p;
}

void ts_pcam_pos_tmv(int rel, float x, float y, float z, int time, u8 c0, u8 c1) {
  pcam_tmv(&tspcam->wp, rel, x, y, z, time, c0, c1);
}

void ts_pcam_inte_tmv(int rel, float x, float y, float z, int time, u8 c0, u8 c1) {
  pcam_tmv(&tspcam->wi, rel, x, y, z, time, c0, c1);
}

void ts_pcam_ang_tmv(int rel, float x, float y, float z, int time, u8 c0, u8 c1) {
  PCAMSC* c = &tspcam->wa;
  pcam_tmv(c, rel, x, y, z, time, c0, c1);
  ts_pall_rot180V(&c->moku);
}

int ts_pcam_tmv_end(int no) {
  PCAMS* c = tspcam;
  PCAMSC* const chans[] = {&c->wp, &c->wi, &c->wa, &c->mp.r, &c->mi.r};
  if (no < 0 || no > 4) return 0;
  return chans[no]->time == 0 ? 1 : 0;
}

void ts_setEnvelopeMatrix(FMATRIX m0, FMATRIX m1, FMATRIX m2, FMATRIX m3) {
  sceVu0CopyMatrix(env_m[0], m0);
  sceVu0CopyMatrix(env_m[1], m1);
  sceVu0CopyMatrix(env_m[2], m2);
  sceVu0CopyMatrix(env_m[3], m3);
}

void ts_Envelope1vert(FVECTOR* v, FVECTOR* w, FVECTOR* out) {
  FVECTOR sum = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    FVECTOR t;
    sceVu0ApplyMatrix(t, env_m[i], *v);
    for (int k = 0; k < 4; ++k) sum[k] += (*w)[i] * t[k];
  }
  sceVu0CopyVector(*out, sum);
}
