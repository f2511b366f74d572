/*
 * Throws splash spray from two pools of emitters whose billboards share one model, motion and
 * drawing. A spot registered with cvRegistShibukiA is just a node until
 * CObjShibukiAManager::OnMain finds the hero in range and gives it an emitter, while
 * cvSetShibukiB2 starts a burst that Step runs down and releases. Emitters keep their settings in
 * m_command, which Birth reads to place a billboard and Func reads again on each update, so a
 * later change to gravity or growth also reaches billboards already flying. draw_emitters writes
 * the distance fade into the same command just before cvDrawParticles, and MakePacket multiplies
 * it in.
 */
#include "effects/environment/cvshibukia.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/environment/cvenvobj.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/gamework.h"

CBillBoard* CParticleShibukiA::ptclModelData;
CObjShibukiAManager* CObjShibukiAManager::m_instance;
_objwork* CObjShibukiAManager::m_objw;
CObjShibukiBManager* CObjShibukiBManager::m_instance;
_objwork* CObjShibukiBManager::m_objw;
const CvUpdateRow<CObjShibukiAManager> CObjShibukiAManager::UpdateTable[CV_PHASES] = {
    &CObjShibukiAManager::OnInit, &CObjShibukiAManager::OnMain, &CObjShibukiAManager::OnDelete};
const CvUpdateRow<CObjShibukiBManager> CObjShibukiBManager::UpdateTable[CV_PHASES] = {
    &CObjShibukiBManager::OnInit, &CObjShibukiBManager::OnMain, &CObjShibukiBManager::OnDelete};

namespace {

constexpr u64 kAdditive = 0x48;
constexpr u64 kColourOnly = 0x73001;  // alpha test NEVER keeping colour; Z GREATER
constexpr float kBox = 150.0f;
constexpr float kFar = 10000.0f;      // emitters further from the camera are not drawn
constexpr float kFadeRate = 0.0255f;  // distance fade: 255 at the camera, 0 at 10000
constexpr float kTurn = 6.283184f;
constexpr float kHalfTurn = 3.141592f;
constexpr float kZoomKeep = 0.985f;
constexpr int kOnePerFrame = 256;

bool debug_lines() { return fontDispID == 5; }

// (u - 0.5) x scale, one step of the generator.
float centred(float scale) { return (cvRandf() - 0.5f) * scale; }

// Activation ranges by area; an area without a row takes the first.
struct ClipRange {
  int vision;
  float x, y, z;
};
constexpr ClipRange kClipRanges[] = {{0x500, 2000.0f, 1000.0f, 2000.0f},
                                     {0x501, 100000.0f, 2000.0f, 100000.0f},
                                     {0x503, 100000.0f, 2000.0f, 100000.0f},
                                     {0x504, 1300.0f, 5000.0f, 1300.0f}};

// The live emitters of a set, each faded by its distance from the camera
// and left out beyond 10000.
template <class E>
void draw_emitters(CObjworkS<E>* set) {
  const CBillBoard* model = CParticleShibukiA::ptclModelData;
  if (model == nullptr) return;
  CFVector cam;
  cam.Set(GameGbl.cam.posi[0], GameGbl.cam.posi[1], GameGbl.cam.posi[2], 1.0f);
  for (E* e = set->Begin(); e; e = set->Next(e)) {
    const float dist = cvEnvDistance(e->m_command.m_posi, cam);
    // The cut has to come before the fade, which would turn negative past 10000. At 5000 the fade
    // is 255 - 127.5, truncated to 127.
    if (dist > kFar) continue;
    e->m_command.m_color.a = static_cast<int>(255.0f - dist * kFadeRate);
    cvDrawParticles(e, model);
  }
}

}  // namespace

// The move uses the old velocity; gravity and damping then shape the next one. Birth sets the
// speed's w to 0, so the position's w stays 1 through the four-component loops. From 1024, a step
// of 28 frees the billboard after 36 updates (at 16) and a step of 55 after 18 (at 34). Freeing
// below one step keeps m_alpha from going negative.
int CParticleShibukiA::Func(CCommand* cmd) {
  for (int i = 0; i < 4; ++i) m_posi[i] += m_speed[i];
  m_speed.y += cmd->m_grav;
  for (int i = 0; i < 4; ++i) m_speed[i] *= GENSOKU;
  m_zoom += cmd->m_zoomspd;
  m_alpha = static_cast<s16>(m_alpha - m_dalpha);
  if (m_alpha < m_dalpha) Delete();
  return 1;
}

void CParticleShibukiA::MakeDrawEnv(CGifPacket* pp, CBillBoard* model) {
  cvEnvDrawEnv(pp, kAdditive, kColourOnly, model->m_texid, 0);
  // The spray repeats over its picture rather than clamping to it.
  pp->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionRepeat(model->m_texid));
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

int CParticleShibukiA::MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp) {
  CFMatrix m;
  // Size and spin are applied in the quad's own plane before it is turned to the camera, so m_rot
  // spins the picture without tilting it.
  cvScaleMatrix(&m, m_zoom, m_zoom, m_zoom);
  sceVu0RotMatrixZ(m, m, m_rot);
  cvFacingMatrix(&m, m_posi, m);
  CIVector c = cmd->m_color;
  // A newborn's 1024 >> 4 is 64; with a distance fade of 255 that gives 64 * 255 >> 8 = 63, and
  // with 127 it gives 31.
  c.a = ((m_alpha >> ALPHA_SHIFT) * cmd->m_color.a) >> 8;
  return cvEnvQuad(pp, model, m, c);
}

bool CObjShibukiA::Init(CVector<float>* posi, float area, float zoomspd, float grav, int grey) {
  CParticleShibukiA::CCommand& c = m_command;
  c.m_color.Set(grey, grey, grey, 0);
  c.m_posi = *posi;
  c.m_area = area;
  // One argument drives both growth and velocity: with zoomspd 16 the size gains 16 an update and
  // the spread is 8, so centred gives each axis -4 to 4.
  c.m_speed = zoomspd * 0.5f;
  c.m_grav = grav;
  c.m_zoomspd = zoomspd;
  m_clipbox.SetMin(-kBox, -kBox, -kBox);
  m_clipbox.SetMax(kBox, kBox, kBox);
  m_clipbox.m_enable = 1;
  m_clipbox.m_level = 1;
  m_clipbox.m_lwm = nullptr;
  m_clip = true;
  return cvEnvReset(this, N_ALLOC, CParticleShibukiA::N_BLOCK);
}

void CObjShibukiA::Birth() {
  CParticleShibukiA* p = Search();
  if (p == nullptr) return;
  const CParticleShibukiA::CCommand& c = m_command;
  p->m_posi.x = c.m_posi.x + centred(c.m_area);
  p->m_posi.y = c.m_posi.y + centred(c.m_area);
  p->m_posi.z = c.m_posi.z + centred(c.m_area);
  p->m_posi.w = 1.0f;
  p->m_speed.x = centred(c.m_speed);
  p->m_speed.y = centred(c.m_speed);
  p->m_speed.z = centred(c.m_speed);
  p->m_speed.w = 0.0f;
  p->m_zoom = 0.0f;
  p->m_alpha = CParticleShibukiA::ALPHA_INIT;
  p->m_rot = cvRandf() * kTurn - kHalfTurn;
  // The low byte scaled by 28 / 256 gives 0 to 27, so the step is 28 to 55 and billboards born
  // together fade out at different times.
  p->m_dalpha = static_cast<s16>(CParticleShibukiA::D_ALPHA + ((cvRandStep() & 0xff) * 28) / 256);
}

// Create and cvSetShibukiB2 also call this after a failed Init, so it has to work on an emitter
// that holds no blocks.
void CObjShibukiA::Kill() {
  free();
  m_objlist.Init();
  m_stat0 = 0;
}

CObjShibukiAManager* CObjShibukiAManager::Instance() { return cvSingleton(m_instance, m_objw); }

bool CObjShibukiAManager::Init() {
  std::memset(static_cast<void*>(m_node), 0, sizeof m_node);
  m_node_num = 0;
  const ClipRange* r = &kClipRanges[0];
  for (const ClipRange& k : kClipRanges) {
    if (k.vision == GameGbl.vision) r = &k;
  }
  m_clip_range.Set(r->x, r->y, r->z, 0.0f);
  return cvEnvReset(this, ALLOC, ALLOC_SUB);
}

// Only records the spot; the emitter comes from OnMain. A spot past the 150th is dropped without
// notice, and nodes stay until Init clears the table.
void CObjShibukiAManager::Regist(CVector<float>* posi, float area, float zoomspd, float grav) {
  if (m_node_num >= NODE_NUM) return;
  CNode& n = m_node[m_node_num++];
  n.m_posi = *posi;
  n.m_area = area;
  n.m_zoomspd = zoomspd;
  n.m_grav = grav;
  n.m_child = nullptr;
}

CObjShibukiA* CObjShibukiAManager::Create(CVector<float>* posi, float area, float zoomspd, float grav) {
  CObjShibukiA* e = Search();
  // A failed Init still occupies the slot Search found, so Kill gives it back. The null result
  // leaves the node without a child, and OnMain tries again next frame while the hero stays in
  // range.
  if (e != nullptr && !e->Init(posi, area, zoomspd, grav)) {
    e->Kill();
    e = nullptr;
  }
  if (debug_lines()) {
    if (e != nullptr)
      std::printf("shibuki a create 0x%x.\n", ee_addr(e));
    else
      std::printf("shibuki a create failed.\n");
  }
  return e;
}

void CObjShibukiAManager::OnMain(_objwork*) {
  // Without a hero the nodes keep the emitters they have, and the loop below still runs them.
  if (const _objwork* hero = cvGetPirwen()) {
    for (int i = 0; i < m_node_num; ++i) {
      CNode& n = m_node[i];
      // A box test on each axis, not a radius, and strict: with the 1300 range a node exactly 1300
      // away in x is outside.
      const bool inside = std::fabs(n.m_posi.x - hero->posi[0]) < m_clip_range.x &&
                          std::fabs(n.m_posi.y - hero->posi[1]) < m_clip_range.y &&
                          std::fabs(n.m_posi.z - hero->posi[2]) < m_clip_range.z;
      if (!n.m_child && inside) {
        n.m_child = Create(&n.m_posi, n.m_area, n.m_zoomspd, n.m_grav);
        if (debug_lines()) std::printf("add 0x%x (%f,%f,%f)\n", n.m_child.raw(), n.m_posi.x, n.m_posi.y, n.m_posi.z);
      } else if (n.m_child && !inside) {
        if (debug_lines()) std::printf("kill 0x%x (%f,%f,%f)\n", n.m_child.raw(), n.m_posi.x, n.m_posi.y, n.m_posi.z);
        // The flying billboards go at once, without fading. The child must be cleared with them,
        // or the node would keep pointing at a slot that Search may hand to another spot.
        n.m_child->Kill();
        n.m_child = nullptr;
      }
    }
  }
  for (CObjShibukiA* e = Begin(); e; e = Next(e)) {
    // Half of the 256 values pass, so an emitter averages one birth every two frames. With at most
    // one a frame and lives of at most 36 updates, this loop alone cannot use up the 60 particles.
    if ((cvRandStep() & 0xff) < 128) e->Birth();
    e->Pass();
  }
}

void CObjShibukiAManager::OnDrEff(_objwork*) { draw_emitters(this); }

// The speed argument goes to the base as growth and spread; the member m_speed is the drift of the
// point and starts at SPEED. create_num must stay below 128, as 128 * 256 no longer fits
// m_create_num.
bool CObjShibukiB::Init(CVector<float>* posi, float area, float speed, float grav, int life, int create_num) {
  m_life = static_cast<s16>(life);
  m_create_num = static_cast<s16>(create_num * 256);
  m_speed = SPEED;
  return CObjShibukiA::Init(posi, area, speed, grav, GREY);
}

void CObjShibukiB::Step() {
  // m_speed starts at -8, so y grows by 8 on the first frame and by slightly less on each one
  // after.
  m_command.m_posi.y -= m_speed;
  m_speed += D_SPEED;
  m_command.m_zoomspd *= kZoomKeep;
  // The cut comes before the births: 5 a frame is 1280, becomes 1152 and gives 4. The standard
  // burst births 4, 4, 3, 3, 2, 2 and then 1 a frame, 27 in its 15 frames.
  const int sub = m_create_num - CREATE_SUB;
  m_create_num = static_cast<s16>(sub < kOnePerFrame ? kOnePerFrame : sub);
  // Updating before the births leaves a newborn at size 0 until the next Step.
  const int live = Pass();
  m_life = static_cast<s16>(m_life - 1);
  // The live count matters only once births have ended, so a burst with life left is not released
  // for being empty.
  if (m_life < 0) {
    if (live == 0) Kill();
    return;
  }
  for (int i = 0, n = m_create_num >> 8; i < n; ++i) Birth();
}

CObjShibukiBManager* CObjShibukiBManager::Instance() { return cvSingleton(m_instance, m_objw); }

bool CObjShibukiBManager::Init() { return cvEnvReset(this, ALLOC, ALLOC_SUB); }

void CObjShibukiBManager::OnMain(_objwork*) {
  // Step may Kill e before Next(e) is called, so Next has to work from an emitter just released.
  for (CObjShibukiB* e = Begin(); e; e = Next(e)) e->Step();
}

void CObjShibukiBManager::OnDrEff(_objwork*) { draw_emitters(this); }

void cvRegistShibukiA(float* posi, float area, float zoomspd, float grav) {
  CObjShibukiAManager* m = CObjShibukiAManager::Instance();
  if (m == nullptr) return;
  CFVector p;
  p.Set(posi[0], posi[1], posi[2], posi[3]);
  m->Regist(&p, area, zoomspd, grav);
}

// This emitter belongs to no node, so the distance test in OnMain does not release it; whoever
// keeps the pointer has to call Kill.
CObjShibukiA* cvSetShibukiA(CVector<float>* posi, float area, float zoomspd, float grav) {
  CObjShibukiAManager* m = CObjShibukiAManager::Instance();
  return m != nullptr ? m->Create(posi, area, zoomspd, grav) : nullptr;
}

void cvSetShibukiB2(CVector<float>* posi, float area, float speed, float grav, int life, int create_num) {
  CObjShibukiBManager* m = CObjShibukiBManager::Instance();
  if (m == nullptr) return;
  CObjShibukiB* e = m->Search();
  if (e != nullptr && !e->Init(posi, area, speed, grav, life, create_num)) e->Kill();
}

void cvSetShibukiB(float* pos) {
  CFVector p;
  p.Set(pos[0], pos[1], pos[2], 1.0f);
  cvSetShibukiB2(&p, 90.0f, 16.0f, 0.15f, CObjShibukiB::LIFE, CObjShibukiB::CREATE_NUM);
}
