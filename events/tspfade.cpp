#include "events/tspfade.h"

#include "events/tsevent.h"
#include "events/tspall.h"
#include "platform/dma/libdma.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/packet.h"
#include "system/debugtext.h"

namespace {

// The captured screen: 640 x 224 at 32 bits in block 5760.
constexpr u64 kCaptureBlock = 5760, kCaptureWidth = 10;
// Read as a 1024 x 256 texture whose alpha is its own.
constexpr u64 kCaptureTex0 = gspk::tex0(kCaptureBlock, kCaptureWidth, SCE_GS_PSMCT32, 10, 8, 1, 0);

// The alpha test always passes, depth greater or equal.
constexpr u64 kTest = gspk::test(1, 1, 0, 0, 0, 0, 1, 2);
// (Cs - Cd) x As + Cd, Cs x As + Cd, and (Cs - Cd) x FIX + Cd.
constexpr u64 kAlphaBlend = gspk::alpha(0, 1, 0, 1, 0), kAlphaAdd = gspk::alpha(0, 2, 0, 1, 0);
constexpr u64 alpha_fix(u32 fix) { return gspk::alpha(0, 1, 2, 1, fix); }

// Blended, context 2.
constexpr u64 kPrimSprite = gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr u64 kPrimSpriteTex =
    gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_TME | gspk::PRIM_FST | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr u64 kPrimStripG = gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_ABE | gspk::PRIM_CTXT2);

constexpr int kOriginX = 1728, kOriginY = 1936;
constexpr int kScreenW = 640, kScreenH = 224;
constexpr u32 kFar = 0xffffffffu;

// A point of the screen at the far depth.
u64 on_screen(int x, int y) { return gspk::xyz_px(kOriginX + x, kOriginY + y, kFar); }

// Sends the packet built at the scratchpad start once the GS paths are
// idle, and waits for it.
void send(u64* end) {
  u64* q = gspk::scratchpad();
  const int qwc = static_cast<int>((end - q) / 2) - 1;
  gspk::dma_tag(q, gspk::DMA_END, qwc);
  sceGsSyncPath(0, 0);
  FlushCache(0);
  DmaChGIF->chcr |= 0x40;
  sceDmaSend(DmaChGIF, gspk::scratchpad_dma(q));
  sceDmaSync(DmaChGIF, 0, 0);
}

// The register writes every effect starts with, in an A+D tag that holds
// `extra` more; the packet's next free quadword.
u64* effect_regs(u64* q, int extra, u64 alpha) {
  q = gspk::gif_ad(q, 3 + extra, false);
  q = gspk::ad(q, SCE_GS_TEST_2, kTest);
  q = gspk::ad(q, SCE_GS_ALPHA_2, alpha);
  q = gspk::ad(q, SCE_GS_XYOFFSET_2, gspk::reg(ts_get_draw2()->xyoffset2));
  return q;
}

void capture() {
  const u64 src = static_cast<u64>(ts_get_draw2()->frame2.FBP) * 32;
  u64* q = gspk::scratchpad() + 2;
  q = gspk::gif_ad(q, 4, true);
  q = gspk::ad(q, SCE_GS_BITBLTBUF,
               gspk::bitbltbuf(src, kCaptureWidth, SCE_GS_PSMCT32, kCaptureBlock, kCaptureWidth, SCE_GS_PSMCT32));
  q = gspk::ad(q, SCE_GS_TRXPOS, gspk::trxpos(0, 0, 0, 0));
  q = gspk::ad(q, SCE_GS_TRXREG, gspk::trxreg(kScreenW, kScreenH));
  q = gspk::ad(q, SCE_GS_TRXDIR, gspk::trxdir(2));  // local to local
  send(q);
}

// The wipe with the screen black up to x2 = x - 32 and clear from x.
void ts_skip_drawM(int n) {
  const int x = (80 - n) * 672 / 80, x2 = x - 32, m = x2 < 0 ? x2 : 0;
  u64* q = effect_regs(gspk::scratchpad() + 2, 1, kAlphaBlend);
  q = gspk::ad(q, SCE_GS_PRIM, kPrimStripG);
  q = gspk::gif_reglist(q, 6, true, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2));
  const int xs[3] = {x, x2, m};
  for (int i = 0; i < 3; ++i) {
    const u32 a = i == 0 ? 0 : 128;
    for (int y : {0, kScreenH}) {
      *q++ = gspk::rgbaq(0, 0, 0, a);
      *q++ = on_screen(xs[i], y);
    }
  }
  send(q);
}

u16 at_least_one(u16 t) { return t == 0 ? 1 : t; }

}  // namespace

void ts_pfade_init(TS_FADE* f) {
  *f = TS_FADE{};
  ts_corvyoff = 0;
}

void ts_pfade_sinit() { ts_pfade_init(&ppsys.fade); }

void ts_pfade_set(TS_FADE* f, u8 r, u8 g, u8 b, u8 a) {
  f->r = r;
  f->g = g;
  f->b = b;
  f->a = f->ma = a;
  f->flag = 0x1;
}

void ts_pfade_in(TS_FADE* f, u8 r, u8 g, u8 b, u8 ma, u16 t) {
  t = at_least_one(t);
  f->r = r;
  f->g = g;
  f->b = b;
  f->a = f->ma = ma;
  f->time = f->count = t;
  f->flag = 0x1 | 0x2;
}

void ts_pfade_out(TS_FADE* f, u8 r, u8 g, u8 b, u8 ma, u16 t) {
  f->r = r;
  f->g = g;
  f->b = b;
  f->a = 0;
  f->ma = ma;
  f->time = at_least_one(t);
  f->count = 0;
  f->flag = 0x1 | 0x4;
}

void ts_pfade_x(TS_FADE* f, u16 t) {
  t = at_least_one(t);
  f->r = f->g = f->b = f->a = f->ma = 128;
  f->time = f->count = t;
  f->flag = 0x1 | 0x20;
  ts_corvyoff = 1;
}

void ts_pfade_work(TS_FADE* f) {
  if (!(f->flag & 0x1)) return;
  if (f->time == 0) f->time = 1;
  if (f->flag & (0x2 | 0x10)) {
    if (f->count != 0) f->count -= 1;
    if (f->count > 0) {
      f->a = static_cast<u8>(f->ma * f->count / f->time);
    } else {
      ts_pfade_init(f);
    }
  } else if (f->flag & 0x4) {
    if (f->count < f->time) {
      f->count += 1;
      f->a = static_cast<u8>(f->ma * f->count / f->time);
    }
  }
  UgPrint(4, 3, 14, scr_p[4], const_cast<char*>("a %d"), f->a);
}

void ts_pfade_draw(TS_FADE* f) {
  if (f->flag == 0) return;
  if (f->flag & 0x20) {
    capture();
    f->flag = (f->flag & ~0x20) | 0x10;
    return;
  }
  u64 alpha = kAlphaBlend;
  if (f->flag & 0x8) {
    alpha = kAlphaAdd;
  } else if (f->flag & 0x10) {
    alpha = alpha_fix(f->a);
  }
  const bool tex = (f->flag & 0x8) == 0 && (f->flag & 0x10) != 0;
  u64* q = effect_regs(gspk::scratchpad() + 2, 2, alpha);
  q = gspk::ad(q, SCE_GS_TEX0_2, kCaptureTex0);
  q = gspk::ad(q, SCE_GS_PRIM, tex ? kPrimSpriteTex : kPrimSprite);
  if (tex) {
    q = gspk::gif_reglist(q, 1, true, gspk::regs(SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_XYZ2));
    *q++ = gspk::rgbaq(128, 128, 128, 128);
    *q++ = gspk::uv_px(0, 0);
    *q++ = on_screen(0, 0);
    *q++ = gspk::uv_px(kScreenW, kScreenH);
    *q++ = on_screen(kScreenW, kScreenH);
    *q++ = 0;  // the REGLIST's odd word
  } else {
    q = gspk::gif_reglist(q, 1, true, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_XYZ2));
    *q++ = gspk::rgbaq(f->r, f->g, f->b, f->a);
    *q++ = on_screen(0, 0);
    *q++ = on_screen(kScreenW, kScreenH);
    *q++ = 0;
  }
  send(q);
  UgPrint(4, 3, 23, scr_p[4], const_cast<char*>("dma %x %d %x"), f->flag, f->a, static_cast<u32>(alpha));
}

void ts_pt_skipdraw(TS_PSYS* ps) {
  if (tspt_flag == 8) {
    tspt_flag = 0;
    ts_skip_drawM(0);
    return;
  }
  if ((ps->flag & PSYS_SKIP) && ps->skipcnt != 0) {
    ps->skipcnt -= 1;
    ts_skip_drawM(ps->skipcnt);
  }
}
