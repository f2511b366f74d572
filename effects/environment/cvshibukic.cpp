/*
 * Keeps one pool of splash droplets that cvSetShibukiC fills and the inherited update phases run.
 * Each droplet carries its own position, velocity, size and alpha, while the shared command
 * supplies the colour and otherwise just records the latest start. Drawing goes through the sprite
 * model: OpenPacket opens it on the packet, MakePacket adds droplets and ClosePacket closes it, so
 * the three belong together in that order.
 */
#include "effects/environment/cvshibukic.h"

#include "effects/environment/cvenvobj.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvsupport.h"

CBillBoardSprite* CParticleShibukiC::ptclModelData;
CObjShibukiC* CObjShibukiC::m_instance;
_objwork* CObjShibukiC::m_objw;
const CvUpdateRow<CObjShibukiC> CObjShibukiC::UpdateTable[CV_PHASES] = {&CObjParticle<CParticleShibukiC>::OnInit,
                                                                        &CObjParticle<CParticleShibukiC>::OnMain,
                                                                        &CObjParticle<CParticleShibukiC>::OnDelete};

namespace {

constexpr int kGrey = 64;
constexpr s16 kAlpha = 128;
constexpr u64 kAdditive = 0x48;
constexpr u64 kColourOnly = 0x73001;  // alpha test NEVER keeping colour; Z GREATER

}  // namespace

int CParticleShibukiC::Func(CCommand*) {
  for (int i = 0; i < 4; ++i) m_posi[i] += m_speed[i];
  m_speed.y += GRAV;
  for (int i = 0; i < 4; ++i) m_speed[i] *= GENSOKU;
  m_alpha = static_cast<s16>(m_alpha - D_ALPHA);
  // From 128 in steps of 2, the 64th update reaches 0 and frees the droplet, so alpha never turns
  // negative.
  if (m_alpha < D_ALPHA) Delete();
  return 1;
}

void CParticleShibukiC::MakeDrawEnv(CGifPacket* pp, CBillBoardSprite* model) {
  cvEnvDrawEnv(pp, kAdditive, kColourOnly, model->m_texid, 0);
}

int CParticleShibukiC::MakePacket(CCommand* cmd, CBillBoardSprite* model, CGifPacket*) {
  CIVector c = cmd->m_color;
  c.a = m_alpha;
  cvPutFacingSprite(model, m_posi, m_zoom, c);
  return 1;
}

void CParticleShibukiC::ClosePacket(CGifPacket* pp, CBillBoardSprite* model, int) { cvCloseSprites(pp, model); }

CObjShibukiC* CObjShibukiC::Instance() { return cvSingleton(m_instance, m_objw); }

bool CObjShibukiC::Init() {
  m_command.m_color.Set(kGrey, kGrey, kGrey, 0);
  m_clipbox.m_enable = 0;
  return cvEnvReset(this, N_ALLOC, CParticleShibukiC::N_BLOCK);
}

void CObjShibukiC::OnDrEff(_objwork*) {
  if (CParticleShibukiC::ptclModelData != nullptr) cvDrawParticles(this, CParticleShibukiC::ptclModelData);
}

void cvSetShibukiC(CVector<float>* pos, float area, float speed, int num) {
  CObjShibukiC* obj = CObjShibukiC::Instance();
  if (obj == nullptr) return;
  // The copy keeps the centre fixed even if pos refers to the command's own m_posi, which the loop
  // overwrites.
  const CFVector at = *pos;
  CParticleShibukiC::CCommand& cmd = obj->m_command;
  for (int i = 0; i < num; ++i) {
    CFVector v;
    // With the second scaling below, speed acts squared: at speed 2, x and z lie within 1.6 of
    // zero and y runs from -2 to -8, which is upward.
    v.x = (cvRandf() * 0.8f - 0.4f) * speed;
    v.y = (cvRandf() * -1.5f - 0.5f) * speed;
    v.z = (cvRandf() * 0.8f - 0.4f) * speed;
    v.w = 0.0f;
    for (int k = 0; k < 4; ++k) v[k] *= speed;
    CParticleShibukiC* p = obj->Search();
    const float half = area / 2.0f;
    cmd.m_posi.x = at.x + (-half + cvRandf() * area);
    cmd.m_posi.y = at.y + (-half + cvRandf() * area);
    cmd.m_posi.z = at.z + (-half + cvRandf() * area);
    cmd.m_posi.w = at.w;
    cmd.m_speed = v;
    // Skipping only here means a full pool still overwrites the command and uses up the random
    // numbers for velocity and place.
    if (p == nullptr) continue;
    p->m_posi = cmd.m_posi;
    p->m_speed = cmd.m_speed;
    p->m_alpha = kAlpha;
    // Sizes run from 1.25 to 5.
    p->m_zoom = (cvRandf() * 0.75f + 0.25f) * CParticleShibukiC::SCALE;
  }
}
