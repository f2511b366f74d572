/*
 * Places mirror patches on water, fades them, and throws splashes where a watched point passes
 * through one. cvSetPoolA makes the pool on first use and fills a free patch, while the attach
 * functions claim watchers in a pool that already exists. OnMain refreshes the watchers before
 * Pass runs the patches, so that all patches test the same movement from the previous point to the
 * current one. OnDrEff copies the frame's matrix and camera into the shared command for
 * MakePacket.
 */
#include "effects/environment/cvpoola.h"

#include "effects/environment/cvenv.h"
#include "effects/environment/cvenvobj.h"
#include "effects/environment/cvhamonb.h"
#include "effects/environment/cvshibukic.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/sfxobj.h"
#include "system/gamework.h"
#include "world/k_math.h"

CParticlePoolA::CModel* CParticlePoolA::ptclModelData;
CObjPoolA* CObjPoolA::m_instance;
_objwork* CObjPoolA::m_objw;
const CvUpdateRow<CObjPoolA> CObjPoolA::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticlePoolA>::OnInit, &CObjPoolA::OnMain, &CObjParticle<CParticlePoolA>::OnDelete};

namespace {

constexpr float kReach = 0.45f;         // of the side: the contact radius
constexpr float kFast = 5.0f;           // a crossing at least this fast throws the big splash
constexpr float kObjectSpread = 30.0f;  // the extra splashes of an object watcher
constexpr u32 kSoundGap = 11;           // frames between splash sounds
constexpr long kSplashSe[2] = {0x000000C802A09905, 0x000000C802A09904};  // by the draw's low bit
constexpr int kStartAlpha = 128;

// The last frame a splash sounded.
u32 sound_frame = 0;

}  // namespace

// ---- Watchers.

void CParticlePoolA::CMonitor::Init(tagSFXOBJ* sfxobj, int num, float offset, float power) {
  m_sfxobj = sfxobj;
  m_number = static_cast<s16>(num);
  m_type = 0;
  m_offset = offset;
  m_power = power;
  // Two updates fill both points with the current position. After one, the previous point would
  // still be whatever the slot held, and a patch tested against it could splash without any
  // movement.
  Update();
  Update();
}

void CParticlePoolA::CMonitor::Init(_objwork* objw, float offset, float power) {
  m_objw = objw;
  m_number = 0;
  m_type = 1;
  m_offset = offset;
  m_power = power;
  Update();
  Update();
}

void CParticlePoolA::CMonitor::Update() {
  m_posi[1] = m_posi[0];
  alignas(16) FVECTOR at = {0.0f, 0.0f, 0.0f, 1.0f};
  if (m_type == 0) {
    GetObjMatrixTrans(m_sfxobj.get(), m_number, &at);
  } else if (_objwork* o = m_objw.get()) {
    for (int i = 0; i < 4; ++i) at[i] = o->posi[i];
  }
  m_posi[0].Set(at[0], at[1] + m_offset, at[2], at[3]);
}

// ---- Patches.

bool CParticlePoolA::Func(CCommand* cmd) {
  // Fixed point with ALPHA_SHIFT fraction bits: opacity 64 starts as 1024, and at a speed of 16
  // the patch goes on the 64th step. A speed of 0 never meets the test below, so the patch stays.
  m_alpha = static_cast<s16>(m_alpha - m_alpha_spd);
  if (m_alpha < m_alpha_spd) {
    Delete();
    return true;
  }
  CFVector cam;
  cam.Set(GameGbl.cam.posi[0], GameGbl.cam.posi[1], GameGbl.cam.posi[2], 1.0f);
  if (cvEnvDistance(cam, m_center) > NEAR) return true;
  CObjwork<CMonitor>& watchers = cmd->m_monitor;
  for (CMonitor* w = watchers.Begin(); w; w = watchers.Next(w)) {
    CFVector hit;
    if (!cvEnvCross(w->m_posi[0], w->m_posi[1], m_param.m_plane, &hit)) continue;
    // A patch of side 100 reacts within 45 of its centre, a circle inside the square, so its
    // corners throw no splash.
    if (cvEnvDistance(hit, m_center) >= m_scale * kReach) continue;
    Splash(w, hit);
  }
  return true;
}

// The distance covered in one frame decides the size. At power 1.0 a slow crossing gives area 0,
// num 7 and k 0.85; at 1.5 a fast one gives 10, 25 and 1.65. The ripple value rises as the patch
// fades, from 64 at opacity 64 to 96 at 32.
void CParticlePoolA::Splash(CMonitor* w, const CFVector& hit) {
  const float speed = cvEnvDistance(w->m_posi[0], w->m_posi[1]);
  const float area = (w->m_power - 1.0f) * 20.0f;
  const bool fast = speed >= kFast;
  const int num = static_cast<int>(area) + (fast ? 15 : 7);
  const float k = (fast ? 1.1f : 0.85f) * w->m_power;
  const int ripple = kStartAlpha - (m_alpha >> ALPHA_SHIFT);
  CFVector at = hit;
  CFVector normal = m_param.m_plane;
  if (w->m_type == 0) {
    cvSetShibukiC(&at, area, k, num);
    cvSetHamonB(at, normal, ripple);
  } else {
    // A remainder of 0 puts the splash 15 to one side of the hit and 256 puts it 15 to the other,
    // so both ends of the spread can be reached.
    for (int i = 0; i < 3; ++i) {
      const float r1 = static_cast<float>(cvRandStep() % 257);
      const float r2 = static_cast<float>(cvRandStep() % 257);
      CFVector p;
      p.Set(hit.x + r1 / 256.0f * kObjectSpread - kObjectSpread / 2, hit.y,
            hit.z + r2 / 256.0f * kObjectSpread - kObjectSpread / 2, 1.0f);
      cvSetShibukiC(&p, area, k, num);
      cvSetHamonB(p, normal, ripple);
    }
    cvSetHamonB(at, normal, ripple);
  }
  // Unsigned subtraction keeps the gap right when the counter wraps. sound_frame is shared by all
  // patches, so several crossings in one frame make at most one sound.
  if (static_cast<u32>(SysGbl.irqc) - sound_frame >= kSoundGap) {
    sound_frame = static_cast<u32>(SysGbl.irqc);
    CSound::On(kSplashSe[cvRandStep() & 1], at, 0);
  }
}

void CParticlePoolA::MakeDrawEnv(CGifPacket* pp, CModel*) {
  pp->Add(SCE_GS_TEX1_2, 0x60);
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

int CParticlePoolA::MakePacket(CCommand* cmd, CModel* model, CGifPacket* pp) {
  CIVector c;
  c.Set(cmd->m_color.r, cmd->m_color.g, cmd->m_color.b, m_alpha >> ALPHA_SHIFT);
  // A patch off the screen leaves nothing: the packet goes back to its
  // last closed tag.
  const CGifPacket mark = *pp;
  if (model->m_data[m_tex].MakePacket(pp, &m_param, &cmd->m_wsm, &cmd->m_camera, &c)) return 1;
  *pp = mark;
  // Assigning the mark back restores the packet's fields but not tag words already written in
  // memory, so bit 15 of the GIF tag, its end-of-packet mark, is set again. With both tag pointers
  // equal it is left alone.
  if (pp->m_giftag1.raw() != pp->m_giftag0.raw()) pp->m_giftag1->ul[0] |= u64{1} << 15;
  return 0;
}

// ---- The pool.

CObjPoolA* CObjPoolA::Live(CObjPoolA*& instance) { return cvSingletonLive(instance, m_objw); }

CObjPoolA* CObjPoolA::Make() {
  m_instance = nullptr;
  CObjPoolA* pool = cvSingleton(m_instance, m_objw);
  if (pool != nullptr) CObjHamonB::Enable();
  return pool;
}

CObjPoolA* CObjPoolA::Instance() {
  CObjPoolA* pool = Live(m_instance);
  return pool != nullptr ? pool : Make();
}

bool CObjPoolA::Init() {
  SetColor(80, 80, 80, 64);
  m_command.m_monitor.Reset(CParticlePoolA::N_MONITOR);
  m_clipbox.m_enable = 0;
  // The patches are asked for only when all 32 watchers were had; on failure the watchers are
  // given back here.
  if (m_command.m_monitor.capacity() == CParticlePoolA::N_MONITOR && cvEnvReset(this, N_ALLOC, CParticlePoolA::N_DRAW))
    return true;
  m_command.m_monitor.free();
  return false;
}

void CObjPoolA::OnMain(_objwork*) {
  CObjwork<CParticlePoolA::CMonitor>& watchers = m_command.m_monitor;
  for (CParticlePoolA::CMonitor* w = watchers.Begin(); w; w = watchers.Next(w)) w->Update();
  Pass();
}

void CObjPoolA::OnDrEff(_objwork*) {
  std::memcpy(&m_command.m_wsm, GameGbl.wsm, sizeof m_command.m_wsm);
  m_command.m_camera.Set(GameGbl.cam.posi[0], GameGbl.cam.posi[1], GameGbl.cam.posi[2], GameGbl.cam.posi[3]);
  if (CParticlePoolA::ptclModelData != nullptr) cvDrawParticles(this, CParticlePoolA::ptclModelData);
}

void cvSetPoolA(float* posi, float* normal, float scale, int alpha_spd, int tex) {
  CObjPoolA* pool = CObjPoolA::Instance();
  if (pool == nullptr) return;
  CParticlePoolA* p = pool->Search();
  if (p == nullptr) return;
  if (tex < 0 || tex >= CParticlePoolA::TEX_NUM) tex = 0;
  CParticlePoolA::CCommand& cmd = pool->m_command;
  cmd.m_posi.Set(posi[0], posi[1], posi[2], posi[3]);
  cmd.m_scale = scale;
  cmd.m_tex = static_cast<s8>(tex);
  cmd.m_alpha_spd = static_cast<s16>(alpha_spd);
  p->m_scale = scale;
  p->m_alpha = static_cast<s16>(cmd.m_color.a << CParticlePoolA::ALPHA_SHIFT);
  p->m_alpha_spd = static_cast<s16>(alpha_spd);

  const float angle = cvRandf() * 6.283184f - 3.141592f;
  CFVector& n = cmd.m_normal;
  // Turned over as 0 - v: a zero component stays +0, which the series
  // angle below reads as zero.
  n.Set(0.0f - normal[0], 0.0f - normal[1], 0.0f - normal[2], 0.0f - normal[3]);
  // Scaling comes first, so the move by -1 along z stays 1.0 at any size, and the turn to the
  // reversed normal then carries it to the side the normal points to. The random angle spins the
  // square in its own plane.
  CFMatrix m;
  cvScaleMatrix(&m, scale, scale, scale);
  sceVu0RotMatrixZ(m, m, angle);
  alignas(16) const FVECTOR down = {0.0f, 0.0f, -1.0f, 0.0f};
  sceVu0TransMatrix(m, m, down);
  cvEnvTurnToNormal(&m, n);
  sceVu0TransMatrix(m, m, posi);

  p->m_tex = static_cast<s8>(tex);
  CParticlePoolA::CModel* model = CParticlePoolA::ptclModelData;
  if (model != nullptr) {
    p->m_param.Init(model->m_data[tex], m);
  } else {
    // Without the area's patterns the patch still has its place: the unit
    // square's corners placed by m.
    CReflection square;
    // Func needs m_param.m_plane for its crossing test even when nothing can be drawn.
    square.CBillBoard::Init(0, 1.0f);
    p->m_param.Init(square, m);
  }
  p->m_center.Set(posi[0], posi[1], posi[2], posi[3]);
}

// ---- Watchers of models and records.

namespace {

CParticlePoolA::CMonitor* claim_watcher() {
  // Live rather than Instance: attaching makes no pool, so before the first patch, or with all
  // watchers taken, it does nothing. A part attached twice gets two watchers and splashes twice.
  CObjPoolA* pool = CObjPoolA::Live(CObjPoolA::m_instance);
  return pool != nullptr ? pool->m_command.m_monitor.Search() : nullptr;
}

template <class F>
void free_watchers(F match) {
  CObjPoolA* pool = CObjPoolA::Live(CObjPoolA::m_instance);
  if (pool == nullptr) return;
  CObjwork<CParticlePoolA::CMonitor>& watchers = pool->m_command.m_monitor;
  // The walk goes on from w after its Delete and does not stop at the first match, so double
  // attachments go together.
  for (CParticlePoolA::CMonitor* w = watchers.Begin(); w; w = watchers.Next(w)) {
    if (match(*w)) w->Delete();
  }
}

}  // namespace

void cvAttachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num, float offset, float power) {
  if (CParticlePoolA::CMonitor* w = claim_watcher()) w->Init(sfxobj, num, offset, power);
}

void cvDetachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num) {
  // The type is tested first because the two pointers share a union.
  free_watchers([=](const CParticlePoolA::CMonitor& w) {
    return w.m_type == 0 && w.m_sfxobj.get() == sfxobj && w.m_number == num;
  });
}

void cvAttachPoolA_Objwork(_objwork* objw, float offset, float power) {
  if (CParticlePoolA::CMonitor* w = claim_watcher()) w->Init(objw, offset, power);
}

void cvDetachPoolA_Objwork(_objwork* objw) {
  free_watchers([=](const CParticlePoolA::CMonitor& w) { return w.m_type == 1 && w.m_objw.get() == objw; });
}

void cvAttachPoolA_Pirwen(_objwork*, tagSFXOBJ* sfxobj) {
  // Two separate watchers, so detaching takes one call for part 9 and one for part 13.
  cvAttachPoolA_Sfxobj(sfxobj, 9, 8.0f, 1.0f);
  cvAttachPoolA_Sfxobj(sfxobj, 13, 8.0f, 1.0f);
}
