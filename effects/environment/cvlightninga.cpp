/*
 * Counts down to random lightning bolts, starts them, and turns the live ones into draw packets
 * with thunder and a screen flash. OnMain claims a free bolt when the countdown ends, then steps
 * the live ones through Pass; Create bypasses the countdown for a bolt between given points and
 * restarts it. At draw time OnDrEff loads the frame's matrices into the shared command before
 * cvDrawParticles, because MakePacket works from them and uses the same command as scratch space.
 */
#include "effects/environment/cvlightninga.h"

#include <cstdio>
#include <new>

#include "effects/environment/cvenv.h"
#include "effects/environment/cvenvobj.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "events/tspall.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/se.h"
#include "world/k_math.h"

CParticleLightningA::CModel* CParticleLightningA::ptclModelData;
CObjLightningA* CObjLightningA::m_instance;
const CvUpdateRow<CObjLightningA> CObjLightningA::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticleLightningA>::OnInit, &CObjLightningA::OnMain, &CObjParticle<CParticleLightningA>::OnDelete};

static_assert(sizeof(CParticleSpad<CParticleLightningA>) == CV_LIGHTNING_SPAD_SIZE);
static_assert(offsetof(CParticleSpad<CParticleLightningA>, model) == 688 &&
              offsetof(CParticleSpad<CParticleLightningA>, buffer) == 1024 &&
              offsetof(CParticleSpad<CParticleLightningA>, particle) == 12896);

namespace {

constexpr u64 kZbufMasked = 0x10a00008cull;
constexpr u64 kAdd = 0x48;                                              // Cs As + Cd
constexpr u64 kColourOnly = 0x73001;                                    // alpha test NEVER keeping colour; Z GREATER
constexpr long kThunder[2] = {0x001F41F40EA09A04, 0x001F41F40EA09A03};  // by the draw's low bit
constexpr long kStrikeSe = 0x004B04B000A09500;
constexpr int kFlash[3] = {160, 160, 128};

// With cvRandf from 0 to 1, every offset lies within 0.4 of zero on each axis.
void jitter(CLightningModel::CParam& p) {
  for (CFVector& j : p.m_puru) {
    const float x = cvRandf() - 0.5f, y = cvRandf() - 0.5f, z = cvRandf() - 0.5f;
    j.Set(0.8f * x, 0.8f * y, 0.8f * z, 0.0f);
  }
}

}  // namespace

void CParticleLightningA::Initialize() {
  ptclModelData = cvAreaBuff<CModel>("CParticleLightningA");
  if (ptclModelData != nullptr) ptclModelData->Init(TEX_SLOT);
}

void CParticleLightningA::MakeDrawEnv(CGifPacket* pp, CModel*) {
  const CTexManager& tm = *CTexManager::Instance();
  pp->Add(SCE_GS_ZBUF_2, kZbufMasked);
  pp->Add(SCE_GS_ALPHA_2, kAdd);
  pp->Add(SCE_GS_TEST_2, kColourOnly);
  pp->Add(SCE_GS_TEX0_2, tm.Tex0(TEX_SLOT, 0, 1));
  pp->Add(SCE_GS_TEX1_2, 0x60);
  pp->Add(SCE_GS_CLAMP_2, tm.RegionRepeat(TEX_SLOT));
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

void CParticleLightningA::Init(CCommand*) {
  const float a = -GameGbl.cam.ang[1] + (cvRandf() * 0.5f - 0.25f);
  // 96 of 256 values pick the near band, 6000 to 11100 from the camera; the rest pick the far
  // band, 34900 to 40000. No random bolt is placed between the two.
  const bool near = (rndnum & 0xff) < 96;
  const float r = cvRandf() * 34000.0f * 0.15f;
  const float d = near ? NEAR + r : FAR - r;
  const FVECTOR& cam = GameGbl.cam.posi;
  CFVector* p = m_param.m_posi;
  p[0].Set(_sin(a) * d + cam[0], TOP + cam[1], _cos(a) * d + cam[2], 1.0f);
  p[1] = p[0];
  p[1].x += (cvRandf() - 0.5f) * 2280.0f;
  p[1].z += (cvRandf() - 0.5f) * 2280.0f;
  p[1].y = BOTTOM;
  m_life = 128;
  m_param.m_scale = cvRandf() * 200.0f - 100.0f;
  m_param.m_begin = 8;
  m_param.m_end = -7;
  m_param.m_rotx = cvRandf() * 6.283184f - 3.141592f;
  m_param.m_width[0] = m_param.m_width[1] = cvRandf() * 50.0f + 25.0f;
  jitter(m_param);
  // Distance takes off at most half the volume: 6000 away gives 0.925 * 0.7 = 0.6475, 40000 away
  // gives 0.35.
  Se((1.0f - d / 80000.0f) * 0.7f);
}

void CParticleLightningA::Init(CCommand*, CVector<float>& posi0, CVector<float>& posi1) {
  m_param.m_begin = 8;
  m_param.m_end = -7;
  // At LIFE_SPEED 4 a life of 176 lasts 44 steps, against 32 for a random bolt's 128.
  m_life = 176;
  m_param.m_width[0] = 25.0f;
  m_param.m_width[1] = 12.5f;
  m_param.m_scale = 0.0f;
  m_param.m_rotx = 0.0f;
  m_param.m_posi[0] = posi0;
  m_param.m_posi[1] = posi1;
  jitter(m_param);
  Se(1.0f);
  CSound::On(kStrikeSe, posi1, 0);
}

void CParticleLightningA::Se(float volume) {
  CSound s;
  s.m_obj = ySeKeyOn(static_cast<u64>(kThunder[cvRandStep() & 1]), nullptr, 0);
  s.Volume(volume);
}

bool CParticleLightningA::Func(CCommand*) {
  m_life = static_cast<s16>(m_life - LIFE_SPEED);
  if (m_life < LIFE_SPEED) Delete();
  // m_end climbs from -7 by one a step, reaches 7 after 14 steps and then stays at 8, equal to
  // m_begin.
  m_param.m_end = static_cast<s8>(m_param.m_end < 7 ? m_param.m_end + 1 : 8);
  return true;
}

int CParticleLightningA::MakePacket(CCommand* cmd, CModel* model, CGifPacket* pp) {
  // Copying the packet saves its write state, so the strip can be undone by assignment once the
  // distance is known.
  const CGifPacket before = *pp;
  cmd->m_color.Set(128, 128, 128, m_life);
  const CFVector& p0 = m_param.m_posi[0];
  const CFVector& p1 = m_param.m_posi[1];
  CFVector v, c;
  v.Set(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, 0.0f);
  c.Set((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f, (p0.z + p1.z) * 0.5f, 1.0f);
  const float len = _sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  CFMatrix& m = cmd->m_work.lvm;
  sceVu0UnitMatrix(m);
  // The strip lies along x, scaled by half the length about the centre c. The roll by m_rotx must
  // come before the quarter turn about y and the turn onto v, while x is still the bolt's own
  // axis.
  m.m[0][0] = len * 0.5f;
  m.m[1][1] = m_param.m_scale;
  sceVu0RotMatrixX(m, m, m_param.m_rotx);
  sceVu0RotMatrixY(m, m, -1.570796f);
  cvEnvTurnToNormal(&m, v);
  sceVu0TransMatrix(m, m, c);
  sceVu0MulMatrix(m, cmd->m_wvm, m);
  model->MakePacketB(pp, &m_param, &cmd->m_color, &cmd->m_work);

  const FVECTOR& cam = GameGbl.cam.posi;
  const float dx = p0.x - cam[0], dy = p0.y - cam[1], dz = p0.z - cam[2];
  // Measured to the bolt's top in three dimensions: a bolt placed 39900 away with its top 3000 up
  // is about 40013 off and is dropped.
  const float dist = _sqrt(dx * dx + dy * dy + dz * dz);
  if (dist >= FAR) {
    // Too far to flash: the strip is taken back out as well.
    *pp = before;
    return 0;
  }
  // The flash is 128 at 6000 and 0 at FAR, then scaled by life: at 23000 f is 64, so a life of 64
  // gives alpha 32.
  const int f = static_cast<int>((FAR - dist) / 34000.0f * 128.0f);
  int color[4] = {kFlash[0], kFlash[1], kFlash[2], (f * m_life) >> 7};
  cvScreenFlush(pp, color);
  return 1;
}

bool CObjLightningA::Init(int min, int max) {
  m_min = static_cast<s16>(min);
  m_max = static_cast<s16>(max);
  m_count = static_cast<s16>(min);
  m_clipbox.m_enable = 0;
  Reset(N_ALLOC, CParticleLightningA::N_BLOCK);
  int have = 0;
  for (auto* n = m_objlist.first(); n != m_objlist.sentinel(); n = n->m_next) have += n->m_param.capacity();
  // m_instance is set only after all six bolts are counted, so a storm that failed is never
  // published.
  if (have != N_ALLOC) return false;
  m_instance = this;
  if (fontDispID == 5) {
    std::printf("CObjLightningA : model packet size..0x%x\n", CV_LIGHTNING_PACKET_SIZE);
    std::printf("SPAD size..0x%x\n", CV_LIGHTNING_SPAD_SIZE);
  }
  return true;
}

// The fraction is 0 to 255 over 256, so m_max is never reached: 30 and 360 give 30 to 358 frames.
void CObjLightningA::Rearm() { m_count = static_cast<s16>(m_min + ((m_max - m_min) * (cvRandStep() & 0xff)) / 256); }

void CObjLightningA::Create(CVector<float>& posi0, CVector<float>& posi1) {
  // Rearming comes first, so the countdown restarts even when all six bolts are busy and no strike
  // follows.
  Rearm();
  if (CParticleLightningA* p = Search()) p->Init(&m_command, posi0, posi1);
}

void CObjLightningA::OnMain(_objwork*) {
  if (ts_pt_check()) return;
  m_count = static_cast<s16>(m_count - 1);
  if (m_count <= 0) {
    Rearm();
    if (CParticleLightningA* p = Search()) p->Init(&m_command);
  }
  Pass();
}

void CObjLightningA::OnDrEff(_objwork*) {
  if (CParticleLightningA::ptclModelData == nullptr) return;
  sceVu0CopyMatrix(m_command.m_wvm, GameGbl.wvm);
  sceVu0CopyMatrix(m_command.m_work.vsm, GameGbl.vsm);
  cvDrawParticles(this, CParticleLightningA::ptclModelData);
}

void cvSetLightningA() {
  _objwork* objw;
  CObjLightningA* obj;
  alignas(16) static float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!CObjectManager<CObjLightningA, CGlobalContainer>::Build(objw, obj, origin)) return;
  new (obj) CObjLightningA;
  CObjectManager<CObjLightningA, CGlobalContainer>::SetDrEff(objw);
  // On failure the bolt blocks go first, then the object that holds them, then the record.
  if (!obj->Init(30, 360)) {
    obj->free();
    Delete(Heap(), obj);
    cvEraseObjwork(objw);
  }
}
