/*
 * Runs the ripples from claim to drawing. cvSetHamonB takes a particle from the singleton and
 * seeds its place, plane, life and growth; Func ages it, and MakePacket turns its current state
 * into one quad. The particles live in the singleton's block, so a ripple can only start once
 * Instance has succeeded.
 */
#include "effects/environment/cvhamonb.h"

#include <cstdio>

#include "effects/environment/cvenvobj.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvsupport.h"
#include "system/debugtext.h"
#include "system/gamework.h"

CBillBoard* CParticleHamonB::ptclModelData;
CObjHamonB* CObjHamonB::m_instance;
_objwork* CObjHamonB::m_objw;
const CvUpdateRow<CObjHamonB> CObjHamonB::UpdateTable[CV_PHASES] = {&CObjParticle<CParticleHamonB>::OnInit,
                                                                    &CObjParticle<CParticleHamonB>::OnMain,
                                                                    &CObjParticle<CParticleHamonB>::OnDelete};

namespace {

constexpr int kGrey = 128;
constexpr u64 kByDestAlpha = 0x58;    // Cs * Ad + Cd
constexpr u64 kColourOnly = 0x53001;  // alpha test NEVER keeping colour; Z GEQUAL

}  // namespace

// Alpha doubles as the life counter: a ripple started at 64 with zoom speed 1.0 is deleted on its
// 64th call, at scale 64.
int CParticleHamonB::Func(CCommand*) {
  m_scale += m_zoom_spd;
  m_alpha = static_cast<s16>(m_alpha - 1);
  if (m_alpha <= 0) Delete();
  return 1;
}

void CParticleHamonB::MakeDrawEnv(CGifPacket* pp, CBillBoard* model) {
  cvEnvDrawEnv(pp, kByDestAlpha, kColourOnly, model->m_texid, 1);
}

// Scale, turn, move, then project: scaling after the move would also multiply the ring's position
// and drag it off its point.
int CParticleHamonB::MakePacket(CCommand*, CBillBoard* model, CGifPacket* pp) {
  CIVector c;
  c.Set(m_alpha, m_alpha, m_alpha, m_alpha);
  CFMatrix m;
  cvScaleMatrix(&m, m_scale, m_scale, m_scale);
  cvEnvTurnToNormal(&m, m_normal);
  sceVu0TransMatrix(m, m, m_posi);
  sceVu0MulMatrix(m, GameGbl.d_wsm, m);
  return cvEnvQuad(pp, model, m, c);
}

CObjHamonB* CObjHamonB::Instance() { return cvSingleton(m_instance, m_objw); }

// Fails unless all N_ALLOC particles were obtained, so a partly filled set is not accepted.
bool CObjHamonB::Init() {
  m_command.m_color.Set(kGrey, kGrey, kGrey, 0);
  m_count = 0;
  m_clipbox.m_enable = 0;
  if (fontDispID == 5) std::printf("HamonB:SPAD size..0x%x\n", SPAD_SIZE);
  return cvEnvReset(this, N_ALLOC, N_ALLOC);
}

void CObjHamonB::OnDrEff(_objwork*) {
  if (CParticleHamonB::ptclModelData != nullptr) cvDrawParticles(this, CParticleHamonB::ptclModelData);
  // Outside the model test, so the alpha is cleared even when there is no quad to draw.
  cvAlphaFill(0);
}

// The command block keeps just the latest ripple's values; each particle holds its own copy, so
// later calls leave running ripples unchanged.
void cvSetHamonB(float* posi, float* normal, int alpha) {
  CObjHamonB* obj = CObjHamonB::Instance();
  if (obj == nullptr) return;
  CParticleHamonB* p = obj->Search();
  if (p == nullptr) return;
  CParticleHamonB::CCommand& cmd = obj->m_command;
  cmd.m_posi.Set(posi[0], posi[1], posi[2], posi[3]);
  cmd.m_normal.Set(normal[0], normal[1], normal[2], normal[3]);
  cmd.m_color.a = alpha;
  p->m_posi = cmd.m_posi;
  p->m_normal = cmd.m_normal;
  p->m_scale = 0.0f;
  p->m_alpha = static_cast<s16>(alpha);
  // Varies growth between ripples: a cvRandf of 0.5 gives 0.7 + 0.5 * 0.5 = 0.95 per step.
  p->m_zoom_spd = CParticleHamonB::ZOOM_MIN + cvRandf() * (CParticleHamonB::ZOOM_MAX - CParticleHamonB::ZOOM_MIN);
}
