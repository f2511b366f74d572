/*
 * Builds one shared dome mesh at area start and lets each explosion scale, fade and draw it
 * through its own small object. cvSetCoreA takes a record from the distortion container, binds the
 * object to it and keys the sound. The phases grow the dome until its alpha runs out, then release
 * the object and the record. Each draw copies the mesh to the scratchpad, builds the packet behind
 * it and sends it only if the dome projects within range and shows on screen.
 */
#include "effects/fire/cvcorea.h"

#include <cmath>

#include "effects/feedback/cvfbdraw.h"
#include "effects/fire/cvproc.h"
#include "effects/framework/cvcontainer.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvlensflaer.h"
#include "effects/framework/cvstrip.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/k_math.h"

CDomeModel<16, 8>* CObjCoreA::modelData;
const CvUpdateRow<CObjCoreA> CObjCoreA::UpdateTable[CV_PHASES] = {&CObjCoreA::OnInit, &CObjCoreA::OnMain,
                                                                  &CObjCoreA::OnDelete};

namespace {

constexpr float kPi = 3.141592f;
constexpr u64 kZbufMasked = 0x10a00008cull;
constexpr u64 kZGreater = 0x70000;
constexpr u64 kDomePrim = 0x25c;  // triangle strip, Gouraud, textured, blended, STQ, context 2
constexpr long kBlastSe = 0x001900C800A0A400;
constexpr u32 kSpadModel = 0x70000180u;
// The packet starts where the 4128-byte model ends: 0x180 + 0x1020 = 0x11a0. The 16 KB scratchpad
// then has 742 quadwords left, of which 238 vertices of three take 714, so a finer dome would not
// fit.
constexpr u32 kSpadPacket = 0x700011a0u;

}  // namespace

template <int N, int R>
void CDomeModel<N, R>::Init(int id) {
  m_texid = static_cast<s16>(id);
  m_tex0 = CTexManager::Instance()->Tex0(id);
  float scale = 1.0f;
  float rim = 1.0f;
  for (int i = 0; i < R; ++i) {
    // The widening grows by 1.4 a ring, from a factor of 1.014 at the pole to about 1.48 at the
    // rim, so the dome flares outwards.
    scale += 0.01f * static_cast<float>(std::pow(1.4, i + 1));
    const float phi = static_cast<float>(i) * kPi / static_cast<float>(2 * (R - 1));
    const float sp = _sin(phi), cp = _cos(phi);
    for (int j = 0; j < N; ++j) {
      const float th = -kPi + static_cast<float>(j) * (2.0f * kPi / static_cast<float>(N));
      m_point[i * N + j].Set(_cos(th) * sp * scale, _sin(th) * sp * scale, -cp, 1.0f);
      // With eight rings the alpha falls from 112 at the pole to 0 at the rim, which leaves no
      // hard edge.
      m_color[i * N + j].Set(127, 127, 127, 128 - 16 * (i + 1));
    }
    rim = sp * scale;
  }
  m_size = 1.0f / rim;
}

template <int N, int R>
bool CDomeModel<N, R>::MakePacket(CGifPacket* pp, CMatrix<float>* lsm, CVector<int>* ci1, int alpha, float count) {
  const CTexManager& tm = *CTexManager::Instance();
  const u64 tex0 = tm.Tex0(m_texid);
  const float pw = static_cast<float>(1 << ((tex0 >> 26) & 0xf));
  const float ph = static_cast<float>(1 << ((tex0 >> 30) & 0xf));
  const float u0 = static_cast<float>(tm.Px(m_texid)) / pw, v0 = static_cast<float>(tm.Py(m_texid)) / ph;
  const float du = static_cast<float>(tm.Pw(m_texid)) / pw, dv = static_cast<float>(tm.Ph(m_texid)) / ph;

  auto* out = reinterpret_cast<CPacketStrip::REGS*>(pp->Buffer());
  bool seen = false;
  int k = 0;
  for (int i = 0; i < R - 1; ++i) {
    for (int j = 0; j <= N; ++j) {
      for (int r = i; r <= i + 1; ++r, ++k) {
        // j runs to N, so the last pair reuses point 0 with the texture carried on and closes the
        // seam. The next band begins on the point just written, so the bands join through
        // triangles without area.
        const int at = r * N + j % N;
        CPacketStrip::REGS& v = out[k];
        cvRotTransPers(v.xyz, *lsm, m_point[at]);
        // Vertices count only once Advance runs below, so leaving here adds nothing to the packet.
        if (!cvInRange(v.xyz)) return false;
        seen = seen || cvOnScreen(v.xyz);
        // q must be taken before w is cleared below.
        const float q = 16.0f / static_cast<float>(v.xyz.w);
        v.stq.Set((u0 + static_cast<float>(j) * du / 4.0f) * q,
                  (v0 + static_cast<float>(r + 1) * dv / 4.0f + count * dv) * q, q, 0.0f);
        v.rgba.Set(ci1->r, ci1->g, ci1->b, m_color[at].a * alpha / 128);
        v.xyz.w = 0;
      }
    }
  }
  if (!seen) return false;
  pp->Advance(3 * k);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kDomePrim);
  return true;
}

template class CDomeModel<16, 8>;

void CObjCoreA::Initialize() {
  modelData = cvAreaBuff<CDomeModel<16, 8>>("CObjCoreA");
  if (modelData != nullptr) modelData->Init(TEX_SLOT);
}

void CObjCoreA::Init() {
  m_zoom = 0.0f;
  m_dzoom = 20.0f;
  m_count = 10.0f;
  m_alpha = LIFE;
}

void CObjCoreA::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjCoreA::OnMain(_objwork* objw) {
  m_zoom += m_dzoom;
  // Growth falls from 20 to 2 over 18 frames, adding 207, then stays at 2, so the zoom ends at 427
  // when the alpha reaches 0 on step 128.
  if (m_dzoom > 2.0f) m_dzoom -= 1.0f;
  m_count -= 0.1f;
  m_alpha = static_cast<s16>(m_alpha - 1);
  if (m_alpha <= 0) objw->bun0 = 2;
}

void CObjCoreA::OnDelete(_objwork* objw) {
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjCoreA::OnDrEff(_objwork* objw) {
  if (modelData != nullptr) {
    auto* model = ee_ptr<CDomeModel<16, 8>>(kSpadModel);
    cvCopyToSpad(model, modelData, sizeof(CDomeModel<16, 8>));
    const CTexManager& tm = *CTexManager::Instance();
    CGifPacket pk;
    pk.Init(ee_ptr<void>(kSpadPacket));
    pk.Add(SCE_GS_ZBUF_2, kZbufMasked);
    pk.Add(SCE_GS_TEST_2, kZGreater);
    pk.Add(SCE_GS_TEX0_2, tm.Tex0(model->m_texid, 0, 1));
    pk.Add(SCE_GS_TEX1_2, 0x60);
    pk.Add(SCE_GS_CLAMP_2, tm.RegionRepeat(model->m_texid));
    pk.Terminate(gspk::GIF_AD, 1, 0);

    CFMatrix m;
    const FVECTOR& ang = GameGbl.cam.ang;
    sceVu0UnitMatrix(m);
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m_zoom;
    sceVu0RotMatrixX(m, m, -ang[0]);
    sceVu0RotMatrixY(m, m, -ang[1]);
    sceVu0RotMatrixZ(m, m, -ang[2]);
    sceVu0TransMatrix(m, m, objw->posi);
    sceVu0MulMatrix(m, GameGbl.wsm, m);
    CIVector c;
    c.Set(128, 128, 128, 128);
    if (model->MakePacket(&pk, &m, &c, Alpha(), m_count)) {
      sceDmaSync(DmaChGIF, 0, 0);
      cvSetEff2GsEnv(&pk);
      pk.SendFromSPAD();
      // The next dome drawn overwrites this scratchpad area, so the transfer must be finished
      // first.
      sceDmaSync(DmaChGIF, 0, 0);
    }
  }
  // The flare follows m_alpha itself, from about 128 / 144 = 0.89, while Alpha() is 0 from 32
  // down, so it outlasts the dome.
  cvLensFlaer(objw->posi, static_cast<float>(m_alpha) / 144.0f);
}

void cvSetCoreA(float* posi) {
  CDistortionContainer* box = CDistortionContainer::m_instance;
  if (box == nullptr) return;
  _objwork* objw = box->Search();
  if (objw == nullptr) return;
  const u32 mem = getmem(sizeof(CObjCoreA));
  if (cvMemFailed(mem)) return;
  auto* obj = ee_ptr<CObjCoreA>(mem);
  cvProcBind(objw, CObjCoreA::STAT1, 0, obj, posi);
  objw->DrEff = &CObjectManager<CObjCoreA, CGlobalContainer>::DrEff;
  obj->Init();
  // The record's position is used because posi may be null.
  CSound::On(kBlastSe, objw->posi, 0);
}
