#include "effects/framework/cvlensflaer.h"

#include "effects/framework/cveffect.h"
#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvvu0.h"
#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"

CFlaerModel* flaerModelData;
CFlaerModel* flaerModel;

namespace {

// Scratchpad offsets: two packet areas and the model copy.
constexpr u32 kPacketArea[2] = {0x0000, 0x1000};
constexpr u32 kModelCopy = 0x3000;

constexpr u64 kZbufMasked = 0x10a00008c;  // the frame's Z buffer, Z writes masked
constexpr u64 kAdditive = 0x48;           // Cd + Cs * As
constexpr u64 kNoDepth = 0x33001;         // alpha test NEVER keeping colour only; Z ALWAYS
constexpr u64 kFanRegs = SCE_GS_RGBAQ | SCE_GS_XYZF2 << 4;
constexpr u64 kFanPrim = 0x24d;  // triangle fan, Gouraud, alpha blending, context 2, no texture

constexpr int kWinX0 = 0x6801, kWinX1 = 0x97ff, kWinY0 = 0x7501, kWinY1 = 0x8aff;

// The packet area being filled; the other may still be on its way.
int flip;

CGifPacket::CData* packet_area(int i) { return ee_ptr<CGifPacket::CData>(ee::kScratchBase + kPacketArea[i]); }

bool in_u16(int v) { return v >= 0 && v <= 0xffff; }

struct Pass {
  float rx, ry;
  u32 r, g, b, a;
};

// The pass of one disc: the fan through m with the centre's colour and
// alpha, clear at the rim. False, with nothing sent, when a point leaves the
// GS's range or none lies in the window.
bool draw_pass(CFMatrix& m, const Pass& p) {
  CGifPacket pk;
  pk.Init(packet_area(flip));
  bool on_screen = false;
  alignas(16) CIVector xy;
  for (int i = 0; i < CFlaerModel::N_POINT; ++i) {
    cvRotTransPers(xy, m, flaerModel->m_point[i]);
    if (!in_u16(xy.x) || !in_u16(xy.y) || !in_u16(xy.z >> 4)) return false;
    if (xy.x >= kWinX0 && xy.x <= kWinX1 && xy.y >= kWinY0 && xy.y <= kWinY1) on_screen = true;
    pk.Put(p.r, p.g, p.b, i == 0 ? p.a : 0u);
    pk.Put(static_cast<u32>(xy.x), static_cast<u32>(xy.y), static_cast<u32>(xy.z), 0);
  }
  if (!on_screen) return false;
  pk.Terminate(kFanRegs, 2, kFanPrim);
  sceDmaSync(DmaChGIF, 0, 0);
  flip ^= 1;
  pk.SendFromSPAD();
  return true;
}

}  // namespace

void cvInitLensFlaer(s8* /*buffer*/) {
  flaerModel = flaerModelData = cvAreaBuff<CFlaerModel>("cvInitLensFlaer");
  if (flaerModelData != nullptr) flaerModelData->Init();
}

void cvLensFlaer(float* vf0, float light) {
  if (flaerModelData == nullptr) return;
  // The scratchpad is about to be reused.
  sceDmaSync(DmaChGIF, 0, 0);
  sceDmaSync(DmaChtoSPR, 0, 0);

  CGifPacket pk;
  pk.Init(packet_area(1));
  pk.Add(SCE_GS_ZBUF_2, kZbufMasked);
  pk.Add(SCE_GS_ALPHA_2, kAdditive);
  pk.Add(SCE_GS_TEST_2, kNoDepth);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  pk.SendFromSPAD();

  DmaChtoSPR->sadr = kModelCopy | 0x80000000u;
  DmaChtoSPR->madr = ee_addr(flaerModelData);
  DmaChtoSPR->qwc = sizeof(CFlaerModel) / 16;
  DmaChtoSPR->chcr = 0x100;
  sceDmaSync(DmaChtoSPR, 0, 0);
  flaerModel = ee_ptr<CFlaerModel>(ee::kScratchBase + kModelCopy);

  const float l2 = light * light;
  const Pass passes[3] = {
      {2000.0f * l2 * l2, 50.0f * l2, 128, 128, 0, static_cast<u32>(static_cast<int>(64.0f * l2))},
      {600.0f * l2, 400.0f * l2, 255, 255, 255, static_cast<u32>(static_cast<int>(128.0f * l2))},
      {1800.0f, 1800.0f, 128, 128, 128, static_cast<u32>(static_cast<int>(128.0f * l2))},
  };
  const FVECTOR& ang = GameGbl.cam.ang;
  alignas(16) CFMatrix m;
  alignas(16) CFVector at;
  at.Set(vf0[0], vf0[1], vf0[2], 0.0f);
  for (const Pass& p : passes) {
    sceVu0UnitMatrix(m);
    m.m[0][0] = p.rx;
    m.m[1][1] = p.ry;
    m.m[2][2] = p.ry;
    sceVu0RotMatrixX(m, m, -ang[0]);
    sceVu0RotMatrixY(m, m, -ang[1]);
    sceVu0RotMatrixZ(m, m, -ang[2]);
    sceVu0TransMatrix(m, m, at);
    sceVu0MulMatrix(m, GameGbl.wsm, m);
    draw_pass(m, p);
  }

  pk.Init(packet_area(flip));
  cvSetEff2GsEnv(&pk);
  sceDmaSync(DmaChGIF, 0, 0);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}
