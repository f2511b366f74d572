/*
 * Moves the values of event scenes by a per-frame speed and acceleration, on vector, float and
 * integer channels. A timed move first puts the displacement in spd and the end point in moku,
 * marks the moving axes, then rewrites spd and acc as eased steps. The countdown later stops the
 * channel and sets it on moku, which absorbs what rounding left over. PCAM_MOVE is the signal to
 * the owner that the channel needs advancing.
 */
#include "events/tspchan.h"

#include "events/tspall.h"
#include "platform/ee/arith.h"

namespace {

void set3(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// A timed move of t frames over the displacement held in c->spd.
void start_move(PCAMSC* c, int t, u8 c0, u8 c1) {
  // Must come before comm_jigen_spd: it finds the moving axes by a displacement in spd that is not
  // 0, and an ease-in (c0 = 0) replaces spd with 0.
  comm_p128b_ft(c, t);
  comm_jigen_spd(&c->spd, &c->acc, static_cast<float>(t), c0, c1);
}

}  // namespace

void ts_pcam_cinit(PCAMSC* c) {
  set3(c->p, 0.0f, 0.0f, 0.0f, 1.0f);
  set3(c->spd, 0.0f, 0.0f, 0.0f, 0.0f);
  set3(c->acc, 0.0f, 0.0f, 0.0f, 0.0f);
  sceVu0CopyVector(c->moku, c->p);
  c->flag = 0;
  c->time = 0;
}

void ts_pcam_linit(PCAMSL* c, float p) {
  *c = PCAMSL{};
  c->p = p;
}

void ts_pcam_spdacc(PCAMSC* c) {
  for (int i = 0; i < 4; ++i) {
    c->spd[i] += c->acc[i];
    c->p[i] += c->spd[i];
  }
}

// The target bits stay set, because ts_check_time_move calls this first and tests them afterwards.
// The time is left alone too.
void ts_pcam_spdclr(PCAMSC* c) {
  set3(c->spd, 0.0f, 0.0f, 0.0f, 0.0f);
  set3(c->acc, 0.0f, 0.0f, 0.0f, 0.0f);
  c->flag &= ~PCAM_MOVE;
}

void ts_pcamsl_spdclr(PCAMSL* c) {
  c->spd = c->acc = 0.0f;
  c->flag &= ~PCAM_MOVE;
}

void ts_pcamsr_spdclr(PCAMSR* c) {
  c->spd = c->acc = 0;
  c->flag &= ~PCAM_MOVE;
}

void ts_pcam_len(PCAMSL* c) {
  c->spd += c->acc;
  c->p += c->spd;
  // Only the value is held; spd and acc keep running.
  if (c->p < 1.0f) c->p = 1.0f;
}

void ts_pcam_ang(PCAMSC* r, FVECTOR* out) {
  ts_pcam_spdacc(r);
  ts_pall_rot180V(&r->p);
  for (int i = 0; i < 3; ++i) (*out)[i] = r->p[i] * 3.141592f / 180.0f;
}

void comm_p128b_ft(PCAMSC* c, int time) {
  for (int i = 0; i < 3; ++i)
    if (c->spd[i] != 0.0f) c->flag |= PCAM_MOKUX << i;
  // The countdowns take 0 as untimed, so a shorter duration is raised to 1 or the landing on moku
  // would never come.
  c->time = time < 1 ? 1 : time;
  c->flag |= PCAM_MOVE;
}

void comm_jigen_spd(FVECTOR* spd, FVECTOR* acc, float t, u8 c0, u8 c1) {
  for (int i = 0; i < 3; ++i) {
    const float d = (*spd)[i];
    float s, a;
    if (!(t >= 1.0f)) {
      // No frames to spread it over: the whole way at the first advance.
      s = d;
      a = 0.0f;
    } else if (c0 == c1 || (c1 == 0 && t == 2.0f)) {
      // The ease-out law has no solution over two frames: constant speed.
      s = d / t;
      a = 0.0f;
    } else if (c0 == 0) {
      // The advance adds acc before it moves, so the steps are a, 2a ... ta and sum to a * t(t +
      // 1) / 2. For d = 10, t = 4: a = 1, steps 1, 2, 3, 4.
      a = d / ((t * t + t) * 0.5f);
      s = 0.0f;
    } else if (c1 == 0) {
      a = d / -((t + 1.0f) * (t - 2.0f) * 0.5f);
      // Advance k moves by s + k * a, so this start brings the speed to 0 at advance t.
      s = -t * a;
    } else {
      // r is the ratio of end to start speed. For c0 = 1, c1 = 3, t = 4, d = 20: s = 2.5, a = 1,
      // steps 3.5, 4.5, 5.5, 6.5, which sum to 20.
      const float r = static_cast<float>(c1) / static_cast<float>(c0);
      s = d * 2.0f / (t * (r + 1.0f));
      a = s * (r - 1.0f) / (t + 1.0f);
    }
    (*spd)[i] = s;
    (*acc)[i] = a;
  }
}

// Runs after start_move and overwrites its easing on the other axes. The displacement comes in d
// because c->spd holds a speed by then.
void comm_p160a_houb(FVECTOR* d, PCAMSC* c, float t, int axis) {
  for (int i = 0; i < 3; ++i) {
    if (i == axis) continue;
    c->spd[i] = t >= 1.0f ? (*d)[i] / t : (*d)[i];
    c->acc[i] = 0.0f;
  }
}

void comm_jigen_spdL(PCAMSL* c, float t, u8 c0, u8 c1) {
  FVECTOR spd = {c->spd, c->spd, c->spd, 0.0f}, acc = {0.0f, 0.0f, 0.0f, 0.0f};
  comm_jigen_spd(&spd, &acc, t, c0, c1);
  c->spd = spd[0];
  c->acc = acc[0];
}

void comm_jigen_spdR(PCAMSR* c, float t, u8 c0, u8 c1) {
  const float d = static_cast<float>(c->spd);
  FVECTOR spd = {d, d, d, 0.0f}, acc = {0.0f, 0.0f, 0.0f, 0.0f};
  comm_jigen_spd(&spd, &acc, t, c0, c1);
  // Truncation can leave the steps short: 10 over 4 frames at constant speed gives 2 a frame, 8 in
  // all. ts_check_time_moveRT makes up the rest by setting p to moku.
  c->spd = ee_ftoi(spd[0]);
  c->acc = ee_ftoi(acc[0]);
}

void ts_check_time_move(PCAMSC* c) {
  if (c->time == 0) return;
  c->time -= 1;
  if (c->time != 0) return;
  ts_pcam_spdclr(c);
  for (int i = 0; i < 3; ++i) {
    // Unmarked axes keep the position they have reached instead of jumping to moku.
    if (c->flag & (PCAM_MOKUX << i)) {
      c->p[i] = c->moku[i];
      c->flag &= ~(PCAM_MOKUX << i);
    }
  }
}

int ts_check_time_moveL(PCAMSL* c) {
  if (c->time == 0) return 0;
  c->time -= 1;
  if (c->time != 0) return 0;
  c->p = c->moku;
  ts_pcamsl_spdclr(c);
  return 1;
}

int ts_check_time_moveRT(PCAMSR* c) {
  if (c->time == 0) return 0;
  c->time -= 1;
  if (c->time != 0) return 0;
  c->p = c->moku;
  ts_pcamsr_spdclr(c);
  return 1;
}

void pt_check_spdset(PCAMSC* c, float x, float y, float z) {
  if (x == 0.0f && y == 0.0f && z == 0.0f) {
    ts_pcam_spdclr(c);
    return;
  }
  set3(c->spd, x, y, z, 0.0f);
  set3(c->acc, 0.0f, 0.0f, 0.0f, 0.0f);
  c->flag |= PCAM_MOVE;
}

void pt_accset(PCAMSC* c, float x, float y, float z) {
  set3(c->acc, x, y, z, 0.0f);
  c->flag |= PCAM_MOVE;
}

void comm_sys_spd1(PCAMSC* c, int axis, float v) {
  if (axis < 0 || axis > 2) return;
  c->spd[axis] = v;
  c->acc[axis] = 0.0f;
  if (c->spd[0] == 0.0f && c->spd[1] == 0.0f && c->spd[2] == 0.0f) {
    ts_pcam_spdclr(c);
  } else if (v != 0.0f) {
    c->flag |= PCAM_MOVE;
  }
}

void comm_getft_mv(PCAMSC* c, float x, float y, float z, int t, u8 c0, u8 c1) {
  if (t == 0) {
    ts_pcam_spdclr(c);
    return;
  }
  set3(c->spd, x, y, z, 0.0f);
  set3(c->moku, c->p[0] + x, c->p[1] + y, c->p[2] + z, 1.0f);
  start_move(c, t, c0, c1);
}

void comm_getft_mvp(PCAMSC* c, float x, float y, float z, int t, u8 c0, u8 c1) {
  if (t == 0) {
    ts_pcam_spdclr(c);
    return;
  }
  set3(c->moku, x, y, z, 1.0f);
  set3(c->spd, x - c->p[0], y - c->p[1], z - c->p[2], 0.0f);
  start_move(c, t, c0, c1);
}

void comm_getft_mh(PCAMSC* c, float x, float y, float z, int t, u8 c0, u8 c1, int axis) {
  comm_getft_mv(c, x, y, z, t, c0, c1);
  if (t == 0) return;
  FVECTOR d = {x, y, z, 0.0f};
  comm_p160a_houb(&d, c, static_cast<float>(t), axis);
}

void comm_getft_mhp(PCAMSC* c, float x, float y, float z, int t, u8 c0, u8 c1, int axis) {
  FVECTOR d = {x - c->p[0], y - c->p[1], z - c->p[2], 0.0f};
  comm_getft_mvp(c, x, y, z, t, c0, c1);
  if (t == 0) return;
  comm_p160a_houb(&d, c, static_cast<float>(t), axis);
}
