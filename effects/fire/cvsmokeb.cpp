/*
 * Puts out smoke and dust puffs from four kinds of emitter that share one particle type, one spawn
 * routine and one draw. The cvSet functions pass a Setting row, adjusted where needed, to start,
 * which claims the record, fills the emitter and sizes its pool; the emitter is itself the pool.
 * CObjSmokeB and CObjSmokeE release puffs over time, CObjSmokeC and CObjSmokeD in a single frame,
 * and the finish phase then lives out what is left. A smoke E does not end by itself: the returned
 * record is the handle with which cvDeleteSmokeE stops it.
 */
#include "effects/fire/cvsmokeb.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "effects/fire/cvfire.h"
#include "effects/framework/cvsupport.h"
#include "platform/vu/libvu0.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/k_math.h"

CBillBoardTwin<64, 64>* CParticleSmokeB::ptclModelData;

const CvUpdateRow<CObjSmokeB> CObjSmokeB::UpdateTable[CV_PHASES] = {&CObjSmokeB::OnInit, &CObjSmokeB::OnMain,
                                                                    &CObjSmokeB::OnDelete};
// Only the main phase differs; init and delete are CObjSmokeB's, so a change there reaches all
// four kinds.
const CvUpdateRow<CObjSmokeC> CObjSmokeC::UpdateTable[CV_PHASES] = {&CObjSmokeB::OnInit, &CObjSmokeC::OnMain,
                                                                    &CObjSmokeB::OnDelete};
const CvUpdateRow<CObjSmokeD> CObjSmokeD::UpdateTable[CV_PHASES] = {&CObjSmokeB::OnInit, &CObjSmokeD::OnMain,
                                                                    &CObjSmokeB::OnDelete};
const CvUpdateRow<CObjSmokeE> CObjSmokeE::UpdateTable[CV_PHASES] = {&CObjSmokeB::OnInit, &CObjSmokeE::OnMain,
                                                                    &CObjSmokeB::OnDelete};

namespace {

constexpr u64 kDark = 0x52;   // Cd - Cs * Ad: the smoke darkens
constexpr u64 kLight = 0x58;  // Cd + Cs * Ad: the dust lightens
constexpr float kPi = 3.141592f;
constexpr float kRingStep = 0.1963495f;  // 2 pi / 32
constexpr float kRingStart = 15.0f;      // a ring's puffs start this many speeds out

// A set function's row: what the class record starts with.
struct Setting {
  float area[4];
  int color[4];
  // Sets how fast puffs grow, not their first size: Birth picks m_dzoom from one to two times this
  // value.
  float zoom;
  float speed[4];
  int puffs;  // the block, and m_life
  u64 gs_alpha;
};

const Setting kSmokeB = {{0, 0, 0, 0}, {48, 48, 48, 128}, 0.0f, {0, -2, 0, 0}, 0, kDark};
const Setting kSmokeC = {{20, 20, 20, 0}, {32, 32, 32, 128}, 1.5f, {0, -0.5f, 0, 0}, 4, kLight};
const Setting kSmokeD = {{0, 0, 0, 0}, {64, 64, 64, 96}, 1.5f, {0, -1, 0, 0}, 32, kLight};
const Setting kSmokeE = {{0, 0, 0, 0}, {32, 32, 32, 128}, 2.5f, {0, 0, 0, 0}, 80, kDark};

template <class T>
CVector<T> vec(const T (&a)[4]) {
  CVector<T> v;
  v.Set(a[0], a[1], a[2], a[3]);
  return v;
}

float times_double(float a, double k) { return static_cast<float>(static_cast<double>(a) * k); }

// Claims a record and a class record T at posi filled from s; its block
// holds s.puffs. Null, with nothing kept, when the record, the class record
// or a block of at least one puff cannot be had.
template <class T>
T* start(float* posi, const Setting& s, _objwork** out = nullptr) {
  _objwork* objw;
  T* obj;
  if (!CObjectManager<T, CGlobalContainer>::Build(objw, obj, posi)) return nullptr;
  new (obj) T;
  CObjectManager<T, CGlobalContainer>::SetDrEff(objw);
  obj->m_area = vec(s.area);
  obj->m_color = vec(s.color);
  obj->m_direction.Set(0, 0, 0, 0);
  obj->m_gs_alpha = s.gs_alpha;
  obj->m_zoom = s.zoom;
  obj->m_speed = vec(s.speed);
  obj->m_life = static_cast<s16>(s.puffs);
  obj->m_create = 0;
  if (!cvProcReset(obj, s.puffs)) {
    Delete(Heap(), obj);
    cvEraseObjwork(objw);
    return nullptr;
  }
  if (out) *out = objw;
  return obj;
}

CObjSmokeE* live_smoke_e(_objwork* objw) {
  if (objw == nullptr || objw->stat0 != CV_EFFECT_FAMILY || objw->stat1 != CObjSmokeE::STAT1) return nullptr;
  auto* e = static_cast<CObjSmokeE*>(objw->Work.get());
  // A handle can outlast its smoke and its record may serve another effect by then, so Work is
  // cast only after the type test, and the owner must be this very record.
  return e != nullptr && e->m_owner.get() == objw ? e : nullptr;
}

}  // namespace

void CParticleSmokeB::Func() {
  for (int i = 0; i < 4; ++i) {
    m_posi[i] += m_speed[i];
    m_speed[i] *= m_dspeed;
  }
  m_zoom += m_dzoom;
  // The shrinking step gives growth a limit: a first step of 2 adds up to at most about 100.
  m_dzoom = times_double(m_dzoom, 0.98);
  // Compared before it could wrap: a puff fainter than two steps ends here
  // rather than coming back opaque.
  const int left = m_alpha - m_dalpha;
  if (left <= m_dalpha) {
    m_stat0 = 0;
    return;
  }
  m_alpha = static_cast<u16>(left);
  for (CFVector& l : m_stq) {
    cvScrollLayer(&l);
    l.z *= 0.97f;
    l.w *= 0.97f;
  }
}

CParticleSmokeB* CObjSmokeB::Birth(const float* source, const CFVector* ring, const CFVector& speed, float zoom,
                                   bool endless) {
  CParticleSmokeB* p = Search(m_begin);
  if (p == nullptr) return nullptr;
  CFVector o;
  if (ring) {
    o = *ring;
  } else {
    const float rx = cvRandf() - 0.5f, ry = cvRandf() - 0.5f, rz = cvRandf() - 0.5f;
    o.Set(rx * m_area.x, ry * m_area.y, rz * m_area.z, 0.0f);
  }
  for (int i = 0; i < 4; ++i) p->m_posi[i] = o[i] + source[i];
  p->m_speed = speed;
  p->m_dspeed = endless ? 0.98f : 1.0f;
  p->m_zoom = zoom;
  p->m_dzoom = static_cast<float>((1.0 + static_cast<double>(cvRandf())) * static_cast<double>(m_zoom));
  // Alpha is kept in steps of 1/256, which OnDrEff shifts away again: 128 is stored as 32768. With
  // an m_dalpha of 192 such a puff ends on its 170th update.
  p->m_alpha = static_cast<u16>(m_color.a * 256);
  p->m_dalpha = endless ? static_cast<u16>(96 + cvRandStep() % 192) : D_ALPHA;
  for (CFVector& l : p->m_stq) {
    const float ds = cvRandf() * 0.2f - 0.1f;
    const float dt = cvRandf() * 0.2f - 0.1f;
    l.Set(1.0f, 1.0f, ds, dt);
  }
  return p;
}

void CObjSmokeB::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjSmokeB::OnMain(_objwork* objw) {
  // start leaves m_create at 0, so the first puff comes on the first main frame and the next ones
  // every CREATE frames.
  m_create = static_cast<s16>(m_create - 1);
  if (m_create <= 0) {
    m_create = CREATE;
    Birth(objw->posi, nullptr, m_speed, 0.0f, false);
    m_life = static_cast<s16>(m_life - 1);
    // A release is spent even when Birth found no free puff. A life of 2 makes three attempts, the
    // last one taking it to -1.
    if (m_life < 0) objw->bun0 = 2;
  }
  cvProcUpdate(*this);
}

void CObjSmokeB::OnDelete(_objwork* objw) { cvProcFinish(this, objw); }

void CObjSmokeB::OnDrEff(_objwork*) {
  if (CParticleSmokeB::ptclModelData == nullptr) return;  // no area set-up yet
  CBillBoardTwin<64, 64>* in_use;
  cvDrawTwinParticles(
      CParticleSmokeB::ptclModelData, &in_use, *this,
      [this](const CParticleSmokeB* p, CIVector* rgba) {
        rgba->Set(m_color.r, m_color.g, m_color.b, p->m_alpha >> 8);
        return p->m_zoom;
      },
      m_gs_alpha);
}

void CObjSmokeC::OnMain(_objwork* objw) {
  // The pool was sized to m_life, so there is an element for each birth. The puffs take their
  // first step in the finish phase.
  for (int i = 0; i < m_life; ++i) Birth(objw->posi, nullptr, m_speed, BIG_ZOOM, false);
  objw->bun0 = 2;
}

void CObjSmokeD::OnMain(_objwork* objw) {
  const float k = m_speed.y;
  if (fontDispID == 5) std::printf("y..%f\n", k);
  const CFVector& d = m_direction;
  // The two angles turn the z axis, the normal of a ring built in x and y, onto d, whose length
  // does not matter. (0, -1, 0) gives ry 0 and rx a quarter turn, so that ring lies flat.
  const float ry = _atan2(d.x, _sqrt(d.y * d.y + d.z * d.z));
  const float rx = -_atan2(d.y, d.z);
  alignas(16) CFMatrix lsm;
  sceVu0UnitMatrix(lsm);
  // m_speed.y serves as the ring's outward speed; its minus sign only moves each puff to the
  // opposite side of the circle.
  lsm.m[0][0] = lsm.m[1][1] = lsm.m[2][2] = k;
  sceVu0RotMatrixY(lsm, lsm, ry);
  sceVu0RotMatrixX(lsm, lsm, rx);
  for (int n = 0; n < LOOP; ++n) {
    const float a = -kPi + static_cast<float>(n) * kRingStep;
    alignas(16) float u[4] = {std::sin(a), std::cos(a), 0.0f, 1.0f};  // a round ring
    alignas(16) CFVector speed;
    sceVu0ApplyMatrix(speed, lsm, u);
    // The matrix carries the w of 1 in u through; left in, it would add 1 to the puff's w on each
    // update.
    speed.w = 0.0f;
    CFVector ring;
    ring.Set(speed.x * kRingStart, speed.y * kRingStart, speed.z * kRingStart, 0.0f);
    Birth(objw->posi, &ring, speed, 0.0f, false);
  }
  objw->bun0 = 2;
}

void CObjSmokeE::OnMain(_objwork* objw) {
  m_count = static_cast<s16>(m_count - 1);
  if (m_count < 0) {
    m_count = COUNT;
    // The position is read afresh at each birth, so the smoke follows ref as the caller moves it,
    // and ref must stay valid until births stop. They are COUNT + 1 frames apart, since m_count
    // has to fall below 0.
    Birth(m_posi ? &m_posi->x : objw->posi, nullptr, m_speed, BIG_ZOOM, true);
  }
  cvProcUpdate(*this);
}

void cvSetSmokeB(float* posi, float* area, float scale, int life) {
  Setting s = kSmokeB;
  for (int i = 0; i < 4; ++i) s.area[i] = area[i];
  s.zoom = scale;
  s.puffs = life;
  start<CObjSmokeB>(posi, s);
}

void cvSetSmokeC(float* posi) { start<CObjSmokeC>(posi, kSmokeC); }

void cvSetSmokeG(float* posi, int* color, float len) {
  Setting s = kSmokeC;
  for (int i = 0; i < 4; ++i) s.color[i] = color[i];
  s.zoom = len * 0.5f;
  s.puffs = 1;
  start<CObjSmokeC>(posi, s);
}

void cvSetSmokeD(float* posi, float* direction) {
  cvSetSmokeC(posi);
  if (CObjSmokeD* d = start<CObjSmokeD>(posi, kSmokeD))
    d->m_direction.Set(direction[0], direction[1], direction[2], direction[3]);
}

void cvSetSmokeF(float* posi, float power) {
  Setting s = kSmokeD;
  s.color[0] = s.color[1] = s.color[2] = 48;
  // A power of 1 gives 96, 0.5 gives 62 and 0 gives 28, so a weak ring starts fainter but not
  // invisible.
  s.color[3] = static_cast<int>(96.0f * (1.0f - 0.7f * (1.0f - power)));
  s.zoom = 1.5f * power;
  s.speed[1] = -power;
  if (CObjSmokeD* d = start<CObjSmokeD>(posi, s)) d->m_direction.Set(0.0f, -1.0f, 0.0f, 1.0f);
}

_objwork* cvSetSmokeE2(float* posi, float* ref, float* speed) {
  Setting s = kSmokeE;
  for (int i = 0; i < 4; ++i) s.speed[i] = speed[i];
  _objwork* objw = nullptr;
  CObjSmokeE* e = start<CObjSmokeE>(posi, s, &objw);
  if (e == nullptr) return nullptr;
  e->m_posi = reinterpret_cast<CFVector*>(ref);
  e->m_count = 0;
  e->m_owner = objw;
  return objw;
}

_objwork* cvSetSmokeE(float* posi) {
  // cvSetSmokeE2 copies the speed, so a local array will do, but it keeps the address of posi.
  alignas(16) float drift[4] = {8.0f, -4.0f, 0.0f, 0.0f};
  return cvSetSmokeE2(posi, posi, drift);
}

void cvDeleteSmokeE(_objwork* objw) {
  // Only births stop; puffs already out fade at their own pace before the record is freed.
  if (live_smoke_e(objw)) objw->bun0 = 2;
}

void cvLocateSmokeE(_objwork* objw, float* posi) {
  if (live_smoke_e(objw) == nullptr) return;
  // Births use this position only when the smoke was started with a null ref.
  for (int i = 0; i < 4; ++i) objw->posi[i] = posi[i];
}
