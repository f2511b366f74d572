/*
 * Steps and draws a private table of effect records and lays the distortion pass over the result.
 * The container is itself an effect record, so its own main and draw callbacks drive the records
 * in its table. In the effect draw the order matters: alpha is cleared, the records leave their
 * alpha in the frame, and Distortion blends by it.
 */
#include "effects/framework/cvcontainer.h"

#include <cstring>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvobjfunc.h"
#include "effects/framework/cvsupport.h"
#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"

CDistortionContainer* CDistortionContainer::m_instance;
const CObjectContainer::UpdateFunc CDistortionContainer::UpdateTable[CV_PHASES] = {
    &CObjectContainer::OnInit, &CObjectContainer::OnMain, &CObjectContainer::OnDelete};

namespace {

using Manager = CObjectManager<CDistortionContainer, CGlobalContainer>;

// The frame buffer drawn this frame (block 0x8c0 on odd frames, else 0)
// copied to the work buffer at block 0x1680, all three 640 wide, PSMCT32.
constexpr u64 kBltFromOdd = 0xa1680000a08c0, kBltFromEven = 0xa1680000a0000;
constexpr u64 kTrxReg = 0xe000000280;  // 640 x 224
constexpr u64 kLocalToLocal = 2;

constexpr u64 kBlendByDestAlpha = 0x54;  // Cd + (Cs - Cd) * Ad
constexpr u64 kWriteFbOnly = 0x31001;    // alpha test NEVER writing colour and alpha; Z ALWAYS
constexpr u64 kWorkTex0 = 0xa28029680;   // the work copy, 1024 x 256, RGB only, DECAL
constexpr u64 kBilinear = 0x60;
constexpr u64 kSpritePrim = 0x356;  // sprite, textured, alpha blending, UV, context 2

// Texels (16.5, 8.5) to (624.5, 216.5) over the whole screen.
constexpr u64 kUv0 = 264 | u64{136} << 16, kUv1 = 9992 | u64{3464} << 16;

// The records in use of the table, in order.
template <class F>
void each_live(EEPtr<_objwork> table, F f) {
  if (table.get() == nullptr) return;
  for (int i = 0; i < CObjectContainer::MAX_NUM; ++i) {
    _objwork& o = table.get()[i];
    // The state is read as the loop arrives at each record. One claimed during the pass is visited
    // in the same pass if it lies further on, otherwise in the next.
    if (o.stat0 != 0) f(o);
  }
}

}  // namespace

void CObjectContainer::Init() {
  m_table = cvAreaBuff<_objwork>("CObjectContainer", MAX_NUM);
  if (m_table.get() != nullptr) std::memset(static_cast<void*>(m_table.get()), 0, sizeof(_objwork) * MAX_NUM);
}

_objwork* CObjectContainer::Search() {
  if (m_table.get() == nullptr) return nullptr;
  for (int i = 0; i < MAX_NUM; ++i) {
    // Nothing is marked here: two searches with no stat0 set in between return the same record.
    if (m_table.get()[i].stat0 == 0) return &m_table.get()[i];
  }
  return nullptr;
}

void CObjectContainer::OnMain(_objwork*) {
  each_live(m_table, [](_objwork& o) { cvObjFunc(&o); });
}

void CObjectContainer::OnDraw(_objwork*) {
  each_live(m_table, [](_objwork& o) {
    if (o.Draw.get() != nullptr) o.Draw(&o);
  });
}

void CObjectContainer::OnDrMir(_objwork*) {
  each_live(m_table, [](_objwork& o) {
    if (o.DrMir.get() != nullptr) o.DrMir(&o);
  });
}

void CObjectContainer::OnDrEff(_objwork*) {
  each_live(m_table, [](_objwork& o) {
    if (o.DrEff.get() != nullptr) o.DrEff(&o);
  });
}

void CDistortionContainer::Initialize() {
  // Cleared first, so a failed Build leaves null and not the container of an earlier area.
  m_instance = nullptr;
  _objwork* objw = nullptr;
  CDistortionContainer* obj = nullptr;
  alignas(16) float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!Manager::Build(objw, obj, origin)) return;
  Manager::SetDrMir(objw);
  Manager::SetDrEff(objw);
  objw->bun0 = 1;  // straight to the run phase
  m_instance = obj;
  // Starting in phase 1 skips the init phase, so the table is made here by hand. Without room for
  // it the container stays, its loops do nothing, and the screen pass still runs.
  obj->Init();
}

void CDistortionContainer::OnDrEff(_objwork* objw) {
  cvAlphaFill(0);
  CObjectContainer::OnDrEff(objw);
  Distortion();
}

void Distortion() {
  CGifPacket pk;
  pk.Init(ee_ptr<void>(ee::kScratchBase));
  pk.Add(SCE_GS_BITBLTBUF, (GameGbl.fr & 1) ? kBltFromOdd : kBltFromEven);
  pk.Add(SCE_GS_TRXPOS, 0);
  pk.Add(SCE_GS_TRXREG, kTrxReg);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  // Writing TRXDIR starts the transfer, so the buffer, position and size registers have to be set
  // before it. The sprite then reads the copy and not the frame it is drawing into.
  pk.Add(SCE_GS_TRXDIR, kLocalToLocal);
  pk.Terminate(gspk::GIF_AD, 1, 0);

  pk.Add(SCE_GS_ALPHA_2, kBlendByDestAlpha);
  pk.Add(SCE_GS_TEST_2, kWriteFbOnly);
  pk.Add(SCE_GS_TEX0_2, kWorkTex0);
  pk.Add(SCE_GS_TEX1_2, kBilinear);
  pk.Add(SCE_GS_CLAMP_2, 0);
  pk.Terminate(gspk::GIF_AD, 1, 0);

  // Coordinates are in sixteenths of a pixel, so an inter of 1 moves both corners by half a line
  // and keeps the height.
  const u64 dy = static_cast<u64>(8 * GameGbl.inter);
  pk.Add(SCE_GS_RGBAQ, 0x00ffffff);
  pk.Add(SCE_GS_UV, kUv0);
  // The corners span 0x2800 by 0xe00 sixteenths, which is 640 by 224 pixels, while the texels span
  // only 608 by 208; that difference is the magnification.
  pk.Add(SCE_GS_XYZ2, 0x6c00 | (0x7900 + dy) << 16);
  pk.Add(SCE_GS_UV, kUv1);
  pk.Add(SCE_GS_XYZ2, 0x9400 | (0x8700 + dy) << 16);
  pk.Terminate(gspk::GIF_AD, 1, kSpritePrim);

  // The packet lies in the scratchpad. The first wait lets an earlier GIF transfer finish, and the
  // second holds the function until this one has been read, so the memory can be used again after
  // the return.
  sceDmaSync(DmaChGIF, 0, 0);
  cvSetEff2GsEnv(&pk);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}
