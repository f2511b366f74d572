/*
 * Runs two camera-facing rings on shared state: one grows while its band thins, the other shrinks
 * while its band thickens. The cvSet functions build a record, register it for effect drawing and
 * then fill it through Init. Each update changes radius, band and alpha together and sets bun0 to
 * 2 when the ring is spent. Drawing turns radius and band into two edge matrices over one of the
 * two shared models.
 */
#include "effects/feedback/cv_enemywave_a.h"

#include <cstring>

#include "effects/feedback/cvfbdraw.h"
#include "effects/framework/cvsupport.h"
#include "system/memory.h"

CSonicModel* CObjEbWaveA::modelData;
const CvUpdateRow<CObjEbWaveA> CObjEbWaveA::UpdateTable[CV_PHASES] = {&CObjSonicA::OnInit, &CObjEbWaveA::OnMain,
                                                                      &CObjSonicA::OnDelete};
const CvUpdateRow<CObjEcWaveA> CObjEcWaveA::UpdateTable[CV_PHASES] = {&CObjSonicA::OnInit, &CObjEcWaveA::OnMain,
                                                                      &CObjSonicA::OnDelete};

CIVector effect_color[2] = {{{128}, {128}, {128}, {96}}, {{64}, {64}, {64}, {96}}};

namespace {

constexpr int kSlots[2] = {11, 22};
constexpr u64 kTestFacing = 0x73001;  // alpha test NEVER keeping colour only; Z GREATER
constexpr float kBreakGrow = 0.06f, kBreakNarrow = 0.76f;
constexpr int kBreakFade = 5;
constexpr float kCatchShrink = 0.05f, kCatchWiden = 1.4f;
constexpr int kCatchBrighten = 5;
constexpr float kHalfPi = 1.570796f;

}  // namespace

void CObjEbWaveA::Initialize() {
  modelData = ee_ptr<CSonicModel>(getBuff(1, 2 * sizeof(CSonicModel), nullptr, nullptr));
  for (int i = 0; i < 2; ++i) modelData[i].Init(kSlots[i]);
}

void CObjEbWaveA::Init(CFVector* posi, float zoom, CIVector* color, float width, int tex) {
  m_texture = static_cast<s8>(tex);
  m_posi = posi;
  m_zoom = zoom;
  m_width = width;
  m_color = *color;
}

// The band shrinks geometrically, so growth converges: width 400 adds 24, then 18.24, and so on
// towards radius 100. From alpha 96 the 19th update leaves 1, which is below 5 and ends the ring
// before alpha can go negative.
void CObjEbWaveA::OnMain(_objwork* objw) {
  m_zoom += m_width * kBreakGrow;
  m_width *= kBreakNarrow;
  m_color.a -= kBreakFade;
  if (m_color.a < kBreakFade) objw->bun0 = 2;
}

void CObjEbWaveA::OnDrEff(_objwork*) {
  if (modelData == nullptr) return;
  float r[2];
  Radii(m_zoom, m_width, r);
  CFMatrix lsm[2];
  // Both edges get the same quarter turn and facing; they differ in scale alone.
  for (int k = 0; k < 2; ++k) {
    cvScaleMatrix(&lsm[k], r[k], r[k], r[k]);
    sceVu0RotMatrixX(lsm[k], lsm[k], kHalfPi);
    cvFacingMatrix(&lsm[k], *m_posi, lsm[k]);
  }
  DrawRing(&modelData[m_texture & 1], lsm, &m_color, kTestFacing, 0);
}

void CObjEcWaveA::Init(CFVector* posi, float zoom) {
  m_mochifuku = cvGetMochifuku();
  m_posi = posi;
  m_zoom = zoom;
  m_width = 1.0f;
  m_color.Set(128, 128, 128, 0);
  m_texture = 0;
}

void CObjEcWaveA::OnMain(_objwork* objw) {
  cvFollowHeld(objw, &m_posi, &m_mochifuku);
  const float step = m_width * kCatchShrink;
  m_zoom -= step;
  // From zoom 100 and width 1 the steps run 0.05, 0.07, 0.098 and so on; this first holds in the
  // 20th update.
  if (m_zoom < step) objw->bun0 = 2;
  m_width *= kCatchWiden;
  m_color.a += kCatchBrighten;
}

void cvSetEbWaveA(float* vf) {
  _objwork* objw;
  CObjEbWaveA* obj;
  if (!CObjEbWaveAManager::Build(objw, obj, vf)) return;
  CObjEbWaveAManager::SetDrEff(objw);
  obj->Init(reinterpret_cast<CFVector*>(objw->posi), 0.0f, &effect_color[0], 400.0f, 0);
}

void cvSetShabonWave(float* vf, float scale) {
  _objwork* objw;
  CObjEbWaveA* obj;
  if (!CObjEbWaveAManager::Build(objw, obj, vf)) return;
  CObjEbWaveAManager::SetDrEff(objw);
  obj->Init(reinterpret_cast<CFVector*>(objw->posi), scale, &effect_color[1], 2.0f * scale, 1);
}

void cvSetEcWaveA(float* vf) {
  _objwork* objw;
  CObjEcWaveA* obj;
  if (!CObjEcWaveAManager::Build(objw, obj, vf)) return;
  CObjEcWaveAManager::SetDrEff(objw);
  // The caller's vector is kept, not the record's copy, so it must stay valid while m_posi points
  // to it.
  obj->Init(reinterpret_cast<CFVector*>(vf), 100.0f);
}
