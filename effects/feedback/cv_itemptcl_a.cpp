/*
 * Feeds two shared particle pools, sparkles and bubbles, that run the same particle code with
 * different gravity and sprite model. A cvSet function fetches the pool's singleton and calls
 * CreateParticle, which fills the pool's m_command and starts a free particle from it. Func then
 * moves and fades each particle until its alpha runs out, and MakePacket turns it into a sprite.
 * The models must be set up by CParticleItemptclA::Initialize before anything is drawn.
 */
#include "effects/feedback/cv_itemptcl_a.h"

#include <algorithm>
#include <bit>
#include <new>

#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvsingleton.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/memory.h"

CIVector color_tbl[7] = {
    {{255}, {32}, {32}, {128}},   // red
    {{32}, {255}, {32}, {128}},   // green
    {{0}, {64}, {255}, {128}},    // blue
    {{255}, {255}, {0}, {128}},   // yellow
    {{0}, {255}, {255}, {128}},   // cyan
    {{255}, {0}, {255}, {128}},   // magenta
    {{255}, {255}, {255}, {128}}  // white
};

CBillBoardSprite* CParticleItemptclA::ptclModelTable;
CBillBoardSprite* CParticleItemptclA::ptclModelData;
CObjItemptclA* CObjItemptclA::m_instance;
CObjBubbleB* CObjBubbleB::m_instance;
_objwork* CObjItemptclA::m_record;
_objwork* CObjBubbleB::m_record;
const CvUpdateRow<CObjItemptclA> CObjItemptclA::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticleItemptclA>::OnInit, &CObjItemptclA::OnMain, &CObjParticle<CParticleItemptclA>::OnDelete};

namespace {

constexpr int kSparkleSlot = 17, kBubbleSlot = 0;
constexpr int kWhite = 6;
constexpr float kSparkleSpeed = 3.0f, kBubbleSpeed = 2.5f;
constexpr float kZoom = 20.0f;

// A step of the effects' generator around 0, times scale.
float centred(float scale) { return (cvRandf() - 0.5f) * scale; }

void random_speed(CFVector* out, float scale) {
  out->x = centred(scale);
  out->y = centred(scale);
  out->z = centred(scale);
  out->w = 0.0f;
}

}  // namespace

// Collects the admitted rows and indexes them with one generator step: mask 5 gives rows 0 and 2,
// so an odd step picks blue. The step is taken even for an empty mask, where the count test also
// avoids a modulo by zero. The result points into the shared table, so callers copy it before
// changing it.
CIVector* cvGetColor(int mask) {
  mask &= 0x7f;
  int list[7];
  int count = 0;
  for (int n = 0; n < 7; ++n) {
    if (mask & (1 << n)) list[count++] = n;
  }
  const u16 r = cvRandStep();
  return &color_tbl[count > 0 ? list[r % count] : kWhite];
}

void CParticleItemptclA::Initialize() {
  ptclModelTable = ee_ptr<CBillBoardSprite>(getBuff(1, 2 * sizeof(CBillBoardSprite), nullptr, nullptr));
  const int slots[2] = {kSparkleSlot, kBubbleSlot};
  for (int i = 0; i < 2; ++i) {
    ptclModelTable[i].Init(slots[i], 1.0f);
    ptclModelTable[i].m_tex0 = CTexManager::Instance()->Tex0(slots[i], i, 0);
  }
  ptclModelData = ptclModelTable;
}

void CParticleItemptclA::Init(CCommand* cmd) {
  m_posi = cmd->m_posi;
  m_speed = cmd->m_speed;
  m_color = cmd->m_color;
  // Takes 0 to 31 off the alpha, and so off the life, so that a burst does not vanish all at once.
  // A start of 128 becomes 97 to 128, which lasts 48 to 64 updates.
  m_color.a -= cvRandStep() & 31;
  m_zoom = cmd->m_zoom * (0.25f + 0.75f * cvRandf());
}

int CParticleItemptclA::Func(CCommand* cmd) {
  // The position moves by the old speed before gravity and drag change it. The w component goes
  // through the same steps, so the position's w stays constant only if the speed's w is 0, as
  // random_speed leaves it.
  for (int i = 0; i < 4; ++i) m_posi[i] += m_speed[i];
  m_speed.y += cmd->m_grav;
  for (int i = 0; i < 4; ++i) m_speed[i] *= GENSOKU;
  m_color.a -= D_ALPHA;
  if (m_color.a < D_ALPHA) Delete();
  return 1;
}

void CParticleItemptclA::MakeDrawEnv(CGifPacket* pp, CBillBoardSprite* model) {
  cvAddGlowEnv(pp, model->m_tex0, model->m_texid);
}

int CParticleItemptclA::MakePacket(CCommand*, CBillBoardSprite* model, CGifPacket*) {
  const int a = m_color.a;
  CIVector c;
  // Adding alpha to each channel makes a young particle pale and lets it settle to its own colour:
  // red (255, 32, 32) is drawn as (255, 160, 160) at alpha 128 and as (255, 34, 34) at alpha 2.
  c.Set(std::min(m_color.r + a, 255), std::min(m_color.g + a, 255), std::min(m_color.b + a, 255), a);
  cvPutFacingSprite(model, m_posi, m_zoom, c);
  return 1;
}

void CParticleItemptclA::ClosePacket(CGifPacket* pp, CBillBoardSprite* model, int) { cvCloseSprites(pp, model); }

void CObjItemptclA::Initialize() { m_instance = nullptr; }
void CObjBubbleB::Initialize() { m_instance = nullptr; }

CObjItemptclA* CObjItemptclA::Instance() { return cvSingleton(m_instance, m_record, GRAV, 0); }
// GRAV here is this class's own -0.1, which hides the sparkles' 0.01, so bubbles accelerate the
// other way.
CObjBubbleB* CObjBubbleB::Instance() { return cvSingleton(m_instance, m_record, GRAV, 1); }

bool CObjItemptclA::Init(float grav, int texture) {
  m_command.m_grav = grav;
  m_texture = static_cast<s8>(texture);
  Reset(N_PARTICLE, CParticleItemptclA::N_BLOCK);
  m_clipbox.m_enable = 0;
  // Adds up what the blocks really hold, since the pool is built in pieces: 308 particles in
  // blocks of 44 make 7, and one block short gives 264 and a false result.
  int have = 0;
  for (NODE* n = m_objlist.first(); n != m_objlist.sentinel(); n = n->m_next) have += n->m_param.capacity();
  return have == N_PARTICLE;
}

void CObjItemptclA::CreateParticle(CFVector* posi, float area, CIVector* color, CFVector* speed, float zoom) {
  CParticleItemptclA* p = Search();
  // Centres the spread: area 10 with a draw of 0.75 puts the particle at 7.5 - 5 = 2.5 from posi
  // on that axis.
  const float half = area / 2.0f;
  CFVector& at = m_command.m_posi;
  at.x = posi->x + area * cvRandf() - half;
  at.y = posi->y + area * cvRandf() - half;
  at.z = posi->z + area * cvRandf() - half;
  at.w = posi->w;
  m_command.m_color = *color;
  m_command.m_speed = *speed;
  m_command.m_zoom = zoom;
  // The random draws above happen even when the pool is full, so the generator advances equally
  // either way. Init copies what it needs, which leaves m_command free for the next particle.
  if (p) p->Init(&m_command);
}

void CObjItemptclA::OnMain(_objwork*) { Pass(); }

void CObjItemptclA::OnDrEff(_objwork*) {
  if (CParticleItemptclA::ptclModelTable == nullptr) return;
  // ptclModelData is one static for both pools, so each pool must select its model again before
  // drawing.
  CParticleItemptclA::ptclModelData = &CParticleItemptclA::ptclModelTable[m_texture & 1];
  cvDrawParticles(this, CParticleItemptclA::ptclModelData);
}

void cvSetItemptclA(float* vf, float area, int color, int num) {
  CObjItemptclA* obj = CObjItemptclA::Instance();
  if (obj == nullptr) return;
  for (int i = 0; i < num; ++i) {
    CFVector speed;
    random_speed(&speed, kSparkleSpeed);
    // A fresh colour is drawn for every sparkle, so a mask with several bits gives a mixed burst.
    obj->CreateParticle(reinterpret_cast<CFVector*>(vf), area, cvGetColor(color), &speed, kZoom);
  }
}

void cvSetItemptclA3(float* vf, float area, int color, float* speed, float zoom) {
  CObjItemptclA* obj = CObjItemptclA::Instance();
  if (obj == nullptr) return;
  obj->CreateParticle(reinterpret_cast<CFVector*>(vf), area, cvGetColor(color), reinterpret_cast<CFVector*>(speed),
                      zoom);
}

void cvSetItemptclA2(float* vf, float area, int color, float* speed) { cvSetItemptclA3(vf, area, color, speed, kZoom); }

void cvSetBubbleB(float* vf, float area, int num) {
  CObjBubbleB* obj = CObjBubbleB::Instance();
  if (obj == nullptr) return;
  CIVector grey;
  // Alpha 96 gives bubbles a shorter life than sparkles: 32 to 48 updates after the random cut in
  // Init.
  grey.Set(128, 128, 128, 96);
  for (int i = 0; i < num; ++i) {
    CFVector speed;
    random_speed(&speed, kBubbleSpeed);
    obj->CreateParticle(reinterpret_cast<CFVector*>(vf), area, &grey, &speed, kZoom);
  }
}
