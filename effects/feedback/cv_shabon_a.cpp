/*
 * Draws bubbles as textured hemispheres and ends them in a burst. Initialize builds one mesh that
 * the bubbles share, and it has to run before a bubble is made, since SetScale folds the mesh's
 * m_size into the stored scale. cvSetShabonA returns the record as a handle, which
 * cvSetShabonAScale and cvDeleteShabonA take back. Drawing copies the mesh to the scratchpad,
 * builds the packet beside it and sends it from there; a bubble out of view sends nothing.
 */
#include "effects/feedback/cv_shabon_a.h"

#include "effects/feedback/cv_enemywave_a.h"
#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/k_math.h"

CObjShabonA::MODEL* CObjShabonA::modelData;
// bun0 carries a bubble through these phases: OnInit sets it to 1 and cvDeleteShabonA to 2.
const CvUpdateRow<CObjShabonA> CObjShabonA::UpdateTable[CV_PHASES] = {&CObjShabonA::OnInit, &CObjShabonA::OnMain,
                                                                      &CObjShabonA::OnDelete};

namespace {

constexpr int kSlot = 35;
constexpr float kPi = 3.141592f;
constexpr float kCover = 0.475f;    // half the part of the picture laid over the hemisphere
constexpr u64 kPrimSphere = 0x25c;  // triangle strip, Gouraud, textured, blended, context 2

// The scratchpad while a bubble is drawn.
struct SphereSpad : ::SPAD_TYPE {
  CObjShabonA::MODEL model;
  CGifPacket::CData buffer[1 + 8 + 1 + 3 * CObjShabonA::MODEL::N_VERTEX + 10 + 2];
};
static_assert(sizeof(SphereSpad) <= ee::kScratchSize);

}  // namespace

template <int N, int R>
void CShabonModel<N, R>::Init(int id) {
  m_texid = static_cast<s16>(id);
  m_tex0 = CTexManager::Instance()->Tex0(id);
  for (int j = 0; j < R; ++j) {
    // phi goes from 0 at the pole to a quarter turn at the equator, so with R = 6 the rings lie 18
    // degrees apart. Ring 0 is the pole repeated N times.
    const float phi = static_cast<float>(j) * kPi / static_cast<float>(2 * (R - 1));
    for (int i = 0; i < N; ++i) {
      const float theta = -kPi + static_cast<float>(i) * 2.0f * kPi / static_cast<float>(N);
      m_point[j][i].Set(_sin(phi) * _cos(theta), _sin(phi) * _sin(theta), -_cos(phi), 1.0f);
      m_color[j][i].Set(128, 128, 128, 128);
    }
  }
  m_size = 1.0f / _sin(static_cast<float>(R - 1) * kPi / static_cast<float>(2 * (R - 1)));
}

template <int N, int R>
int CShabonModel<N, R>::MakePacket(CGifPacket* pp, CFMatrix* m, CIVector* color, int alpha) {
  CTexManager::FENV env;
  CTexManager::Instance()->Get(&env, m_texid);
  CIVector c = *color;
  c.a = (color->a * alpha) >> 7;
  CGifPacket::CData* const start = pp->Buffer();
  auto* out = reinterpret_cast<CPacketStrip::REGS*>(start);
  bool visible = false;
  int v = 0;
  // A band ends on point 0 of its lower ring (k = N wraps to 0) and the next band starts on that
  // same point. The triangles across the join therefore have no area, and one strip can cover the
  // whole mesh.
  for (int b = 0; b < R - 1; ++b) {
    for (int k = 0; k <= N; ++k) {
      for (int ring = b; ring <= b + 1; ++ring, ++v) {
        CFVector& p = m_point[ring][k % N];
        CPacketStrip::REGS& r = out[v];
        cvVu0RotTransPers(r.xyz, *m, p, 0);
        // Vertices are written ahead of the packet's end and counted by Advance after the loop, so
        // leaving early needs no undoing.
        if (!cvInRange(r.xyz)) return 0;
        visible = visible || cvOnScreen(r.xyz);
        // Needs the projected w, so it must come before xyz.w is cleared for the GS. S and T carry
        // the same factor, which the GS divides out again through Q.
        const float q = 16.0f / static_cast<float>(r.xyz.w);
        // p.x * m_size runs from -1 to 1, so S covers 0 to 0.95 of the picture's width, with the
        // pole at 0.475.
        r.stq.Set((env.x + kCover * env.w * (p.x * m_size + 1.0f)) * q,
                  (env.y + kCover * env.h * (p.y * m_size + 1.0f)) * q, q, 0.0f);
        r.rgba = c;
        r.xyz.w = 0;
      }
    }
  }
  if (!visible) return 0;
  pp->Advance(3 * N_VERTEX);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kPrimSphere);
  return 1;
}

template class CShabonModel<16, 6>;

void CObjShabonA::Initialize() {
  modelData = cvAreaBuff<MODEL>("CObjShabonA");
  if (modelData) modelData->Init(kSlot);
}

void CObjShabonA::Init(CFVector& scale) { SetScale(scale); }

void CObjShabonA::SetScale(CFVector& scale) {
  const float size = modelData ? modelData->m_size : 1.0f;
  for (int i = 0; i < 4; ++i) m_scale[i] = scale[i] * size;
}

void CObjShabonA::OnInit(_objwork* objw) { objw->bun0 = 1; }

// The size comes from the item.
void CObjShabonA::OnMain(_objwork*) {}

void CObjShabonA::OnDelete(_objwork* objw) {
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjShabonA::OnDrEff(_objwork* objw) {
  if (modelData == nullptr) return;
  auto* spad = ee_ptr<SphereSpad>(ee::kScratchBase);
  // An earlier packet may still be leaving the scratchpad; the copy below would overwrite it.
  sceDmaSync(DmaChGIF, 0, 0);
  cvCopyToSpad(&spad->model, modelData, sizeof(MODEL));
  MODEL& model = spad->model;

  CGifPacket pk;
  pk.Init(spad->buffer);
  // Decal: the picture's colour, the vertices' alpha.
  cvAddGlowEnv(&pk, CTexManager::Instance()->Tex0(model.m_texid, 0, 1), model.m_texid);

  // The pole turned to the camera, then sized along the world axes.
  CFMatrix s, m;
  cvScaleMatrix(&s, m_scale.x, m_scale.y, m_scale.z);
  sceVu0MulMatrix(m, s, corvy_sys::camrev);
  alignas(16) FVECTOR at = {objw->posi[0], objw->posi[1], objw->posi[2], 0.0f};
  sceVu0TransMatrix(m, m, at);
  sceVu0MulMatrix(m, GameGbl.wsm, m);

  CIVector grey;
  grey.Set(128, 128, 128, 128);
  // Alpha becomes 128 * 64 >> 7 = 64, half strength in the additive blend. On 0 the state tag is
  // dropped with the packet, so the GS state stays as it was.
  if (!model.MakePacket(&pk, &m, &grey, 64)) return;
  sceDmaSync(DmaChGIF, 0, 0);
  cvSetEff2GsEnv(&pk);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}

void* cvSetShabonA(float* posi, float* scale) {
  _objwork* objw;
  CObjShabonA* obj;
  if (!CObjShabonAManager::Build(objw, obj, posi)) return nullptr;
  CObjShabonAManager::SetDrEff(objw);
  // scale must point to four floats: SetScale copies four, though drawing reads x, y and z.
  obj->Init(*reinterpret_cast<CFVector*>(scale));
  return objw;
}

void cvSetShabonAScale(void* shabon, float* scale) {
  auto* objw = static_cast<_objwork*>(shabon);
  if (objw == nullptr || scale == nullptr) return;
  static_cast<CObjShabonA*>(objw->Work.get())->SetScale(*reinterpret_cast<CFVector*>(scale));
}

void cvDeleteShabonA(void* shabon) {
  auto* objw = static_cast<_objwork*>(shabon);
  if (objw == nullptr) return;
  auto* obj = static_cast<CObjShabonA*>(objw->Work.get());
  const float size = CObjShabonA::modelData ? CObjShabonA::modelData->m_size : 1.0f;
  // The burst takes one radius, so the axes are averaged and the mesh factor from SetScale is
  // divided out: with m_size 1, a scale of (30, 30, 60) gives 40.
  const float r = (obj->m_scale.x + obj->m_scale.y + obj->m_scale.z) * (1.0f / 3.0f) / size;
  cvSetShabonWave(objw->posi, r);
  cvSetBubbleB(objw->posi, r, CObjShabonA::N_BUBBLE);
  objw->bun0 = 2;
}
