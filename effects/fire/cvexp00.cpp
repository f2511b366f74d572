/*
 * Emits explosion flashes from a pool of 32 and steps, draws and releases them through one record.
 * cvInitExp00 must have built the shared model before anything shows. The set functions claim the
 * record and reserve the pool; the phase handlers then spawn flashes while the life lasts, let the
 * remaining ones run out and free everything.
 */
#include "effects/fire/cvexp00.h"

#include <cstring>

#include "effects/fire/cvfire.h"
#include "effects/framework/cvsupport.h"
#include "platform/dma/libdma.h"
#include "system/gamework.h"
#include "system/memory.h"

using cvexp00::CParticle;
using cvexp00::CParticleWork;
using cvexp00::CPtclModel;
using cvexp00::CWork;

namespace cvexp00 {

CPtclModel* ptclModelData;
CPtclModel* ptclModel;
int count;

// The alpha drops by 3 from 127 and frees the flash on the 42nd step, when it reaches 1. Growth
// loses 5% a step, so the side tends towards 20 times its first growth.
void CParticle::Func() {
  m_zoom += m_dzoom;
  m_dzoom = static_cast<float>(static_cast<double>(m_dzoom) * 0.95);
  m_alpha = static_cast<s16>(m_alpha - 3);
  if (m_alpha < 4) {
    m_stat0 = 0;
    return;
  }
  cvScrollLayer(&m_stq[0]);
  cvScrollLayer(&m_stq[1]);
}

void CParticleWork::Func(_objwork* objw) {
  // The test passes for 48 of 256 values, on average every fifth frame or so. Only passed tests
  // use up life, even when the pool is full, and the phase ends below 0, so a life of 5 allows
  // six.
  if ((cvRandStep() & 0xff) < m_create) {
    if (CParticle* p = Search(m_begin)) {
      const float rx = cvRandf(), ry = cvRandf(), rz = cvRandf();
      p->m_posi.Set(objw->posi[0] + (rx - 0.5f) * m_area.x, objw->posi[1] + (ry - 0.5f) * m_area.y,
                    objw->posi[2] + (rz - 0.5f) * m_area.z, objw->posi[3]);
      p->m_zoom = 0.0f;
      p->m_dzoom = static_cast<float>((1.0 + static_cast<double>(cvRandf())) * static_cast<double>(m_zoom));
      p->m_alpha = 127;
      alignas(16) CIVector spark;
      spark.Set(128, 32, 0, 128);
      cvSetSparcA(p->m_posi, 2, 3, &spark, 0.3f);
      for (CFVector& l : p->m_stq) {
        const float ds = cvRandf() * 0.08f - 0.04f;
        const float dt = cvRandf() * 0.08f - 0.04f;
        l.Set(1.0f, 1.0f, ds, dt);
      }
      count = (count + 1) % 10;
      if (count == 0) CSound::On(static_cast<long>(SOUND), objw->posi, 0);
    }
    m_life = static_cast<s16>(m_life - 1);
    if (m_life < 0) objw->bun0 = 2;
  }
  // Stepping comes after the spawn, so a new flash has already grown from side 0 when it is first
  // drawn.
  CObjwork<CParticle>::Func();
}

}  // namespace cvexp00

namespace {

CWork* work_of(_objwork* objw) { return static_cast<CWork*>(objw->Work.get()); }

void ObjInit(_objwork* objw) { objw->bun0 = 1; }

void ObjMain(_objwork* objw) { work_of(objw)->m_pwork.Func(objw); }

// Emits no more; the particles run out, and the frame without one left
// releases everything.
void ObjDelete(_objwork* objw) {
  CWork* w = work_of(objw);
  if (cvProcUpdate(w->m_pwork) == 0) cvProcRelease(objw, w, &w->m_pwork);
}

void ObjDraw(_objwork* objw) {
  if (cvexp00::ptclModelData == nullptr) return;  // no area set-up yet
  cvDrawTwinParticles(cvexp00::ptclModelData, &cvexp00::ptclModel, work_of(objw)->m_pwork,
                      [](const CParticle* p, CIVector* rgba) {
                        rgba->Set(255, 96, 64, p->m_alpha);
                        return p->m_zoom;
                      });
}

const CvPhaseTable ObjFuncTbl = {ObjInit, ObjMain, ObjDelete, nullptr};

}  // namespace

void cvObjExp00(_objwork* objw) { cvProcDispatch(ObjFuncTbl, objw); }

void cvInitExp00() {
  cvexp00::ptclModelData = cvNewTwinModel(cvexp00::MASK_SLOT, cvexp00::FIRE_SLOT);
  cvexp00::ptclModel = cvexp00::ptclModelData;
}

void cvSetExp00(float* vf, float area, int life) { cvSetExp00b(vf, area, 10.0f, life); }

void cvSetExp00b(float* vf, float area, float zoom, int life) {
  _objwork* objw = cvProcClaim(cvexp00::STAT1, 0, sizeof(CWork), vf);
  if (objw == nullptr) return;
  CParticleWork& pw = work_of(objw)->m_pwork;
  pw.m_area.Set(area, area, area, 0.0f);
  pw.m_zoom = zoom;
  pw.m_life = static_cast<s16>(life);
  pw.m_create = cvexp00::CREATE;
  if (!cvProcReset(&pw, cvexp00::N_POOL)) {
    cvProcAbort(objw);
    return;
  }
  // The drawing is attached last, once the pool exists, so an aborted record never gets it here.
  objw->DrEff = ObjDraw;
}
