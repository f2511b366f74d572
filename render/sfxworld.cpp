/*
 * Advances a model's motion by one frame and leaves the world matrix of each joint in its COORD.
 * GetSfxWorldMatrix decodes the base block, blends in a fading one, moves the counters, settles
 * the end state and composes the joints. The decode buffer carries the local pose between these
 * steps, and WorldIpMotion may rewrite its rotations before the final composition. SetActCnt and
 * SetActSpeed change the base block that the next step will read. The remaining routines blend
 * matrices, either linearly or by turning about an axis.
 */
#include "render/sfxworld.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/ee/arith.h"
#include "render/sfxobj.h"

namespace {

constexpr float kHalfPi = std::bit_cast<float>(0x3FC90FDBu);
constexpr float kQuarterPi = std::bit_cast<float>(0x3F490FD8u);  // slightly below pi / 4
constexpr float kPi = std::bit_cast<float>(0x40490FD8u);         // slightly below pi
constexpr float kNoRotation = 1e-11f;
constexpr int kWrapSteps = 4096;  // subtractions before a wrap falls back to fmod

// x, y, z scaled by the reciprocal square root of their squared length; w kept.
void normalise3(float v[4]) {
  const float k = ee_fdiv(1.0f, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  for (int i = 0; i < 3; ++i) v[i] *= k;
}

void cross3(float out[3], const float a[3], const float b[3]) {
  // The results go through locals so that out may be one of the inputs.
  const float x = a[1] * b[2] - a[2] * b[1];
  const float y = a[2] * b[0] - a[0] * b[2];
  const float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

float max_abs3(const float v[3]) {
  float f = std::fabs(v[0]);
  if (std::fabs(v[1]) > f) f = std::fabs(v[1]);
  if (std::fabs(v[2]) > f) f = std::fabs(v[2]);
  return f;
}

// x - x^3/3 + x^5/5 - x^7/7 + x^9/9 with the stored coefficients.
float atan_series(float x) {
  // t runs through the odd powers of x. The series suits arguments from -1 to 1, so
  // GetInterPolateAxis folds larger ones first.
  const float x2 = x * x;
  float t = x;
  float sum = x;
  t *= x2;
  sum -= t * 0.33333334f;
  t *= x2;
  sum += t * 0.2f;
  t *= x2;
  sum -= t * 0.14285715f;
  t *= x2;
  sum += t * 0.11111111f;
  return sum;
}

// Needs a positive e, which end_handling ensures. A counter of 65 with an end of 30 goes to 35,
// then 5. When c is so large that subtracting e no longer changes it, fmod ends the loop.
float wrap_down(float c, float e) {
  for (int n = 0; e <= c; ++n) {
    const float next = c - e;
    if (next == c || n >= kWrapSteps) return std::fmod(c, e);
    c = next;
  }
  return c;
}

float wrap_up(float c, float e) {
  for (int n = 0; c < 0.0f; ++n) {
    const float next = c + e;
    if (next == c || n >= kWrapSteps) {
      // fmod keeps the sign of c, so e is added; an exact multiple would then land on e itself and
      // becomes 0.
      c = std::fmod(c, e) + e;
      return c >= e ? 0.0f : c;
    }
    c = next;
  }
  return c;
}

// The end handling of a block after its counter moved. With `reset` the
// motion's EndFlag starts at 0 for this block; the base block sets 1 at the
// end of a stopping action and 2 when a looping action wraps.
void end_handling(MOTION* m, MBLOCK& b, bool base, bool reset) {
  if (reset) m->EndFlag = SFX_END_RUNNING;
  if (b.StopFlag) {
    // A stopping action rests on MotionEndCnt itself and reports its end again on each step it
    // stays there, whereas a looping one treats that value as frame 0.
    if (b.MotionEndCnt <= b.MotionCnt) {
      b.MotionCnt = b.MotionEndCnt;
      if (base) m->EndFlag = SFX_END_STOPPED;
    }
    // Running backwards past the start holds frame 0 without reporting an end.
    if (b.MotionCnt < 0.0f) b.MotionCnt = 0.0f;
    return;
  }
  if (b.MotionEndCnt <= 0.0f) {
    // A looping action of no frames stays on frame 0.
    if (b.MotionCnt != 0.0f) {
      b.MotionCnt = 0.0f;
      if (base) m->EndFlag = SFX_END_LOOPED;
    }
    return;
  }
  if (b.MotionEndCnt <= b.MotionCnt) {
    b.MotionCnt = wrap_down(b.MotionCnt, b.MotionEndCnt);
    if (base) m->EndFlag = SFX_END_LOOPED;
  } else if (b.MotionCnt < 0.0f) {
    b.MotionCnt = wrap_up(b.MotionCnt, b.MotionEndCnt);
    if (base) m->EndFlag = SFX_END_LOOPED;
  }
}

// World matrices from the decoded local matrices: each joint composed under
// its parents, then placed by the base coordinate.
void compose_world(MOTION* m) {
  // Works from the local matrices afresh each time, so it can run twice in a frame, as it does
  // when WorldIpMotion is active.
  const FMATRIX* local = SfxDecodeBuff();
  for (int j = 0; j < m->CoordNum; ++j) {
    sceVu0CopyMatrix(m->pCoord[j].Mtx, local[j]);
    m->pCoord[j].Flag = 0;
  }
  for (int j = 0; j < m->CoordNum; ++j) GetLwMtx(&m->pCoord[j]);
  // The base is applied in a pass of its own, after all joints are composed; applied earlier, it
  // would reach a child a second time through its parent.
  COORD* base = m->pBaseCoord;
  // A negative Flag keeps base->Mtx as it stands instead of rebuilding it from Rot and Trans.
  if (base->Flag >= 0) GetRotTransMatrixXYZ(base->Mtx, &base->Rot, &base->Trans);
  for (int j = 0; j < m->CoordNum; ++j) sceVu0MulMatrix(m->pCoord[j].Mtx, base->Mtx, m->pCoord[j].Mtx);
}

}  // namespace

void GetSfxWorldMatrix(SFXOBJ* pObj) {
  MOTION* m = pObj->pMot;
  // The blocks by type, block order kept within a type.
  int list[6][SFX_MBLOCK_NUM];
  int count[6] = {};
  for (int k = 0; k < SFX_MBLOCK_NUM; ++k) {
    const int t = m->Mb[k].Type;
    if (t >= MB_BASE && t <= MB_WORLD_IP) list[t][count[t]++] = k;
  }
  // Without a base block nothing moves, and the joints keep their previous matrices.
  if (count[MB_BASE] == 0) return;
  const int base_index = list[MB_BASE][0];
  MBLOCK& base = m->Mb[base_index];
  m->BaseIndex = static_cast<s16>(base_index);
  // Taken before the counter advances, so that a synchronised fade block is decoded at the same
  // fraction of its action: base frame 10 of 40 puts a 20-frame fade action on frame 5.
  const float phase = ee_fdiv(base.MotionCnt, base.MotionEndCnt);
  MBLOCK* fade = nullptr;
  if (count[MB_FADE] > 0) {
    m->IpIndex = static_cast<s16>(list[MB_FADE][0]);
    fade = &m->Mb[m->IpIndex];
    if (base.SyncFlag != 0 && base.SyncFlag == fade->SyncFlag) fade->MotionCnt = phase * fade->MotionEndCnt;
  }

  FMATRIX* local = SfxDecodeBuff();
  DecodeMotion(local, m, base_index);
  if (fade) {
    FMATRIX* old = SfxDecodeBuffIp();
    DecodeMotion(old, m, m->IpIndex);
    // Weight is the old action's share: 1 shows only the old pose, 0 only the new one.
    for (int j = 0; j < m->CoordNum; ++j) LinerInterPolateMatrix(local[j], local[j], old[j], fade->Weight);
  }

  base.MotionCnt += base.CntSpeed;
  if (fade) {
    // A base speed of 0 freezes the fade along with the action.
    if (base.CntSpeed != 0.0f) {
      fade->MotionCnt += fade->CntSpeed;
      // Dividing by the remaining count before reducing it gives a straight fall to 0: at speed 1,
      // weight 1 and count 4 pass through 0.75, 0.5 and 0.25 to 0. The absolute speed lets the
      // fade finish when the action runs backwards.
      fade->Weight -= ee_fdiv(fade->Weight, fade->OutCnt);
      fade->OutCnt -= std::fabs(base.CntSpeed);
    }
    if (fade->OutCnt <= 0.0f) {
      fade->Type = MB_FREE;
      for (MBLOCK& b : m->Mb) {
        if (b.Type == MB_MIX_FADE) b.Type = MB_FREE;
      }
    }
  }

  // Every block listed above is examined, freed or not: EndFlag ends as the
  // verdict of the last one.
  for (int t = MB_BASE; t <= MB_MIX_FADE; ++t) {
    for (int i = 0; i < count[t]; ++i) {
      const int k = list[t][i];
      end_handling(m, m->Mb[k], k == base_index, true);
    }
  }

  if (count[MB_WORLD_IP] > 0) WorldIpMotion(pObj);
  compose_world(m);
}

void SetActCnt(SFXOBJ* pObj, float Cnt) {
  SFXOBJ* a = GetActiveSfx(pObj);
  if (!a || !a->pMot || a->pMot->CoordNum == 0) return;
  MOTION* m = a->pMot;
  MBLOCK& b = m->Mb[m->BaseIndex & 3];
  // The new count goes through the usual limits: 35 in a 30-frame loop becomes 5 and reports a
  // wrap. Otherwise EndFlag keeps its value, as no reset is asked for.
  b.MotionCnt = Cnt;
  end_handling(m, b, true, false);
}

void SetActSpeed(SFXOBJ* pObj, float Speed) {
  // Acts on pObj's own motion, not on the active record of the chain as SetActCnt does.
  if (!pObj || !pObj->pMot) return;
  MOTION* m = pObj->pMot;
  m->Mb[m->BaseIndex & 3].CntSpeed = Speed;
}

void WorldIpMotion(SFXOBJ* pObj) {
  MOTION* m = pObj->pMot;
  MBLOCK* w = nullptr;
  for (MBLOCK& b : m->Mb) {
    if (b.Type == MB_WORLD_IP) {
      w = &b;
      break;
    }
  }
  if (!w) return;
  // Gives the blend its target, this frame's world matrices.
  compose_world(m);
  const float speed = m->Mb[m->BaseIndex & 3].CntSpeed;
  int moving = 0;
  for (int j = 0; j < m->CoordNum; ++j) {
    COORD& c = m->pCoord[j];
    if (!((w->OnFlag >> j) & 1) || !(c.WipCnt > 0.0f)) continue;
    // Each step starts from the last blended matrix, so the share grows as WipCnt falls: at speed
    // 1 a count of 4 uses 1/4, 1/3, 1/2 and 1, arriving on the fourth step.
    InterPolateMatrix(c.Mtx, c.MtxSav, c.Mtx, 1.0f / c.WipCnt);
    sceVu0CopyMatrix(c.MtxSav, c.Mtx);
    c.WipCnt -= speed;
    if (c.WipCnt < 0.0f) c.WipCnt = 0.0f;
    ++moving;
  }
  if (moving == 0) {
    w->Type = MB_FREE;
    return;
  }
  FMATRIX* local = SfxDecodeBuff();
  // Every joint is converted back, not just the moving ones, because a blended parent changes the
  // local matrix its child needs. Only the rotation is replaced; the decoded translation stays.
  for (int j = 0; j < m->CoordNum; ++j) {
    const COORD& c = m->pCoord[j];
    const COORD* parent = c.Super ? c.Super.get() : m->pBaseCoord.get();
    FMATRIX inv, rel;
    sceVu0InversMatrix(inv, parent->Mtx);
    sceVu0MulMatrix(rel, inv, c.Mtx);
    CopyRotMatrix(local[j], rel);
  }
}

void LinerInterPolateMatrix(FMATRIX dm, FMATRIX m0, FMATRIX m1, float Weight) {
  float l[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 4; ++i) l[r][i] = (1.0f - Weight) * m0[r][i] + Weight * m1[r][i];
  }
  float x[4], y[4], z[4];
  std::memcpy(x, l[0], sizeof x);
  normalise3(x);
  // Row 1 loses its part along row 0, and row 2 is rebuilt as their cross product, so the blended
  // row 2 is discarded. Any scale in the rotation rows is lost.
  const float d = l[1][0] * x[0] + l[1][1] * x[1] + l[1][2] * x[2];
  for (int i = 0; i < 4; ++i) y[i] = l[1][i] - d * x[i];
  normalise3(y);
  cross3(z, x, y);
  z[3] = 0.0f;
  std::memcpy(dm[0], x, 16);
  std::memcpy(dm[1], y, 16);
  std::memcpy(dm[2], z, 16);
  std::memcpy(dm[3], l[3], 16);
}

void LinerInterPolateMatrixBuff(FMATRIX* dm, FMATRIX* m0, FMATRIX* m1, int num, u_long flag, float weight) {
  for (int k = 0; k < num; ++k) {
    // Bit 20 alone selects matrices 5 to 20. From index 64 on nothing is blended, since a shift
    // that wide is undefined; skipped entries of dm keep their contents.
    const u_long bits = k < 64 ? (flag >> k) & 0xFFFF : 0;
    if (bits != 0) LinerInterPolateMatrix(dm[k], m0[k], m1[k], weight);
  }
}

void InterPolateMatrixLightTmp2(FMATRIX dm, FMATRIX m0, FMATRIX m1, float Weight) {
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 4; ++i) dm[r][i] = (1.0f - Weight) * m0[r][i] + Weight * m1[r][i];
  }
}

void GetInterPolateAxis(FVECTOR* Axis, FMATRIX StartMtx, FMATRIX EndMtx) {
  // R = m0^T m1 on the rotation part; A = R - I.
  float r[3][3], a[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = StartMtx[0][i] * EndMtx[0][j] + StartMtx[1][i] * EndMtx[1][j] + StartMtx[2][i] * EndMtx[2][j];
      a[i][j] = r[i][j] - (i == j ? 1.0f : 0.0f);
    }
  }
  float c[3][3];
  // The axis is the direction R leaves unchanged, so it is perpendicular to the rows of A, and the
  // cross product of two rows points along it. The largest of the three is used because nearly
  // parallel rows give a poor direction.
  cross3(c[0], a[1], a[2]);
  cross3(c[1], a[2], a[0]);
  cross3(c[2], a[0], a[1]);
  const float f1 = max_abs3(c[0]), f2 = max_abs3(c[1]), f3 = max_abs3(c[2]);
  const float *p, *q;
  float f;
  if (f1 >= f2 && f1 >= f3) {
    p = a[1], q = a[2], f = f1;
  } else if (f2 >= f3) {
    p = a[2], q = a[0], f = f2;
  } else {
    p = a[0], q = a[1], f = f3;
  }
  // With almost no rotation the result is a zero axis and angle, which axis2mat turns into the
  // identity.
  if (f < kNoRotation) {
    std::memset(*Axis, 0, sizeof(FVECTOR));
    return;
  }
  float n[4], u[4] = {p[0], p[1], p[2], 0.0f}, v[4];
  cross3(n, p, q);
  n[3] = 0.0f;
  normalise3(n);
  normalise3(u);
  cross3(v, n, u);
  v[3] = 0.0f;
  normalise3(v);
  // R' = B R B^T with B's rows n, u, v: only row 1 is needed.
  float ru[3], rv[3];
  for (int i = 0; i < 3; ++i) {
    ru[i] = r[i][0] * u[0] + r[i][1] * u[1] + r[i][2] * u[2];
    rv[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2];
  }
  // u and v span the plane of rotation, so these are the sine and cosine of the angle.
  const float s = u[0] * rv[0] + u[1] * rv[1] + u[2] * rv[2];
  const float co = u[0] * ru[0] + u[1] * ru[1] + u[2] * ru[2];
  float angle;
  // A half turn with s at 0 also starts from angle 0; the negative cosine makes it pi below.
  if (std::bit_cast<u32>(s) == 0) {
    angle = 0.0f;
  } else if (std::bit_cast<u32>(co) == 0) {
    angle = kHalfPi;
  } else {
    const float t = std::fabs(ee_fdiv(s, co));
    // Above 1, atan(t) = pi/4 - atan((1 - t) / (1 + t)) brings the argument into range: t = 3
    // becomes -0.5.
    angle = t > 1.0f ? kQuarterPi - atan_series((1.0f - t) / (1.0f + t)) : atan_series(t);
  }
  // The signs dropped by fabs restore the quadrant: s 0.5 and co -0.866 give 0.524, then 2.618.
  if (std::signbit(co)) angle = kPi - angle;
  if (s < 0.0f) angle = -angle;
  (*Axis)[0] = n[0];
  (*Axis)[1] = n[1];
  (*Axis)[2] = n[2];
  (*Axis)[3] = angle;
}

// Since the angle in Axis is overwritten, a later call with another weight needs the full angle
// restored first.
void AxisInterPolate(FMATRIX DistMtx, FMATRIX StartMtx, FMATRIX EndMtx, FVECTOR* Axis, float Weight) {
  (*Axis)[3] *= Weight;
  FMATRIX rot, t;
  axis2mat(rot, Axis);
  sceVu0CopyMatrix(t, StartMtx);
  // Computed before DistMtx is written, so DistMtx may be either input.
  float trans[4];
  for (int i = 0; i < 4; ++i) trans[i] = StartMtx[3][i] + (EndMtx[3][i] - StartMtx[3][i]) * Weight;
  std::memset(t[3], 0, 16);
  sceVu0MulMatrix(DistMtx, rot, t);
  std::memcpy(DistMtx[3], trans, 16);
}

// The axis must have unit length, or the result is not a pure rotation.
void axis2mat(FMATRIX m, FVECTOR* axis) {
  const float x = (*axis)[0], y = (*axis)[1], z = (*axis)[2];
  const float c = __cos((*axis)[3]), s = __sin((*axis)[3]);
  const float k = 1.0f - c;
  sceVu0UnitMatrix(m);
  m[0][0] = c + k * x * x;
  m[0][1] = k * x * y + s * z;
  m[0][2] = k * x * z - s * y;
  m[1][0] = k * x * y - s * z;
  m[1][1] = c + k * y * y;
  m[1][2] = k * y * z + s * x;
  m[2][0] = k * x * z + s * y;
  m[2][1] = k * y * z - s * x;
  m[2][2] = c + k * z * z;
}

float __sin(float rad) {
  static constexpr float kCoef[4] = {0.16666667f, 0.05f, 0.023809524f, 0.013888889f};
  // Each factor is 1 / (2 * 3), 1 / (4 * 5) and so on, turning one Taylor term into the next, up
  // to rad^9. The angle is not reduced, so the caller keeps it in range.
  const float nx2 = -(rad * rad);
  float term = rad, sum = rad;
  for (const float k : kCoef) {
    term = term * nx2 * k;
    sum += term;
  }
  return sum;
}

float __cos(float rad) {
  // The factors 1 / (1 * 2), 1 / (3 * 4) and so on lead up to rad^8; at pi the sum is about
  // -0.976.
  static constexpr float kCoef[4] = {0.5f, 0.083333336f, 0.033333335f, 0.017857144f};
  const float nx2 = -(rad * rad);
  float term = 1.0f, sum = 1.0f;
  for (const float k : kCoef) {
    term = term * nx2 * k;
    sum += term;
  }
  return sum;
}
