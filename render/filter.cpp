/*
 * Runs timed full-screen filters and draws them with hand-built GS packets. A control object from
 * the shared work pool counts frames and publishes the filter's type and strength in GameGbl; the
 * drawing functions take a strength as f. Each one builds its packet in the scratchpad from the
 * second quadword on, fills in the first as the DMA tag and sends it before returning, so only one
 * packet can be under construction at a time. The soft focus shrinks the frame through three
 * levels in the effect buffer, then enlarges them back and blends the result over the frame.
 */
#include "render/filter.h"

#include <algorithm>
#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/kernel/kernel.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "render/wipe.h"
#include "system/gamework.h"
#include "world/objfunc.h"

namespace {

constexpr u32 kOfx = 0x6c00, kOfy = 0x7900;    // drawing offset (1728, 1936) in 12.4
constexpr u32 kEndX = 0x9400, kEndY = 0x8700;  // its far corner (640 x 224 on)
constexpr u64 kEffectFrame = 0x000a00b4;       // page 0xB4, width 10, PSMCT32
constexpr u64 kEffectTex0 = 0x268029680ull;    // the effect buffer as a 1024 x 512 texture
constexpr u64 kZbufMasked2 = 0x13a00008cull;   // context 2 depth, writes masked
constexpr u64 kZbufOn2 = 0x3a00008c;           // context 2 depth, writes on
constexpr u64 kTestAlways2 = 0x3001c;          // alpha test off, depth test ALWAYS
constexpr u32 kFarZ = 0xfffff;

// Closes a packet built from the scratchpad start: its END tag gets the
// quadwords after it.
void close_packet(u64* end) {
  // The count leaves out the tag itself: rvDrawBlackIn ends 26 doublewords past the start, which
  // is 13 quadwords and a count of 12.
  u64* start = gspk::scratchpad();
  gspk::dma_tag(start, gspk::DMA_END, static_cast<int>((end - start) / 2 - 1));
}

// The scissor of a w x h window at its corner.
constexpr u64 scissor(u64 w, u64 h) { return gspk::scissor(0, w - 1, 0, h - 1); }

// Lines and areas of the soft focus.
constexpr int kLines = 224;
// The areas lie side by side, 320, 160 and 80 pixels wide, so no level draws over the area it
// reads.
constexpr int kDivX[3] = {0, 320, 480};  // where each level's result lies
constexpr int kSrcX[3] = {0, 0, 320};    // where each level reads

// Register-list sprites UV, XYZ2, UV, XYZ2: one quadword per register pair.
u64* reglist_sprites(u64* q, int n) {
  return gspk::gif_reglist(q, n, false, gspk::regs(SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_XYZ2));
}

u64* ad_block(u64* q, int n) { return gspk::gif_ad(q, n, false); }

}  // namespace

// The priority changes at once, while type and strength wait for the object's first step. A full
// pool leaves the priority untouched.
OBJWORK* rvClaimFilterObj(int stat1, int type, int time, int prty) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return nullptr;
  InitObjWork(o);
  o->stat0 = 1;
  o->stat1 = static_cast<s16>(stat1);
  o->reg0 = time;
  o->reg1 = type;
  GameGbl.filter_prty = prty;
  return o;
}

void rvSetFilterObj(int type, int time, int prty) { rvClaimFilterObj(OBJR_FILTER, type, time, prty); }

namespace {

void ObjInit(OBJWORK* o) {
  GameGbl.filter_type = o->reg1;
  o->freg0 = o->freg1 = static_cast<float>(o->reg0);
  GameGbl.filter_cnt = 0.99f;
  o->bun0 += 1;
}

// With a length of 3 the steps publish 0.99, 3/3 and 2/3; the fourth computes 1/3, but reg0
// reaches 0 and the same call clears type and strength. A length of 0 computes 0/0 here, which is
// likewise overwritten before the step returns.
void ObjMain(OBJWORK* o) {
  GameGbl.filter_cnt = o->freg0 / o->freg1;
  o->freg0 -= 1.0f;
  o->reg0 -= 1;
  if (o->reg0 <= 0) {
    GameGbl.filter_type = 0;
    GameGbl.filter_cnt = 0.0f;
    InitObjWork(o);
  }
}

}  // namespace

void rvFilterCtrlObj(OBJWORK* objw) {
  static void (*const steps[])(OBJWORK*) = {ObjInit, ObjMain};
  if (objw->bun0 >= 0 && objw->bun0 < 2) steps[objw->bun0](objw);
}

// The fraction is dropped after clamping: 128 towards 192 at t 0.5 gives 160.
int rvCalIntpl8bit(int a, int b, float t) {
  const float v = static_cast<float>(a) + static_cast<float>(b - a) * t;
  return static_cast<int>(std::clamp(v, 0.0f, 255.0f));
}

u32 rvCalIntplCol(u32 c0, u32 c1, float t) {
  u32 out = 0;
  for (int s = 0; s < 32; s += 8) {
    const int a = static_cast<int>((c0 >> s) & 0xff), b = static_cast<int>((c1 >> s) & 0xff);
    out |= static_cast<u32>(rvCalIntpl8bit(a, b, t)) << s;
  }
  return out;
}

int rvBlackInAlpha(float f) { return std::min(static_cast<int>((1.0f - f) * 128.0f), 255); }

// The source colour is black, so the blend leaves Cd x As / 128: f 0.25 gives alpha 96, three
// quarters of the brightness.
void rvDrawBlackIn(sceGsDrawEnv1*, sceGsDrawEnv1*, float f) {
  const int a = rvBlackInAlpha(f);
  // This builds its own packet in the scratchpad, so it has to come before the first write below.
  rvGsSetNormalFZ2();
  u64* q = gspk::scratchpad() + 2;
  q = ad_block(q, 4);
  q = gspk::ad(q, SCE_GS_TEST_2, kTestAlways2);
  q = gspk::ad(q, SCE_GS_CLAMP_2, 5);
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x81);  // (Cd - Cs) x As
  q = gspk::ad(q, SCE_GS_ZBUF_2, kZbufMasked2);
  q = gspk::gif_packed(q, 1, false, 0x346, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_XYZ2));
  const u32 alpha = static_cast<u32>(a) & 0xff;
  q = gspk::packed_rgba(q, 0, 0, 0, alpha);
  q = gspk::packed_xyz2(q, kOfx, kOfy, kFarZ);
  q = gspk::packed_rgba(q, 0, 0, 0, alpha);
  q = gspk::packed_xyz2(q, kEndX, kEndY, kFarZ);
  q = gspk::gif_ad(q, 1, true);
  q = gspk::ad(q, SCE_GS_ZBUF_2, kZbufOn2);
  close_packet(q);
  gspk::send_scratchpad();
}

// Draws each source band twice at half size, the second time read one texel further right and
// down, and stacks the two results. These strips are the next level's bands: level 0 makes two of
// 320 x 112, level 1 four of 160 x 56 and level 2 eight of 80 x 28.
u64* make_flt_Div(u64* q, int level, u64 sc, u64 tex0, u64 frame) {
  const int bands = 1 << level, sprites = 20 >> level;
  const int band_h = kLines >> level, out_h = 112 >> level;
  q = ad_block(q, 2);
  q = gspk::ad(q, SCE_GS_PRIM, 0x116);  // sprite, textured, UV
  q = gspk::ad(q, SCE_GS_SCISSOR_1, sc);
  for (int b = 0; b < bands; ++b) {
    q = ad_block(q, 1);
    q = gspk::ad(q, SCE_GS_TEX0_1, tex0);
    for (int p = 0; p < 2; ++p) {
      q = ad_block(q, 1);
      q = gspk::ad(q, SCE_GS_FRAME_1, frame);
      q = reglist_sprites(q, sprites);
      const float v0 = static_cast<float>(b * band_h + p);
      const float y0 = static_cast<float>((2 * b + p) * out_h);
      for (int c = 0; c < sprites; ++c) {
        const float u0 = static_cast<float>(kSrcX[level] + 32 * c + p);
        const float x0 = static_cast<float>(kDivX[level] + 16 * c);
        q[0] = gspk::uv_trunc(u0, v0);
        q[1] = gspk::xyz_trunc(x0, y0);
        // Both ends are shortened in proportion, 31.5 texels over 15.75 pixels, which keeps the
        // step at exactly 2 texels per pixel.
        q[2] = gspk::uv_trunc(u0 + 31.5f, v0 + static_cast<float>(band_h) - 0.5f);
        q[3] = gspk::xyz_trunc(x0 + 15.75f, y0 + static_cast<float>(out_h) - 0.25f);
        q += 4;
      }
    }
  }
  return q;
}

// Reverses one Div step: both strips made from a band are enlarged twice and drawn over that
// band's place. At level 2, band 1 takes the strips at y 56 and 84 and draws both at y 56, 56
// lines high. The caller sets ALPHA_1 first; with 0x44, alpha 0x80 in pass 0 replaces the old
// content and 0x40 in pass 1 averages the second strip in.
u64* make_flt_Acc(u64* q, int level, u64 sc, u64 tex0, u64 frame, int dst_x, u32 col0, u32 col1) {
  const int bands = 1 << level, sprites = 20 >> level;
  const int band_h = kLines >> level, strip_h = 112 >> level;
  const int src_x = level == 0 ? 0 : kDivX[level];
  q = ad_block(q, 2);
  q = gspk::ad(q, SCE_GS_PRIM, 0x156);  // sprite, textured, blended, UV
  q = gspk::ad(q, SCE_GS_SCISSOR_1, sc);
  for (int b = 0; b < bands; ++b) {
    q = ad_block(q, 1);
    q = gspk::ad(q, SCE_GS_FRAME_1, frame);
    // Odd bands came from the shifted pass of the level before, so they are sampled half a texel
    // away from the even ones.
    const float sub = (b & 1) ? 0.25f : 0.75f;
    for (int p = 0; p < 2; ++p) {
      q = ad_block(q, 2);
      q = gspk::ad(q, SCE_GS_RGBAQ, p == 0 ? col0 : col1);
      q = gspk::ad(q, SCE_GS_TEX0_1, tex0);
      q = reglist_sprites(q, sprites);
      const float v0 = static_cast<float>(b * band_h + p * strip_h) + sub;
      const float y0 = static_cast<float>(b * band_h);
      for (int c = 0; c < sprites; ++c) {
        const float u0 = static_cast<float>(src_x + 16 * c) + sub;
        const float x0 = static_cast<float>(dst_x + 32 * c);
        q[0] = gspk::uv_trunc(u0, v0);
        q[1] = gspk::xyz_trunc(x0, y0);
        q[2] = gspk::uv_trunc(u0 + 15.75f, v0 + static_cast<float>(strip_h) - 0.25f);
        q[3] = gspk::xyz_trunc(x0 + 31.5f, y0 + static_cast<float>(band_h) - 0.5f);
        q += 4;
      }
    }
  }
  return q;
}

// The finished packet takes 644 quadwords, about 10 KB of the 16 KB scratchpad; count again before
// adding levels or passes.
void rvDrawFilterShadeOff(sceGsDrawEnv1* env, sceGsDrawEnv1*, float f) {
  if (f <= 0.0f || env == nullptr) return;
  u64* q = gspk::scratchpad() + 2;
  q = ad_block(q, 8);
  q = gspk::ad(q, SCE_GS_ZBUF_1, 0x131000000ull);
  q = gspk::ad(q, SCE_GS_TEST_1, 0x30000);
  // The passes give positions in plain window pixels, which needs a zero offset.
  q = gspk::ad(q, SCE_GS_XYOFFSET_1, 0);
  q = gspk::ad(q, SCE_GS_TEXA, 0x80);
  q = gspk::ad(q, SCE_GS_TEX1_1, 0x60);
  q = gspk::ad(q, SCE_GS_TEXFLUSH, 0);
  q = gspk::ad(q, SCE_GS_CLAMP_1, 5);
  q = gspk::ad(q, SCE_GS_RGBAQ, 0x80808080u);

  // The frame being drawn as a 1024 x 512 texture, colour only.
  const sceGsFrame& fr = env->frame1;
  sceGsTex0 t{};
  // FBP counts pages and TBP0 counts blocks, 32 to a page.
  t.TBP0 = fr.FBP * 32;
  t.TBW = 10;
  t.PSM = fr.PSM;
  t.TW = 10;
  t.TH = 9;
  const u64 frame_tex = gspk::reg(t);
  const u64 frame_reg = gspk::reg(fr);
  const u64 sc448 = scissor(640, 448), sc224 = scissor(640, 224);

  // The order is fixed: each Div reads what the one before wrote, and Acc climbs back from level 2
  // so that each area is already blurred when it is enlarged.
  q = make_flt_Div(q, 0, sc448, frame_tex, kEffectFrame);
  q = make_flt_Div(q, 1, sc448, kEffectTex0, kEffectFrame);
  q = make_flt_Div(q, 2, sc448, kEffectTex0, kEffectFrame);
  q = ad_block(q, 1);
  q = gspk::ad(q, SCE_GS_ALPHA_1, 0x44);
  q = make_flt_Acc(q, 2, sc448, kEffectTex0, kEffectFrame, kDivX[1], 0x80808080u, 0x40808080u);
  q = make_flt_Acc(q, 1, sc448, kEffectTex0, kEffectFrame, kDivX[0], 0x80808080u, 0x40808080u);

  // Capping f at 1 keeps alpha at 64 or less, so the divisor below cannot reach zero.
  const u32 c = rvCalIntplCol(0x808080u, 0x40c0c0c0u, std::min(f, 1.0f));
  const u32 a = c >> 24;
  // Pass 1 partly covers pass 0, so pass 0 gets a higher alpha to end with the same weight. At f
  // 0.5, a is 32 and a0 is 42: each pass contributes about a quarter and half of the sharp frame
  // remains. At f 1 they are 64 and 128, and none of it remains.
  const u32 a0 = a * 128 / (128 - a);
  q = ad_block(q, 1);
  q = gspk::ad(q, SCE_GS_ALPHA_1, 0x44);
  q = make_flt_Acc(q, 0, sc224, kEffectTex0, frame_reg, 0, (c & 0xffffffu) | a0 << 24, c);

  // These five registers return to the frame's environment; ALPHA_1, CLAMP_1, TEX1_1 and TEXA keep
  // the values set above.
  q = gspk::gif_ad(q, 5, true);
  q = gspk::ad(q, SCE_GS_FRAME_1, gspk::reg(env->frame1));
  q = gspk::ad(q, SCE_GS_ZBUF_1, gspk::reg(env->zbuf1));
  q = gspk::ad(q, SCE_GS_TEST_1, gspk::reg(env->test1));
  q = gspk::ad(q, SCE_GS_XYOFFSET_1, gspk::reg(env->xyoffset1));
  q = gspk::ad(q, SCE_GS_SCISSOR_1, gspk::reg(env->scissor1));
  close_packet(q);
  gspk::send_scratchpad();
}

void rvDrawEffFr() {
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  // An earlier transfer may still be reading the scratchpad, so it has to end before the new
  // packet is written.
  sceDmaSync(gif, 0, 0);
  rvWipeTexEnv(5, 0);
  u64* q = gspk::scratchpad() + 2;
  q = gspk::gif_packed(q, 4, true, 0x31c, gspk::regs(SCE_GS_UV, SCE_GS_RGBAQ, SCE_GS_XYZF2));
  const u32 corners[4][4] = {
      {0, 0, kOfx, kOfy}, {0x2800, 0, kEndX, kOfy}, {0, 0xe00, kOfx, kEndY}, {0x2800, 0xe00, kEndX, kEndY}};
  for (const auto& v : corners) {
    q = gspk::packed_uv(q, v[0], v[1]);
    q = gspk::packed_rgba(q, 0x88, 0x88, 0x88, 0x40);
    q = gspk::packed_xyzf2(q, v[2], v[3], kFarZ, 0);
  }
  close_packet(q);
  gspk::send_scratchpad();
}
