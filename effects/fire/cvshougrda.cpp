/*
 * Releases fading curved bands around a point and draws them as textured strips. cvInitShougrdA
 * builds the one band shape that all emitters share, and cvSetShougrdA claims a record with its
 * own pool. Each call of cvObjShougrdA then runs one phase of that record: ObjInit passes on to
 * ObjMain, which releases bands, and ObjDelete keeps stepping the live ones until none is left and
 * everything is freed. ObjDraw runs separately through DrEff and changes no band.
 */
#include "effects/fire/cvshougrda.h"

#include <bit>
#include <cstring>

#include "effects/fire/cvfire.h"
#include "effects/framework/cvsupport.h"
#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/k_math.h"

using cvshougrda::CParticle;
using cvshougrda::CParticleWork;
using cvshougrda::CShougrdModel;
using cvshougrda::CWork;

CShougrdModel* cvshougrda::shougrdModelData;
CShougrdModel* cvshougrda::shougrdModel;

namespace {

constexpr float kPi = 3.141592f;
constexpr float kTwoPi = 6.283184f;
constexpr u64 kPrimBand = 0x25c;  // triangle strip, Gouraud, textured (ST), blended, context 2
constexpr u32 kModelCopy = CV_SPAD_BUF2;
// The band's own screen test: the 640 x 224 picture itself, no margin.
constexpr int kX0 = 0x6c01, kX1 = 0x93ff, kY0 = 0x7901, kY1 = 0x86ff;

CParticleWork* pool_of(_objwork* objw) { return &static_cast<CWork*>(objw->Work.get())->m_pwork; }

void ObjInit(_objwork* objw) { objw->bun0 = 1; }

void ObjMain(_objwork* objw) {
  CParticleWork* pw = pool_of(objw);
  if ((cvRandStep() & 0xff) < static_cast<u32>(pw->m_create)) {
    if (CParticle* p = pw->Search(pw->m_begin)) {
      float u[6];
      for (float& v : u) v = cvRandf();
      const float a = pw->m_area;
      p->m_posi.Set(objw->posi[0] + a * (2.0f * u[0] - 1.0f), objw->posi[1] + a * (2.0f * u[1] - 1.0f),
                    objw->posi[2] + a * (2.0f * u[2] - 1.0f), objw->posi[3]);
      p->m_zoom[0] = p->m_zoom[1] = 0.0f;
      p->m_dzoom[0] = u[3] * 10.0f + 10.0f;
      p->m_dzoom[1] = u[4] * 4.0f + 4.0f;
      p->m_alpha = cvshougrda::ALPHA;
      // Counted only when Search gave a band, so a frame without one costs nothing. A life of 2
      // releases three bands: it falls to 1, 0 and then -1, which selects ObjDelete from the next
      // call on.
      if (--pw->m_life < 0) objw->bun0 = 2;
      p->m_rot = u[5] * kTwoPi - kPi;
    }
  }
  pw->Func();
}

void ObjDelete(_objwork* objw) {
  CWork* w = static_cast<CWork*>(objw->Work.get());
  if (cvProcUpdate(w->m_pwork) != 0) return;
  cvProcRelease(objw, w, &w->m_pwork);
}

// One band's 20 vertices into pk; false when a vertex lies on or behind the
// camera plane or none lies on screen.
bool band(CGifPacket* pk, const CShougrdModel* model, const CParticle* p, const CTexManager::FENV& f) {
  // The scale comes first so that it stretches along the band's own axes, and the turn comes
  // before the move so that the band spins about its own centre.
  CFMatrix m;
  sceVu0UnitMatrix(m);
  m.m[0][0] = p->m_zoom[0];
  m.m[1][1] = p->m_zoom[1];
  m.m[2][2] = p->m_zoom[0];
  sceVu0RotMatrixY(m, m, p->m_rot);
  alignas(16) float at[4] = {p->m_posi.x, p->m_posi.y, p->m_posi.z, 0.0f};
  sceVu0TransMatrix(m, m, at);
  sceVu0MulMatrix(m, GameGbl.wsm, m);
  // Ten columns leave nine gaps, so steps of a ninth put the last column on f.x + f.w.
  const float ds = f.w * 0.1111111f;
  bool seen = false;
  float s = f.x;
  for (int i = 0; i < cvshougrda::COLUMNS; ++i, s += ds) {
    for (int j = 0; j < cvshougrda::RINGS; ++j) {
      alignas(16) CIVector v;
      cvVu0RotTransPers(v, m, const_cast<float*>(model->m_point[cvshougrda::COLUMNS * j + i].Ptr()), 0);
      // This also keeps the division below from meeting zero. Vertices already put stay in the
      // packet, so the caller has to cancel it.
      if (v.w <= 0) return false;
      seen = seen || (v.x >= kX0 && v.x <= kX1 && v.y >= kY0 && v.y <= kY1);
      // The GS divides s and t by q at each pixel, which keeps the picture in perspective; the
      // factor 16 is in all three and cancels.
      const float q = 16.0f / static_cast<float>(v.w);
      const float t = f.y + static_cast<float>(j) * f.h;
      const int a = i == 0 || i == cvshougrda::COLUMNS - 1 ? 0 : p->m_alpha;
      pk->Put(std::bit_cast<u32>(s * q), std::bit_cast<u32>(t * q), std::bit_cast<u32>(q), 0);
      pk->Put(128, 128, 128, static_cast<u32>(a));
      pk->Put(v.x, v.y, v.z, 0);
    }
  }
  return seen;
}

void ObjDraw(_objwork* objw) {
  if (cvshougrda::shougrdModelData == nullptr) return;
  // The copy lies past both 4096-byte packet buffers, so building a packet within its buffer does
  // not overwrite it.
  auto* model = ee_ptr<CShougrdModel>(kModelCopy);
  std::memcpy(static_cast<void*>(model), cvshougrda::shougrdModelData, sizeof *model);
  cvshougrda::shougrdModel = model;
  CTexManager& tm = *CTexManager::Instance();
  CvPacketPair pair(CV_SPAD_BUF0, CV_SPAD_BUF1);
  CGifPacket& pk = pair.Packet();
  pk.Add(SCE_GS_ALPHA_2, 0x48);
  pk.Add(SCE_GS_ZBUF_2, 0x10a00008cull);
  pk.Add(SCE_GS_TEST_2, 0x70000);
  pk.Add(SCE_GS_TEX0_2, tm.Tex0(model->m_texid, 1, 0));
  pk.Add(SCE_GS_TEX1_2, 0x60);
  pk.Add(SCE_GS_CLAMP_2, tm.RegionClamp(model->m_texid));
  pk.Terminate(gspk::GIF_AD, 1, 0);
  pair.Send();
  CTexManager::FENV f;
  tm.Get(&f, model->m_texid);
  CParticleWork* pw = pool_of(objw);
  for (CParticle* p = pw->Begin(); p; p = pw->Next(p)) {
    if (!band(&pk, model, p, f)) {
      pair.Cancel();
      continue;
    }
    pk.Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kPrimBand);
    pair.Send();
  }
  pair.Close();
}

const CvPhaseTable ObjFuncTbl = {ObjInit, ObjMain, ObjDelete, nullptr};

}  // namespace

// The fade slows near its end: from 127, 32 steps of 3 lead to 31, then 28 steps of 1 lead to 3,
// so a band is freed on its 60th step.
void CParticle::Func() {
  m_zoom[0] += m_dzoom[0];
  m_zoom[1] += m_dzoom[1];
  m_alpha = static_cast<s16>(m_alpha - (m_alpha < 32 ? 1 : 3));
  if (m_alpha < 4) Delete();
}

void cvObjShougrdA(_objwork* objw) { cvProcDispatch(ObjFuncTbl, objw); }

void cvInitShougrdA() {
  const u32 mem = getBuff(1, sizeof(CShougrdModel), nullptr, nullptr);
  // Without memory the pointer stays null: emitters still run, but ObjDraw returns at once.
  cvshougrda::shougrdModelData = cvMemFailed(mem) ? nullptr : ee_ptr<CShougrdModel>(mem);
  CShougrdModel* m = cvshougrda::shougrdModelData;
  if (m == nullptr) return;
  m->m_texid = cvshougrda::SLOT;
  m->m_tex0 = CTexManager::Instance()->Tex0(cvshougrda::SLOT);
  for (int j = 0; j < cvshougrda::RINGS; ++j) {
    const float a = static_cast<float>(j) * 0.3926990f;
    for (int i = 0; i < cvshougrda::COLUMNS; ++i) {
      const float b = static_cast<float>(i) * 0.1963495f;
      // Up is negative y. Point 10, the first of the upper ring, comes out as (0.924, -0.383, 0).
      m->m_point[cvshougrda::COLUMNS * j + i].Set(_cos(b) * _cos(a), -_sin(a), _sin(b) * _cos(a), 1.0f);
    }
  }
}

void cvSetShougrdA(float* vf, short life, float area) {
  _objwork* objw = cvProcClaim(cvshougrda::STAT1, 0, sizeof(CWork), vf);
  if (objw == nullptr) return;
  CParticleWork* pw = pool_of(objw);
  pw->m_area = area;
  pw->m_life = life;
  pw->m_create = cvshougrda::CREATE;
  if (!cvProcReset(pw, cvshougrda::N_PARTICLE)) {
    cvProcAbort(objw);
    return;
  }
  objw->DrEff = ObjDraw;
}
