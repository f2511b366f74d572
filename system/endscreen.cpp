/*
 * Runs the end screen as one object whose bun0 selects start, fade-in or fade-out. The start step
 * uploads the picture and sets the filter type; the two fades write their remaining fraction to
 * GameGbl.filter_cnt, 1 for no picture and near 0 for a full one. The drawing code takes such a
 * fraction as pow and turns it into blend alpha. The fade-out ends by clearing the object's slot
 * and returning to the title.
 */
#include "system/endscreen.h"

#include <cmath>

#include "frontend/lmmain.h"
#include "platform/dma/libdma.h"
#include "render/filter.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "stage/gimstage.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/se.h"
#include "system/stagedata.h"
#include "world/objfunc.h"

namespace {

constexpr int kScreenX = 1728, kScreenY = 1936;
constexpr int kOutFrames = 30;

// Uploads the stage's end picture (stages 1 and 5 only).
void upload_picture() {
  const int stage = VisionStage(GameGbl.vision);
  const int entry = stage == 1 ? TAIEND_PICTURE_ST1 : stage == 5 ? TAIEND_PICTURE_ST5 : -1;
  if (entry < 0 || !rvGimPackAdr) return;
  u32 size = 0;
  u32* packet = GetFHMEntry(rvGimPackAdr.get(), rvGimPackSize, entry, &size);
  if (packet == nullptr || size < 16 || FHMIsEmpty(packet)) return;
  Ugload_gms(packet);
  sceGsSyncPath(0, 0);
}

void ObjInit(OBJWORK* o) {
  upload_picture();
  // reg1 arrives holding the filter type and afterwards marks the end sound as played, so it must
  // be read before it is zeroed below.
  GameGbl.filter_type = o->reg1;
  o->freg0 = o->freg1 = static_cast<float>(o->reg0);
  GameGbl.filter_cnt = 1.0f;
  o->reg1 = 0;
  o->bun0 += 1;
}

void ObjMain(OBJWORK* o) {
  GameGbl.filter_cnt = o->freg0 / o->freg1;
  if (o->reg0 >= 1) {
    o->freg0 -= 1.0f;
    o->reg0 -= 1;
    if (o->freg0 <= 0.0f) {
      // The count rests at 0.1 rather than 0: after a 60-frame fade pow is about 0.0017, which
      // gives alpha 127.
      o->freg0 = 0.1f;
      if (o->reg1 == 0) {
        ySeKeyOn(TAIEND_SE, nullptr, 0);
        o->reg1 = 1;
      }
    }
  }
  if (GameGbl.kpd[0].trg & TAIEND_BUTTONS) o->bun0 += 1;
}

void ObjOut(OBJWORK* o) {
  GameGbl.filter_cnt = o->freg0 / o->freg1;
  // Counts up from wherever the fade-in stopped. A button after a finished fade-in gives 30 steps;
  // one pressed with 30 or more frames left ends the screen on the first call.
  if (o->reg0 < kOutFrames) {
    o->freg0 += 1.0f;
    o->reg0 += 1;
  }
  if (o->reg0 >= kOutFrames) {
    InitObjWork(o);
    lmReturnTitle();
  }
}

}  // namespace

void rvSetTaiEndObj(int type, int time, int prty) { rvClaimFilterObj(OBJR_TAIEND, type, time, prty); }

void rvTaiEndObj(OBJWORK* objw) {
  switch (objw->bun0) {
    case 0:
      ObjInit(objw);
      break;
    case 1:
      ObjMain(objw);
      break;
    case 2:
      ObjOut(objw);
      break;
    default:
      break;
  }
}

int rvTaiEndAlpha(float pow) {
  // 128 is full weight in the GS blend: pow 1 gives 0, 0.25 gives 96 and 0 gives 128.
  const int a = static_cast<int>(std::floor((1.0f - pow) * 128.0f));
  return a == 256 ? 255 : a;
}

void rvDrawTaiEndScr(sceGsDrawEnv1*, sceGsDrawEnv1*, float pow) {
  const int alpha = rvTaiEndAlpha(pow);
  UgPrint(1, 2, 19, scr_p[1], const_cast<char*>("pow = %f"), static_cast<double>(pow));
  UgPrint(1, 2, 20, scr_p[1], const_cast<char*>("ALFA = %x"), alpha);
  rvGsSetNormalFZ2();

  sceGsTest test{};
  test.ZTE = 1;
  test.ZTST = 1;  // always
  // TCC and TFX stay 0, so the texture is modulated by the vertex colour, where 128 leaves it
  // unchanged, and alpha comes from the vertex alone.
  sceGsTex0 tex0{};
  tex0.TBP0 = TAIEND_TBP;
  tex0.TBW = TAIEND_TBW;
  tex0.PSM = SCE_GS_PSMCT32;
  tex0.TW = 10;  // 1024 covers 640
  tex0.TH = 9;   // 512 covers 448
  sceGsAlpha blend{};
  blend.A = 0;  // (picture - frame) * vertex alpha + frame
  blend.B = 1;
  blend.C = 0;
  blend.D = 1;
  sceGsPrim prim{};
  prim.PRIM = 6;  // sprite
  prim.TME = 1;
  prim.ABE = 1;
  prim.FST = 1;
  sceGsRgbaq colour{};
  colour.R = colour.G = colour.B = 128;
  colour.A = static_cast<u32>(alpha) & 0xff;
  colour.Q = 1.0f;

  // Must equal the number of register writes below; the DMA count adds one quadword for the GIF
  // tag.
  constexpr int kRegs = 11;
  u64* pkt = gspk::scratchpad();
  u64* p = gspk::dma_tag(pkt, gspk::DMA_END, 1 + kRegs);
  p = gspk::gif_ad(p, kRegs, true);
  p = gspk::ad(p, SCE_GS_TEST_1, gspk::reg(test));
  p = gspk::ad(p, SCE_GS_TEXFLUSH, 0);
  p = gspk::ad(p, SCE_GS_TEX0_1, gspk::reg(tex0));
  p = gspk::ad(p, SCE_GS_TEX1_1, 0);
  p = gspk::ad(p, SCE_GS_ALPHA_1, gspk::reg(blend));
  p = gspk::ad(p, SCE_GS_PRIM, gspk::reg(prim));
  p = gspk::ad(p, SCE_GS_RGBAQ, gspk::reg(colour));
  p = gspk::ad(p, SCE_GS_UV, gspk::uv_px(0, 0));
  p = gspk::ad(p, SCE_GS_XYZ2, gspk::xyz_px(kScreenX, kScreenY));
  p = gspk::ad(p, SCE_GS_UV, gspk::uv_px(TAIEND_W, TAIEND_H));
  gspk::ad(p, SCE_GS_XYZ2, gspk::xyz_px(kScreenX + 640, kScreenY + 224));
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  sceDmaSend(gif, gspk::scratchpad_dma(pkt));
  // The packet lies in the scratchpad, which other drawing code reuses, so the transfer has to
  // finish before returning.
  sceDmaSync(gif, 0, 0);
}
