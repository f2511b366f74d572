/*
 * Keeps two layers of rain drops moving in world space while holding them inside a box fixed to
 * the view. cvSetRainA builds the layers and registers their records in m_objw, where the stop and
 * camera-cut functions find them. Func moves a drop, tests it in view space and writes it back
 * only after a wrap; MakePacket draws it as a streak along its speed. cvDeleteRainA switches the
 * records to their last phase, in which OnDelete fades the rain before freeing it.
 */
#include "effects/environment/cvraina.h"

#include <cstdio>
#include <new>

#include "effects/environment/cvenv.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/gamework.h"

CLines* CParticleRainA::ptclModelData;
_objwork* CObjRainA::m_objw[CObjRainA::N_INSTANCE];
const CvUpdateRow<CObjRainA> CObjRainA::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticleRainA>::OnInit, &CObjParticle<CParticleRainA>::OnMain, &CObjRainA::OnDelete};

static_assert(sizeof(CParticleSpad<CParticleRainA>) == CV_RAIN_SPAD_SIZE);
static_assert(offsetof(CParticleSpad<CParticleRainA>, model) == 432 &&
              offsetof(CParticleSpad<CParticleRainA>, buffer) == 480 &&
              offsetof(CParticleSpad<CParticleRainA>, particle) == 10016);

namespace {

constexpr u64 kBlend = 0x44;                 // (Cs - Cd) As + Cd
constexpr u64 kZbufMasked = 0x10a00008cull;  // PSMZ16S at 0x8c, no depth writes
constexpr u64 kColourOnly = 0x73001;         // alpha test NEVER keeping colour; Z GREATER

struct Layer {
  float speed[3];
  int color[4];
  float xy, near, middle, far;
};
constexpr Layer kLayer[CObjRainA::N_INSTANCE] = {
    {{-12.0f, 10.0f, 3.0f}, {255, 255, 255, 20}, 300.0f, 0.0f, 400.0f, 500.0f},
    {{-12.0f, 10.0f, 3.0f}, {255, 255, 255, 15}, 160.0f, 0.0f, 100.0f, 150.0f},
};

// View to world: turned about x by -ang.x, then y by -ang.y, then z by
// -ang.z, then moved to the camera.
void view_to_world(CFMatrix* m) {
  // Func sends a drop through GameGbl.wvm and back through this matrix, so the two have to be
  // inverses or wrapped drops would land elsewhere.
  const FVECTOR& ang = GameGbl.cam.ang;
  sceVu0UnitMatrix(*m);
  sceVu0RotMatrixX(*m, *m, -ang[0]);
  sceVu0RotMatrixY(*m, *m, -ang[1]);
  sceVu0RotMatrixZ(*m, *m, -ang[2]);
  sceVu0TransMatrix(*m, *m, GameGbl.cam.posi);
}

void seed_point(CFVector* v, const CParticleRainA::CCommand& c) {
  const float x = (cvRandf() - 0.5f) * c.m_area_xy;
  const float y = (cvRandf() - 0.5f) * c.m_area_xy;
  const float z = c.m_area_near + (c.m_area_far - c.m_area_near) * cvRandf();
  v->Set(x, y, z, 1.0f);
}

// Strictly past either face: one box length back in.
bool wrap(float& v, float lo, float hi) {
  // One box length per call: with faces at -150 and 150, -152 becomes 148, while 500 becomes 200
  // and is still outside until a later step.
  if (v < lo) {
    v += hi - lo;
    return true;
  }
  if (v > hi) {
    v -= hi - lo;
    return true;
  }
  return false;
}

}  // namespace

void CParticleRainA::Init(CVector<float>* v) {
  m_depth = v->z;
  CFMatrix m;
  view_to_world(&m);
  sceVu0ApplyMatrix(m_posi, m, *v);
}

void CParticleRainA::Func(CCommand* cmd) {
  m_posi.x += cmd->m_speed.x;
  m_posi.y += cmd->m_speed.y;
  m_posi.z += cmd->m_speed.z;
  // The speed's w is 0, which leaves the position's w at 1 for the matrix products.
  m_posi.w += cmd->m_speed.w;
  CFVector v;
  sceVu0ApplyMatrix(v, GameGbl.wvm, m_posi);
  const float half = cmd->m_area_xy * 0.5f;
  bool moved = wrap(v.x, -half, half);
  // wrap stands left of || so that it runs on every axis; with moved first, a wrapped x would skip
  // y and z.
  moved = wrap(v.y, -half, half) || moved;
  moved = wrap(v.z, cmd->m_area_near, cmd->m_area_far) || moved;
  m_depth = v.z;
  if (moved) {
    CFMatrix m;
    view_to_world(&m);
    sceVu0ApplyMatrix(m_posi, m, v);
  }
}

void CParticleRainA::MakeDrawEnv(CGifPacket* pp, CLines*) {
  pp->Add(SCE_GS_ALPHA_2, kBlend);
  pp->Add(SCE_GS_ZBUF_2, kZbufMasked);
  pp->Add(SCE_GS_TEST_2, kColourOnly);
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

int CParticleRainA::MakePacket(CCommand* cmd, CLines* model, CGifPacket*) {
  CFVector p0 = m_posi, p1;
  p1.Set(m_posi.x + cmd->m_speed.x, m_posi.y + cmd->m_speed.y, m_posi.z + cmd->m_speed.z, m_posi.w + cmd->m_speed.w);
  CIVector c1 = cmd->m_color, c0 = cmd->m_color;
  // The streak runs from the drop's place, fully transparent, to where the next move will take it,
  // the visible head.
  c0.a = 0;
  // Up to the middle depth the whole alpha (times 1, exactly); beyond it
  // falling to 0 at the far face.
  const float fall = m_depth > cmd->m_area_middle
                         ? (cmd->m_area_far - m_depth) * (1.0f / (cmd->m_area_far - cmd->m_area_middle))
                         : 1.0f;
  // In the wide layer a depth of 450 lies halfway from 400 to 500, so alpha 20 becomes about 10.
  c1.a = static_cast<int>(static_cast<float>(cmd->m_color.a) * fall);
  return model->MakePacket(reinterpret_cast<CFMatrix*>(&GameGbl.wsm), &p0, &c0, &p1, &c1) ? 1 : 0;
}

void CObjRainA::Initialize() {
  for (_objwork*& o : m_objw) o = nullptr;
}

_objwork* CObjRainA::Instance(int i) {
  _objwork*& o = m_objw[i];
  if (o != nullptr && (o->stat0 != CV_EFFECT_FAMILY || o->stat1 != STAT1 || o->bun0 == 2)) o = nullptr;
  return o;
}

bool CObjRainA::Init(_objwork* objw, CVector<float>* speed, CVector<int>* color, float area_xy, float area_near,
                     float area_middle, float area_far) {
  m_command.m_speed = *speed;
  m_command.m_color = *color;
  // One count is an eighth of an alpha step: 20 gives 160 frames of fading, 15 gives 120.
  m_life = static_cast<s16>(color->a << LIFE_TO_ALPHA_SHIFT);
  m_command.m_area_xy = area_xy;
  m_command.m_area_near = area_near;
  m_command.m_area_middle = area_middle;
  m_command.m_area_far = area_far;
  m_clipbox.m_enable = 0;
  Reset(N_ALLOC, CParticleRainA::N_BLOCK);
  int have = 0;
  // Search is called until nothing is free, so the loop both places the drops and counts what
  // Reset obtained.
  while (CParticleRainA* p = Search()) {
    CFVector v;
    seed_point(&v, m_command);
    p->Init(&v);
    ++have;
  }
  if (have != N_ALLOC) return false;
  // Registered only once the drops are complete, in the first empty entry, so the order of kLayer
  // makes the wide layer entry 0.
  for (_objwork*& o : m_objw) {
    if (o == nullptr) {
      o = objw;
      break;
    }
  }
  return true;
}

void CObjRainA::Seed() {
  for (CParticleRainA* p = Begin(); p; p = Next(p)) {
    CFVector v;
    seed_point(&v, m_command);
    p->Init(&v);
  }
}

void CObjRainA::OnDelete(_objwork* objw) {
  // The drops go on falling while they fade.
  Pass();
  if (m_life > 0) {
    m_life = static_cast<s16>(m_life - 1);
    m_command.m_color.a = m_life >> LIFE_TO_ALPHA_SHIFT;
    return;
  }
  free();
  // The object must not be touched after this; the record is erased through the parameter.
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjRainA::OnDrEff(_objwork*) {
  // The scratchpad's own line record; the copy reads a whole quadword.
  alignas(16) static const u8 own[16] = {};
  const CLines* model =
      CParticleRainA::ptclModelData ? CParticleRainA::ptclModelData : reinterpret_cast<const CLines*>(own);
  cvDrawParticles(this, model);
}

void cvSetRainA() {
  // Called for its side effect: a stale entry 1 is cleared, as otherwise the new narrow layer
  // would find no empty entry and cvDeleteRainA could not reach it.
  CObjRainA::Instance(1);
  if (CObjRainA::Instance(0) != nullptr) return;
  for (const Layer& l : kLayer) {
    _objwork* objw;
    CObjRainA* obj;
    if (!CObjectManager<CObjRainA, CGlobalContainer>::Build(objw, obj)) return;
    new (obj) CObjRainA;
    objw->posi[0] = objw->posi[1] = objw->posi[2] = 0.0f;
    objw->posi[3] = 1.0f;
    CObjectManager<CObjRainA, CGlobalContainer>::SetDrEff(objw);
    CFVector speed;
    speed.Set(l.speed[0], l.speed[1], l.speed[2], 0.0f);
    CIVector color;
    color.Set(l.color[0], l.color[1], l.color[2], l.color[3]);
    if (!obj->Init(objw, &speed, &color, l.xy, l.near, l.middle, l.far)) {
      obj->free();
      Delete(Heap(), obj);
      cvEraseObjwork(objw);
      return;
    }
    if (fontDispID == 5) std::printf("corvy > rain:SPAD size .. 0x%x\n", CV_RAIN_SPAD_SIZE);
  }
}

void cvDeleteRainA() {
  for (int i = 0; i < CObjRainA::N_INSTANCE; ++i) {
    if (_objwork* o = CObjRainA::Instance(i)) o->bun0 = 2;
    // Clearing the entry at once lets a new rain start while the old one is still fading.
    CObjRainA::m_objw[i] = nullptr;
  }
}

// After a sudden camera move the drops may be many box lengths away, and wrap brings them back
// only one length a frame, so they are placed anew.
void cvInitCameraEffect() {
  if (CObjRainA::Instance(0) == nullptr) return;
  for (int i = 0; i < CObjRainA::N_INSTANCE; ++i) {
    if (_objwork* o = CObjRainA::Instance(i)) static_cast<CObjRainA*>(o->Work.get())->Seed();
  }
}
