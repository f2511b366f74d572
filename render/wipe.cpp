/*
 * Draws the area-change wipe: a figure that shrinks with outtime while the screen grows whiter.
 * rvWipeInit prepares the figure and its action, and rvDrawWipe then builds one frame from
 * GameGbl.wipe.outtime. The figure is drawn in the effect environment, the normal one is restored,
 * white is added, and the effect buffer is laid over the result, so the figure itself is not
 * whitened. Both full-screen passes share rvWipeDrawEnv and the scratchpad, so the GIF channel has
 * to be idle between them.
 */
#include "render/wipe.h"

#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/kernel/kernel.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "render/light.h"
#include "render/screnv.h"
#include "render/sfxmot.h"
#include "render/sfxsys.h"
#include "system/gamework.h"
#include "world/pirmodel.h"

PsfxMODEL PsfxWipePir;
rvWIPE_EFFBC rvWipeEffBC;
rvWIPE_DRAWENV rvWipeDrawEnv;

namespace {

constexpr int kWipeAct = 11;
constexpr u_long kWhiteAlpha = 0x48;  // Cs x As + Cd
constexpr u_long kWhiteTest = 0x39003;
constexpr u_long kEffAlpha = 0x05;    // the source replaces
constexpr u_long kEffTest = 0x78009;  // alpha test on, depth GREATER
constexpr u64 kFarZ = 0xfffff;

// The figure's light: the model keeps the matrices' address.
FMATRIX wipe_normal_light, wipe_light_color;

void wait_gif() { sceDmaSync(sceDmaGetChan(SCE_DMA_GIF), 0, 0); }

// The screen's four corners in strip order.
struct Corner {
  u32 x, y, u, v;
};
// x and y count sixteenths of a pixel: 0x6c00 is 1728 and 0x9400 is 2368, 640 apart; 0x7900 is
// 1936 and 0x8700 is 2160, 224 apart. These are the offsets and the size rvWipeEffBClear passes.
constexpr Corner kCorners[4] = {
    {0x6c00, 0x8700, 0, 0xe00}, {0x6c00, 0x7900, 0, 0}, {0x9400, 0x8700, 0x2800, 0xe00}, {0x9400, 0x7900, 0x2800, 0}};

}  // namespace

void rvWipeEffBClear() {
  rvWIPE_EFFBC& c = rvWipeEffBC;
  c.size_clear = sceGsSetDefClear2(&c.clear, 3, 1728, 1936, 640, 224, 0, 0, 0, 0, 0);
  gspk::gif_ad(&c.gif_clear, c.size_clear, true);
  sceGsPutDrawEnv(&c.gif_clear);
}

void rvWipeTexEnv(u_long alpha, u_long test) {
  rvWIPE_DRAWENV& e = rvWipeDrawEnv;
  e.size_texenv = sceGsSetDefTexEnv2(&e.texenv, 1, 0x1680, 10, SCE_GS_PSMCT32, 10, 8, 0, 0, 0, 0, 1);
  e.alpha = alpha;
  e.alp_addr = SCE_GS_ALPHA_2;
  e.test = test;
  e.test_addr = SCE_GS_TEST_2;
  // The two extra pairs are ALPHA_2 and TEST_2, which follow texenv in the record; without them in
  // the count the pass would not get its own blend and test.
  gspk::gif_ad(&e.gif_texenv, e.size_texenv + 2, true);
  sceGsPutDrawEnv(&e.gif_texenv);
}

void rvWipeInit() {
  PsfxMODEL& w = PsfxWipePir;
  w.ActNum = kWipeAct;
  w.wip_timer = 0;
  std::memset(w.Rot, 0, sizeof w.Rot);
  w.Trans[0] = 0.0f;
  w.Trans[1] = 25.0f;
  w.Trans[2] = 200.0f;
  w.Trans[3] = 1.0f;
  w.Scale[0] = w.Scale[1] = w.Scale[2] = w.Scale[3] = 1.0f;
  w.pObj = GetSfxObjectData(PW_MODEL_FIGURE);
  if (!w.pObj) return;  // no wipe figure: the wipe-out shows no model
  SetObjOutlineOff(w.pObj);
  SetObjCondition(w.pObj, 1);
  SetAct(w.pObj, kWipeAct);
  SetBaseMatrix(w.pObj, &w.Rot, &w.Trans, 0);
}

void rvWipeSetMatrix() {
  FMATRIX wv, vs;
  sceVu0UnitMatrix(wv);
  const FVECTOR move = {0.0f, 0.0f, 200.0f, 0.0f};
  sceVu0TransMatrix(wv, wv, move);
  sceVu0ViewScreenMatrix(vs, 2560.0f, 1.0f, 0.47f, 2048.0f, 2048.0f, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  sceVu0CopyMatrix(Scr.WvMtx, wv);
  sceVu0CopyMatrix(Scr.VsMtx, vs);
  sceVu0MulMatrix(Scr.WsMtx, vs, wv);
}

void rvDrawWhiteOut(int a) {
  rvWipeTexEnv(kWhiteAlpha, kWhiteTest);
  // 9 quadwords are the GIF tag and 4 corners of 2 registers; the 13 in rvDrawWipeEff are the tag
  // and 4 corners of 3.
  u64* q = gspk::dma_tag(gspk::scratchpad(), gspk::DMA_END, 9);
  q = gspk::gif_packed(q, 4, true, 0x34c, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2));
  for (const Corner& c : kCorners) {
    q = gspk::packed_rgba(q, 0x88, 0x88, 0x88, static_cast<u32>(a));
    q = gspk::packed_xyz2(q, c.x, c.y, 0);
  }
  gspk::send_scratchpad();
}

void rvDrawWipeEff() {
  rvWipeTexEnv(kEffAlpha, kEffTest);
  u64* q = gspk::dma_tag(gspk::scratchpad(), gspk::DMA_END, 13);
  q = gspk::gif_packed(q, 4, true, 0x35c, gspk::regs(SCE_GS_UV, SCE_GS_RGBAQ, SCE_GS_XYZF2));
  for (const Corner& c : kCorners) {
    q = gspk::packed_uv(q, c.u, c.v);
    q = gspk::packed_rgba(q, 0x88, 0x88, 0x88, 0x40);
    q = gspk::packed_xyzf2(q, c.x, c.y, kFarZ, 0);
  }
  gspk::send_scratchpad();
}

void rvDrawWipe() {
  PsfxMODEL& w = PsfxWipePir;
  SFXOBJ* obj = w.pObj.get();
  // Without a figure the whole frame is skipped, white and overlay included.
  if (!obj) return;
  rvWipeSetMatrix();
  Vu0ProgTrans();
  SetObjPause(obj, static_cast<u_int>(GameGbl.pause_flag));
  rvSetLightNo(wipe_normal_light, wipe_light_color, 0, nullptr);
  SetObjNormalLight(obj, &wipe_normal_light);
  SetObjLightColor(obj, &wipe_light_color);
  SetObjCondition(obj, 2);

  const int t = GameGbl.wipe.outtime;
  // An outtime of 64 gives full size and height 28, 32 gives half size and height 14.
  const float s = static_cast<float>(t) / 64.0f;
  w.Rot[0] = 0.0f;
  w.Rot[1] = GameGbl.cam.ang[1];
  w.Rot[2] = 0.0f;
  w.Rot[3] = 1.0f;
  w.Scale[0] = w.Scale[1] = w.Scale[2] = s;
  w.Trans[0] = 0.0f;
  w.Trans[1] = static_cast<float>(t) * 28.0f / 64.0f;
  w.Trans[2] = 0.0f;
  w.Trans[3] = 1.0f;
  if (t == 64) {
    // Restart the wipe's action from its first frame.
    w.ActNum = -1;
    rvCallMotion(obj, &w.ActNum, kWipeAct);
  }
  SetBaseMatrix(obj, &w.Rot, &w.Trans, 0);
  SetObjScale(obj, &w.Scale);

  wait_gif();
  rvGsSetEffectFZ2();
  wait_gif();
  rvWipeEffBClear();
  wait_gif();
  ModelDraw(obj);
  wait_gif();
  rvGsSetNormalFZ2();
  wait_gif();
  // An outtime of 32 gives alpha 16, which adds 136 x 16 / 128 = 17 to each colour channel; 64
  // adds nothing.
  rvDrawWhiteOut(rvWipeWhiteAlpha(t));
  wait_gif();
  rvDrawWipeEff();
}
