/*
 * Runs a flame made of short-lived rising particles, either as a pure effect or as a hazard that
 * also hurts and has a range. Both share start, the emitter's Func and ObjDraw, but enter the
 * phase table differently: set_fire prepares the work itself and begins in ObjMain, while the
 * hazard goes through ObjInit and stays in ObjMain2. Drawing feeds back into the simulation, since
 * ObjDraw sets m_clip and the next Func stands still when it is 0. cvInitFireB has to build the
 * model before anything can be drawn.
 */
#include "effects/fire/cvfireb.h"

#include <cstdio>
#include <cstring>

#include "effects/fire/cvfire.h"
#include "effects/framework/cvsupport.h"
#include "stage/ugdata.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "system/debugtext.h"
#include "system/gamework.h"

using cvfireb::CParticle0;
using cvfireb::CParticleWork0;
using cvfireb::CPtclModel;
using cvfireb::CWorkFireB;

static_assert(sizeof(CWorkFireB) <= ZAKO_WORK_BLOCK, "the placement spawner's block holds the fire's work");
static_assert(sizeof(CPtclModel) == 144);

namespace cvfireb {

CPtclModel* ptclModelData;
CPtclModel* ptclModel;

// color, dcolor, speed_max, speed_min, dspeed_max, dspeed_min, life_max,
// area, create, scale.
const CSetting SETTINGS[4] = {
    {{255, 192, 128, 0},
     {0, -3, -3, 3},
     {-0.11f, -2.5f, -0.11f, 0.0f},
     {-0.1f, -1.7f, -0.1f, 0.0f},
     {0.001f, -0.022f, 0.0f, 0.0f},
     {0.0f, -0.02f, 0.0f, 0.0f},
     64,
     10.0f,
     32,
     72.0f},
    {{144, 176, 255, 0},
     {-3, -3, 0, 3},
     {-0.011f, -2.0f, -0.011f, 0.0f},
     {-0.01f, -1.0f, -0.01f, 0.0f},
     {0.0001f, -0.0022f, 0.0f, 0.0f},
     {0.0f, -0.002f, 0.0f, 0.0f},
     64,
     5.0f,
     48,
     50.0f},
    {{160, 200, 255, 0},
     {-3, -3, 0, 3},
     {-0.011f, -3.2f, -0.011f, 0.0f},
     {-0.01f, -1.6f, -0.01f, 0.0f},
     {0.0001f, -0.0022f, 0.0f, 0.0f},
     {0.0f, -0.002f, 0.0f, 0.0f},
     64,
     5.0f,
     48,
     60.0f},
    {{144, 176, 255, 0},
     {-3, -3, 0, 3},
     {-0.011f, -1.5f, -0.011f, 0.0f},
     {-0.01f, -0.8f, -0.01f, 0.0f},
     {0.0001f, -0.0022f, 0.0f, 0.0f},
     {0.0f, -0.002f, 0.0f, 0.0f},
     64,
     3.0f,
     32,
     30.0f},
};

namespace {

constexpr float kPi = 3.141592f, kTwoPi = 6.283184f;

// The box around the emitter whose sight keeps the fire running (negative
// y is up).
alignas(16) const float vMin[4] = {-20.0f, -200.0f, -20.0f, 0.0f};
alignas(16) const float vMax[4] = {20.0f, 0.0f, 20.0f, 0.0f};

void add4(CFVector* a, const CFVector& b) {
  a->x += b.x;
  a->y += b.y;
  a->z += b.z;
  a->w += b.w;
}

// (min - max) * 0.005 in each component.
CFVector relax_step(const CFVector& max, const CFVector& min) {
  CFVector d;
  // A two-hundredth of the way from max to min. For the default fire's y speed, (-1.7 + 2.5) *
  // 0.005 gives 0.004 a frame, so a flare-up takes about 200 frames to die down.
  d.Set((min.x - max.x) * 0.005f, (min.y - max.y) * 0.005f, (min.z - max.z) * 0.005f, (min.w - max.w) * 0.005f);
  return d;
}

}  // namespace

// The position moves by the old speed before the speed changes. A particle born with life 64 is
// freed by its 65th step, when the life reaches -1.
void CParticle0::Func() {
  add4(&m_posi, m_speed);
  add4(&m_speed, m_dspeed);
  m_zoom.x -= 1.125f;
  // Only y is drawn. The smallest scale in SETTINGS, 30, is down to 1.2 after 64 steps, so a
  // longer life or a smaller scale would make the size negative.
  m_zoom.y -= 0.45f;
  m_zoom.z -= 1.125f;
  m_life = static_cast<s16>(m_life - 1);
  if (m_life < 0) m_stat0 = 0;
  // Clamped at the bottom only, which is enough while no setting raises r, g or b.
  auto step = [](int c, int d) { return c + d < 0 ? 0 : c + d; };
  m_color.r = step(m_color.r, m_dcolor.r);
  m_color.g = step(m_color.g, m_dcolor.g);
  m_color.b = step(m_color.b, m_dcolor.b);
  // Alpha climbs by its step until the falling limit of twice the remaining life takes over. With
  // step 3 and life 64 it peaks on the 26th step: 75 + 3 = 78 is cut to 2 * 38 = 76, and from
  // there it falls by 2 a frame.
  const int a = m_color.a + m_dcolor.a, fade = 2 * m_life;
  m_color.a = a < fade ? a : fade;
  // A rotation of exactly 0 means the particle does not turn; other angles are kept between -pi
  // and pi.
  if (m_rot != 0.0f) {
    m_rot += m_drot;
    if (m_rot < -kPi) {
      m_rot += kTwoPi;
    } else if (m_rot > kPi) {
      m_rot -= kTwoPi;
    }
  }
  cvScrollLayer(&m_stq[0]);
  cvScrollLayer(&m_stq[1]);
}

void CParticleWork0::Init(const CVector<int>* color, const CVector<int>* dcolor, const CVector<float>* speed_max,
                          const CVector<float>* speed_min, const CVector<float>* dspeed_max,
                          const CVector<float>* dspeed_min, short life_max, float area, short create, float scale) {
  m_color = *color;
  m_dcolor = *dcolor;
  m_speed = m_speed_min = *speed_min;
  m_speed_max = *speed_max;
  m_speed_delta = relax_step(m_speed_max, m_speed_min);
  m_dspeed = m_dspeed_min = *dspeed_min;
  m_dspeed_max = *dspeed_max;
  m_dspeed_delta = relax_step(m_dspeed_max, m_dspeed_min);
  // Kept in sixteenths of a frame: 64 becomes 1024. A life_max of 2048 or more would not fit in
  // s16.
  m_life = static_cast<s16>(life_max * 16);
  m_scale = scale;
  m_area = area;
  m_create = create;
}

void CParticleWork0::Func(_objwork* objw) {
  if (m_clip == 0) return;  // out of sight: everything waits
  // Only x decides whether the whole vector is still relaxing. This works because each setting's
  // speed_max.x is below its speed_min.x; if they were equal the x step would be 0, the test would
  // stay true and y would drift without end.
  if (m_speed.x <= m_speed_min.x) add4(&m_speed, m_speed_delta);
  if ((cvRandStep() & 0xfff) < 12) m_speed = m_speed_max;  // a flare-up
  // A chance of create in 256: 32 gives one particle every 8 frames on average, so about 8 of the
  // 24 slots are in use. When the pool is full this spawn is simply dropped.
  if ((cvRandStep() & 0xff) < m_create) {
    if (CParticle0* p = Search(m_begin)) {
      const float u1 = cvRandf();
      cvRandf();  // the y of the spread is not used
      const float u3 = cvRandf();
      p->m_posi.Set(objw->posi[0] + (2.0f * u1 - 1.0f) * m_area, objw->posi[1],
                    objw->posi[2] + (2.0f * u3 - 1.0f) * m_area, objw->posi[3]);
      p->m_speed = m_speed;
      p->m_dspeed = m_dspeed;
      p->m_color = m_color;
      p->m_dcolor = m_dcolor;
      p->m_life = static_cast<s16>(m_life >> 4);
      p->m_zoom.Set(m_scale, m_scale, m_scale, 0.0f);
      p->m_rot = cvRandf() * kTwoPi - kPi;
      p->m_drot = cvRandf() * 0.04f - 0.02f;
      p->m_neji = cvRandf() * 0.6f - 0.3f;
      for (CFVector& l : p->m_stq) {
        const float ds = cvRandf() * 0.08f - 0.04f;
        const float dt = cvRandf() * 0.08f - 0.04f;
        l.Set(1.0f, 1.0f, ds, dt);
      }
    }
  }
  // Runs after the spawn, so a new particle takes its first step in the frame it is born.
  CObjwork<CParticle0>::Func();
}

}  // namespace cvfireb

namespace {

CWorkFireB* work_of(_objwork* objw) { return static_cast<CWorkFireB*>(objw->Work.get()); }

template <class T>
CVector<T> vec(const T (&a)[4]) {
  CVector<T> v;
  v.Set(a[0], a[1], a[2], a[3]);
  return v;
}

// Settings, an empty pool and a first emission at once; false when the pool
// could not be had.
bool start(CWorkFireB* w, const cvfireb::CSetting& s) {
  // dist is left alone here, because for a placed hazard the spawner has already written it.
  std::memset(w->m_rsv, 0, sizeof w->m_rsv);
  CParticleWork0& pw = w->m_pwork0;
  const CIVector color = vec(s.color), dcolor = vec(s.dcolor);
  const CFVector smax = vec(s.speed_max), smin = vec(s.speed_min);
  const CFVector dmax = vec(s.dspeed_max), dmin = vec(s.dspeed_min);
  pw.Init(&color, &dcolor, &smax, &smin, &dmax, &dmin, s.life_max, s.area, s.create, s.scale);
  // Counts as seen until the first draw decides; with 0, Func would return before emitting
  // anything.
  pw.m_clip = 1;
  return cvProcReset(&pw, cvfireb::N_POOL);
}

void ObjDraw(_objwork* objw);

// The placed hazard's first frame (the spawner set Work, its range and posi).
void ObjInit(_objwork* objw) {
  CWorkFireB* w = work_of(objw);
  if (!start(w, cvfireb::SETTINGS[0])) {
    UgOutFlagReset(objw);  // it may be placed again
    cvProcAbort(objw);
    return;
  }
  objw->Draw = nullptr;
  objw->DrMir = nullptr;
  objw->DrEff = ObjDraw;
  w->m_pwork0.Func(objw);
  // Entry 3 of ObjFuncTbl, ObjMain2, which adds the range and hit tests to what ObjMain does.
  objw->bun0 = 3;
}

void ObjMain(_objwork* objw) { work_of(objw)->m_pwork0.Func(objw); }

// The placed hazard: burns, hurts what touches it, and goes once the hero
// is out of its range (a hero at the limit is out).
void ObjMain2(_objwork* objw) {
  CWorkFireB* w = work_of(objw);
  w->m_pwork0.Func(objw);
  // Height and horizontal distance are tested apart, and failing either one ends the fire. Phase 2
  // leads the next dispatch to ObjDelete, and the return skips the hit test for this frame.
  if (UgPirDistCheckY(objw->posi, w->dist.ydis) == -1 || UgPirDistCheckXZ(objw->posi, w->dist.xzdis) == -1) {
    UgOutFlagReset(objw);
    objw->bun0 = 2;
    return;
  }
  UgFire00HitCheck(objw);
}

void ObjDelete(_objwork* objw) {
  CWorkFireB* w = work_of(objw);
  cvProcRelease(objw, w, &w->m_pwork0);
}

void ObjDraw(_objwork* objw) {
  CParticleWork0& pw = work_of(objw)->m_pwork0;
  // Must be worked out on every draw, even while the fire is hidden, as nothing else sets m_clip
  // back to 1 once it is 0.
  pw.m_clip = cvBoxSeen(objw->posi, cvfireb::vMin, cvfireb::vMax) ? 1 : 0;
  if (pw.m_clip == 0 || cvfireb::ptclModelData == nullptr) return;
  cvDrawTwinParticles(cvfireb::ptclModelData, &cvfireb::ptclModel, pw, [](const CParticle0* p, CIVector* rgba) {
    *rgba = p->m_color;
    return p->m_zoom.y;
  });
}

const CvPhaseTable ObjFuncTbl = {ObjInit, ObjMain, ObjDelete, ObjMain2};

// A pure-effect fire at pos with setting s; null when none could start.
_objwork* set_fire(const float* pos, const cvfireb::CSetting& s) {
  _objwork* objw = cvProcClaim(cvfireb::STAT1, 1, sizeof(CWorkFireB), pos, true);
  if (objw == nullptr) return nullptr;
  CWorkFireB* w = work_of(objw);
  // A pure effect stays in ObjMain, which does not read the range.
  w->dist.xzdis = w->dist.ydis = 0;
  if (!start(w, s)) {
    cvProcAbort(objw);
    return nullptr;
  }
  objw->DrEff = ObjDraw;
  return objw;
}

}  // namespace

void cvObjFireB(_objwork* objw) { cvProcDispatch(ObjFuncTbl, objw); }

void cvInitFireB() {
  cvfireb::ptclModelData = cvNewTwinModel(cvfireb::MASK_SLOT, cvfireb::FIRE_SLOT);
  cvfireb::ptclModel = cvfireb::ptclModelData;
}

_objwork* cvSetFireB(float* pos) { return set_fire(pos, cvfireb::SETTINGS[0]); }

_objwork* cvSetFireB_Test(CVector<float>& pos, int kind) {
  if (kind < 0 || kind > 2) std::printf("cvSetFireB_Test: kind %d unknown, default fire\n", kind);
  const bool known = kind >= 0 && kind <= 2;
  // Kinds are shifted by one past the default: kind 0 takes SETTINGS[1], while -1 or 7 takes
  // SETTINGS[0].
  _objwork* objw = set_fire(pos, cvfireb::SETTINGS[known ? kind + 1 : 0]);
  if (objw && kind == 0 && fontDispID == 5) std::printf("m_scale..%f\n", work_of(objw)->m_pwork0.m_scale);
  return objw;
}
