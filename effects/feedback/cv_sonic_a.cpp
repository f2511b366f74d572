/*
 * Draws a flat band between two circles and runs the explosion ring built on it. cvSetSonicA
 * starts a ring at radius 0; each update widens and fades it until its alpha is spent, and OnDrEff
 * turns the radius into an inner and an outer matrix for DrawRing. The same mesh points serve both
 * edges, told apart by their matrix alone. DrawRing works in the scratchpad, so it waits for the
 * GIF before filling it and again after sending.
 */
#include "effects/feedback/cv_sonic_a.h"

#include <bit>

#include "effects/feedback/cvfbdraw.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/memory.h"

CSonicModel* CObjSonicA::modelData;
const CvUpdateRow<CObjSonicA> CObjSonicA::UpdateTable[CV_PHASES] = {&CObjSonicA::OnInit, &CObjSonicA::OnMain,
                                                                    &CObjSonicA::OnDelete};

namespace {

constexpr int kSlot = 22;
constexpr u64 kRegsUvColorXyz = SCE_GS_UV | SCE_GS_RGBAQ << 4 | SCE_GS_XYZ2 << 8;
constexpr u64 kPrimRing = 0x34c;  // triangle strip, Gouraud, alpha blending, UV, context 2
constexpr u64 kPrimTextured = 0x10;
constexpr u64 kTestExplosion = 0x70000;  // no alpha test, Z GREATER

}  // namespace

bool CSonicModel::MakePacket(CGifPacket* pp, CFMatrix* lsm, CIVector* color0, CIVector* color1, int n, int tex) {
  // n must divide N_POINT so that the loop lands exactly on i = N_POINT, the column that closes
  // the ring on point 0. With n = 6 that makes 7 columns, 14 vertices and 42 quadwords.
  if (n <= 0 || n > N_POINT || N_POINT % n != 0) return false;
  const int step = N_POINT / n;
  CTexManager::IENV env;
  CTexManager::Instance()->Get(&env, m_texid);
  u32 window = 0;
  for (int i = 0; i <= N_POINT; i += step) {
    for (int j = 0; j < 2; ++j) {
      auto* r = reinterpret_cast<REGS*>(pp->Buffer());
      // UV counts sixteenths of a texel. V grows by a quarter of the picture's height per mesh
      // point, so the picture repeats every 4 points, whatever n is.
      r->uv.Set((env.x + env.w * j) * 16, env.y * 16 + env.h * 4 * i, 0, 0);
      r->rgba = j == 0 ? *color0 : *color1;
      cvVu0RotTransPers(r->xyz, lsm[j], m_point[i % N_POINT], 0);
      window = CPacketStrip::Shift(window, CPacketStrip::ClipFlags(r->xyz));
      // ADC sends a vertex without drawing its triangle, so the strip carries on past a clipped
      // part.
      r->xyz.w = CPacketStrip::Draws(window) ? 0 : static_cast<int>(CPacketStrip::ADC);
      pp->Advance(3);
    }
  }
  // Without the texture bit the UVs are still sent but have no effect.
  pp->Terminate(kRegsUvColorXyz, 3, kPrimRing + (tex == 1 ? kPrimTextured : 0));
  return true;
}

void CObjSonicA::Initialize() {
  modelData = ee_ptr<CSonicModel>(getBuff(1, sizeof(CSonicModel), nullptr, nullptr));
  modelData->Init(kSlot);
}

void CObjSonicA::Init(float zoom, int alpha) {
  m_zoom = zoom;
  m_color.Set(56, 47, 21, alpha);
}

void CObjSonicA::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjSonicA::OnMain(_objwork* objw) {
  m_zoom += D_ZOOM;
  m_color.a -= D_ALPHA;
  // From 128 in steps of 2, alpha reaches 0 on the 64th update, when the outer radius is 64 * 48 =
  // 3072.
  if (m_color.a < D_ALPHA) objw->bun0 = 2;
}

void CObjSonicA::OnDelete(_objwork* objw) {
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjSonicA::Radii(float zoom, float width, float* r) {
  for (int k = 0; k < 2; ++k) {
    // r[0] is the inner edge, r[1] the outer. With width 400, a zoom of 384 gives 0 and 384, a
    // full disc; 432 gives 32 and 432, a band.
    r[k] = zoom - static_cast<float>(1 - k) * width;
    if (r[k] < 0.0f) r[k] = 0.0f;
  }
}

void CObjSonicA::OnDrEff(_objwork* objw) {
  if (modelData == nullptr) return;
  float r[2];
  Radii(m_zoom, WIDTH, r);
  CFMatrix lsm[2];
  alignas(16) FVECTOR at = {objw->posi[0], objw->posi[1], objw->posi[2], 0.0f};
  for (int k = 0; k < 2; ++k) {
    cvScaleMatrix(&lsm[k], r[k], r[k], r[k]);
    sceVu0TransMatrix(lsm[k], lsm[k], at);
    sceVu0MulMatrix(lsm[k], GameGbl.wsm, lsm[k]);
  }
  DrawRing(modelData, lsm, &m_color, kTestExplosion, 1);
}

void CObjSonicA::DrawRing(const CSonicModel* model, CFMatrix* lsm, CIVector* color, u64 test, int tcc) {
  sceDmaSync(DmaChGIF, 0, 0);
  auto* spad = ee_ptr<SPAD_TYPE>(ee::kScratchBase);
  cvCopyToSpad(&spad->model, model, sizeof(CSonicModel));
  CSonicModel& m = spad->model;
  const int slot = m.m_texid;
  // The fields are changed in a local copy; the mesh keeps its own TEX0. CLD 1 has the GS load the
  // palette when the register is written.
  auto tex0 = std::bit_cast<sceGsTex0>(m.m_tex0);
  tex0.TCC = static_cast<u64>(tcc) & 1;
  tex0.TFX = 0;
  tex0.CSM = 0;
  tex0.CSA = 1;
  tex0.CLD = 1;

  CGifPacket pk;
  pk.Init(spad->buffer);
  pk.Add(SCE_GS_ZBUF_2, 0x10a00008cu);  // Z writes masked
  pk.Add(SCE_GS_ALPHA_2, 0x48);         // additive
  pk.Add(SCE_GS_TEST_2, test);
  pk.Add(SCE_GS_TEX0_2, gspk::reg(tex0));
  pk.Add(SCE_GS_TEX1_2, 0x60);
  pk.Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionRepeat(slot));
  pk.Terminate(gspk::GIF_AD, 1, 0);
  // N_POINT as the side count takes every mesh point and passes the divisor check.
  m.MakePacket(&pk, lsm, color, color, CSonicModel::N_POINT, 1);
  cvSetEff2GsEnv(&pk);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}

void cvSetSonicA(float* vf) {
  _objwork* objw;
  CObjSonicA* obj;
  if (!CObjSonicAManager::Build(objw, obj, vf)) return;
  CObjSonicAManager::SetDrEff(objw);
  obj->Init(0.0f, 128);
}
