#include "events/tspmes.h"

#include "events/tspall.h"
#include "events/tspsys.h"
#include "events/tsptsvc.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/packet.h"
#include "system/gamework.h"

namespace {

constexpr u16 kCircle = 0x20, kCross = 0x40;
constexpr s16 kNormalSpeed = 5;
constexpr int kFastForwardGap = 23;

// The end of the running scene's script when the text lies in it: a page
// or label reaching it stops there as at 0xffff. Texts elsewhere (tools,
// tests) carry no bound.
const u16* text_end(const u16* p) {
  const u32 a = ee_addr(p);
  if (ppsys.scrend > ppsys.scrtop && a >= ppsys.scrtop && a <= ppsys.scrend) return ee_ptr<u16>(ppsys.scrend & ~1u);
  return nullptr;
}

enum : s32 {
  kPressed = 0x1,
  kHeld = 0x2,
  kStopAfter = 0x4,
  kCloseAfter = 0x10,
  kFinished = 0x20,
  kStopped = 0x80,
  kVoiceStart = 0x200,
  kVoiceFit = 0x400,
  kVoiceWait = 0x800,
  kFast = 0x2000,
  kVoicePart = 0x4000,
  kVoiceEnd = 0x8000,
  kVoiceStop = 0x10000,
  kNewWindow = 0x40000,
};

void ts_pmes_key(TSPMOJI* m) {
  const kPadDATA& pad = GameGbl.kpd[0];
  m->flag &= ~(kPressed | kHeld | kFast);
  if (pad.trg & (kCircle | kCross)) m->flag |= kPressed;
  if (m->skipcnt == 0 && (pad.trg & kCircle)) {
    m->flag |= kFast;
    m->skipcnt = kFastForwardGap;
  }
  if (pad.lvl & (kCircle | kCross)) m->flag |= kHeld;
}

// Words an item takes in the text, the code included: a glyph, a lone
// 0xfff0 and the unused codes are one word each. A voice mark takes its
// extra wait only when the pair lies before `end` (nullptr: no end).
int code_words(const u16* r, const u16* end) {
  switch (r[0]) {
    case 0xfff3:
      return (end == nullptr || r + 4 <= end) && r[2] == 0xfff0 ? 4 : 2;
    case 0xfff4:
    case 0xfff5:
    case 0xfff8:
    case 0xfff9:
    case 0xfffc:
      return 2;
    default:
      return 1;
  }
}

// One item at the reading position; true when reading goes on this frame.
bool read_item(TSPMOJI* m, const u16* end) {
  const bool fast = (m->flag & kFast) != 0;
  u16* r = m->read.get();
  m->dcnt += 1;
  if (end != nullptr && (r >= end || r + code_words(r, end) > end)) {
    // The script entry ends inside this item: the page ends here.
    m->flag |= kCloseAfter;
    m->mode = TSPMJ_WAITBOT;
    return false;
  }
  const u16 c = *r;
  if (c < 0x8000) {
    m->read = r + 1;
    return fast;
  }
  switch (c) {
    case 0xfff1:
      m->read = r + 1;
      m->time = m->wtime = kNormalSpeed;
      if (fast) {
        m->flag &= ~kFast;
        m->hasv = 5;
      }
      if (m->hasv != 0) {
        m->time = m->hasv;
        m->hasv = 0;
        m->flag |= kVoiceEnd;
        return false;
      }
      m->flag &= ~kVoicePart;
      return true;
    case 0xfff2:
      m->read = r + 1;
      m->time = m->wtime = kNormalSpeed;
      return true;
    case 0xfff3:
      m->flag &= ~kFast;
      m->flag |= kVoicePart | kVoiceFit | kVoiceStart;
      m->time = m->wtime = kNormalSpeed;
      m->cntv = static_cast<s16>(r[1]);
      m->hasv = 0;
      if (code_words(r, end) == 4) {
        m->flag |= kVoiceWait;
        m->hasv = static_cast<s16>(r[3]);
        m->read = r + 4;
      } else {
        m->read = r + 2;
      }
      return true;
    case 0xfff4:
      m->time = m->wtime = static_cast<s16>(r[1]);
      m->read = r + 2;
      return true;
    case 0xfff5:
      m->read = r + 2;
      if (fast) return true;
      m->time = static_cast<s16>(m->time + r[1]);
      return false;
    case 0xfff6:
      m->read = r + 1;
      m->flag |= kStopped;
      m->mode = TSPMJ_WAITSTP;
      m->time = 1;
      return false;
    case 0xfff7:
      m->read = r + 1;
      m->flag |= kStopAfter;
      m->mode = TSPMJ_WAITBOT;
      return false;
    case 0xfff8:
    case 0xfff9:
      m->read = r + 2;
      return true;
    case 0xfffa:
      m->read = r + 1;
      return false;
    case 0xfffc:
      m->read = r + 2;
      return fast;
    case 0xfffe:
      m->read = r + 1;
      m->next = r + 1;
      m->mode = TSPMJ_CHGPAGE;
      m->time = 1;
      return false;
    case 0xffff:
      m->flag |= kCloseAfter;
      m->mode = TSPMJ_WAITBOT;
      return false;
    default:
      // 0xfffb, 0xfffd, a lone 0xfff0 and the unused 0x8000-0xffef are one
      // word each.
      m->read = r + 1;
      return true;
  }
}

void ts_pmes_read_data(TSPMOJI* m) {
  ts_pmes_key(m);
  if (m->time != 0) m->time -= 1;
  if (m->flag & kFast) {
    m->time = 0;
    if (m->flag & (kVoicePart | kVoiceEnd)) {
      m->flag &= ~(kVoicePart | kVoiceEnd);
      m->flag |= kVoiceStop;
    }
  }
  if (m->time != 0) return;
  m->time = m->wtime;
  if (m->read.get() == nullptr) {  // no text was set
    m->mode = TSPMJ_NOPRINT;
    return;
  }
  if (m->flag & kVoiceEnd) m->flag &= ~(kVoicePart | kVoiceEnd);
  const u16* end = text_end(m->page.get());
  while (read_item(m, end)) {
  }
}

void ts_pmes_wait_bot(TSPMOJI* m) {
  ts_pmes_key(m);
  if (!(m->flag & kPressed)) return;
  m->flag |= kStopped;
  if (m->flag & kCloseAfter) {
    m->flag = (m->flag & ~kCloseAfter) | kFinished;
    m->mode = TSPMJ_NOPRINT;
  } else if (m->flag & kStopAfter) {
    m->flag &= ~kStopAfter;
    m->mode = TSPMJ_WAITSTP;
    m->time = 1;
  } else {
    m->mode = TSPMJ_CHGPAGE;
  }
}

void ts_pmes_change_page(TSPMOJI* m) {
  m->time = 1;
  m->dcnt = 0;
  m->flag &= ~kFinished;
  m->page = m->read = m->next;
  m->mode = TSPMJ_PRINT;
}

}  // namespace

void (*const tsMestbl[4])(TSPMOJI*) = {ts_pmes_read_data, ts_pmes_wait_bot, ts_pmes_change_page, nullptr};

void ts_pmes_init(TSPMOJI* m) {
  m->wtime = kNormalSpeed;
  // A new window has no text: a start before its text is set reads
  // nothing, not what the last scene left.
  m->page = m->dtop = m->read = m->next = nullptr;
  m->count = m->flag = m->mode = 0;
  m->stop = 1;
  m->time = 1;
  m->dcnt = 0;
  m->flag |= kNewWindow;
  m->skipcnt = 60;
}

void ts_pmes_set(TSPMOJI* m, u16* text) {
  m->time = 1;
  m->dcnt = 0;
  m->flag &= ~kFinished;
  m->dtop = m->page = m->read = m->next = text;
  m->mode = TSPMJ_WAITSTART;
}

void ts_pmes_start(TSPMOJI* m) {
  m->mode = TSPMJ_PRINT;
  m->flag &= ~kStopped;
}

void ts_pmes_window(TSPMOJI* m, int off) { m->stop = off; }

// The continue request belongs to a script-continued mode the window
// never enters.
void ts_pmes_reta(TSPMOJI*) {}

void ts_pmes_work(TSPMOJI* m) {
  if (m->skipcnt > 0) m->skipcnt -= 1;
  if (m->stop != 0) return;
  m->count += 1;
  if (m->mode >= TSPMJ_PRINT && m->mode <= TSPMJ_CHGPAGE) tsMestbl[m->mode - TSPMJ_PRINT](m);
}

namespace {

constexpr u32 kNone = 0xffffffffu;
bool present(u32 a) { return a != kNone && a != 0; }

// The alpha test never passes and writes RGB alone; depth greater or equal.
constexpr u64 kTest = gspk::test(1, 0, 0, 3, 0, 0, 1, 2);
constexpr u64 kAlpha = gspk::alpha(0, 1, 0, 1, 0);  // (Cs - Cd) x As + Cd
// The frame (8-bit), the font and the page mark (4-bit), each with its CLUT.
constexpr u64 kFrameTex0 = gspk::tex0(0x2300, 10, SCE_GS_PSMT8, 10, 7, 1, 0, 0x2440, 0, 0, 0, 1);
constexpr u64 kFontTex0 = gspk::tex0(0x2460, 8, SCE_GS_PSMT4, 9, 9, 1, 0, 0x25e1, 0, 0, 0, 1);
constexpr u64 kMarkTex0 = gspk::tex0(0x2460, 8, SCE_GS_PSMT4, 5, 9, 1, 0, 0x25e4, 0, 0, 0, 1);
constexpr u64 kPrimSprite = gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr u64 kPrimSpriteTex =
    gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_TME | gspk::PRIM_FST | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr int kOriginX = 1728, kOriginY = 1936;
constexpr u32 kFar = 0xffffffffu;
constexpr int kLeft = 40, kTop = 168, kLine = 14;
// The last quadword a packet may use: the scratchpad's 16 KB.
constexpr int kMaxQwc = static_cast<int>(ee::kScratchSize / 16) - 8;

int glyph_width(int g) { return ts_pmes_glyph_width(g); }

// A point of the screen at the far depth.
u64 on_screen(int x, int y) { return gspk::xyz_px(kOriginX + x, kOriginY + y, kFar); }

void send(u64* end) {
  u64* q = gspk::scratchpad();
  gspk::dma_tag(q, gspk::DMA_END, static_cast<int>((end - q) / 2) - 1);
  FlushCache(0);
  DmaChGIF->chcr |= 0x40;
  sceDmaSend(DmaChGIF, gspk::scratchpad_dma(q));
  sceDmaSync(DmaChGIF, 0, 0);
}

// A textured sprite from texel word uv0 to uv1 at (x0, y0)-(x1, y1) as one
// REGLIST loop.
u64* sprite(u64* q, int x0, int y0, int x1, int y1, u64 uv0, u64 uv1, u64 col) {
  q = gspk::gif_reglist(q, 1, true,
                        gspk::regs(SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_XYZ2, gspk::GIF_NOP));
  *q++ = col;
  *q++ = uv0;
  *q++ = on_screen(x0, y0);
  *q++ = uv1;
  *q++ = on_screen(x1, y1);
  *q++ = 0;
  return q;
}

// One PACKED vertex: UV, RGBAQ, XYZ2.
u64* vertex(u64* q, int u, int v, u32 a, int x, int y) {
  q = gspk::packed_uv(q, gspk::fx12_4_centre(u), gspk::fx12_4_centre(v));
  q = gspk::packed_rgba(q, 128, 128, 128, a);
  return gspk::packed_xyz2(q, gspk::fx12_4(kOriginX + x), gspk::fx12_4(kOriginY + y), kFar);
}

}  // namespace

// The text from `text` over `items` items, glyphs `extra` size steps
// larger (a twentieth of their width each); the packet's next quadword.
u64* ts_pmes_moji_drawM(u64* q, const u16* text, int items, int x0, int y0, u32 alpha, int extra) {
  u64* tag = q;
  q += 2;
  int loops = 0, x = x0, y = y0;
  const u64* limit = gspk::scratchpad() + 2 * kMaxQwc;
  const u16* end = text_end(text);
  for (int i = 0; i < items && q + 12 <= limit; ++i) {
    const u16* r = text;
    if (end != nullptr && (r >= end || r + code_words(r, end) > end)) break;
    const u16 c = *r;
    if (c == 0xffff) break;
    if (c < 0x8000) {
      const int w = glyph_width(c);
      const int grow = extra * w / 20;
      const int u = (c % TS_MES_CELLS_ROW) * TS_MES_CELL_W, v = TS_MES_GLYPH_V + (c / TS_MES_CELLS_ROW) * TS_MES_CELL_H;
      const int dh = grow != 0 ? extra / 2 : 0;
      q = vertex(q, u, v, alpha, x, y);
      q = vertex(q, u + w, v + TS_MES_CELL_H, alpha, x + w + grow, y + 12 + dh);
      loops += 2;
      x += 1 + w + grow;
      if (c == 68) x += 4;
      text += 1;
      continue;
    }
    if (c == 0xfffc) {
      const int n = r[1];
      const int u = (n % TS_MES_ICONS_ROW) * TS_MES_ICON_W, v = (n / TS_MES_ICONS_ROW) * TS_MES_CELL_H;
      q = vertex(q, u, v, alpha, x, y);
      q = vertex(q, u + TS_MES_ICON_W, v + TS_MES_CELL_H, alpha, x + TS_MES_ICON_W, y + 12);
      loops += 2;
      x += 85;
    } else if (c == 0xfff8) {
      x += r[1] == 0 ? 95 : r[1];
    } else if (c == 0xfffd) {
      x = x0;
      y += kLine;
    }
    text += code_words(r, end);
  }
  gspk::gif_packed(tag, loops, true, kPrimSpriteTex, gspk::regs(SCE_GS_UV, SCE_GS_RGBAQ, SCE_GS_XYZ2));
  return q;
}

namespace {

// A GMS texture packet sent on VIF1 (its tags carry DIRECT codes) and
// waited for.
void load_gms(u32 gms) {
  FlushCache(0);
  rvDmaSendVif1(ee_ptr<void>(gms));
  sceDmaSync(DmaChVIF1, 0, 0);
}

// The GIF and VIF1 channels idle before a packet is built.
void sync_channels() {
  sceDmaSync(DmaChGIF, 0, 0);
  sceDmaSync(DmaChVIF1, 0, 0);
}

}  // namespace

void ts_pmes_draw(TSPMOJI* m) {
  if (m->stop != 0) return;
  sync_channels();
  const bool framed = present(ppwaku.gms);
  if (framed) load_gms(ppwaku.gms);
  u64* q = gspk::scratchpad() + 2;
  q = gspk::gif_ad(q, 5, false);
  q = gspk::ad(q, SCE_GS_TEST_2, kTest);
  q = gspk::ad(q, SCE_GS_ALPHA_2, kAlpha);
  q = gspk::ad(q, SCE_GS_XYOFFSET_2, gspk::reg(ts_get_draw2()->xyoffset2));
  q = gspk::ad(q, SCE_GS_TEX0_2, kFrameTex0);
  q = gspk::ad(q, SCE_GS_PRIM, framed ? kPrimSpriteTex : kPrimSprite);
  // The frame's texels run from (0.5, 0.5) to (616, 128).
  q = sprite(q, 16, 156, 624, 220, gspk::uv_centre(0, 0), gspk::uv_px(616, 128),
             framed ? gspk::rgbaq(128, 128, 128, 128) : gspk::rgbaq(0, 0, 255, 64));
  send(q);
  if (m->dcnt == 0 || m->page.get() == nullptr || m->mode < TSPMJ_WAITSTP || m->mode > TSPMJ_WAITBOT) return;
  if (present(m->font)) load_gms(m->font);
  q = gspk::scratchpad() + 2;
  q = gspk::gif_ad(q, 3, false);
  q = gspk::ad(q, SCE_GS_TEX0_2, kFontTex0);
  q = gspk::ad(q, SCE_GS_TEST_2, kTest);
  q = gspk::ad(q, SCE_GS_ALPHA_2, kAlpha);
  q = ts_pmes_moji_drawM(q, m->page.get(), m->dcnt, kLeft, kTop, 128, 0);
  send(q);
  if (m->mode != TSPMJ_WAITBOT) return;
  int b = (m->count / 4) % 16;
  if (b >= 8) b = 16 - b;
  q = gspk::scratchpad() + 2;
  q = gspk::gif_ad(q, 2, false);
  q = gspk::ad(q, SCE_GS_TEX0_2, kMarkTex0);
  q = gspk::ad(q, SCE_GS_PRIM, kPrimSpriteTex);
  q = sprite(q, 570, 188 + b, 602, 204 + b, gspk::uv_centre(TS_MES_MARK_U, TS_MES_MARK_V),
             gspk::uv_centre(TS_MES_MARK_U + TS_MES_MARK_W, TS_MES_MARK_V + TS_MES_MARK_W),
             gspk::rgbaq(128, 128, 128, 128));
  send(q);
}

void ts_mesp_draw(TSMESP* mesp, TSPMOJI* m) {
  if (mesp == nullptr) return;
  sync_channels();
  if (present(m->font)) load_gms(m->font);
  u64* q = gspk::scratchpad() + 2;
  q = gspk::gif_ad(q, 3, false);
  q = gspk::ad(q, SCE_GS_TEX0_2, kFontTex0);
  q = gspk::ad(q, SCE_GS_TEST_2, kTest);
  q = gspk::ad(q, SCE_GS_ALPHA_2, kAlpha);
  bool shown = false;
  for (int i = 0; i < 8; ++i) {
    const TSMESP& l = mesp[i];
    if (!(l.flag & 0x1) || l.ptr.get() == nullptr || l.ca.get() == nullptr) continue;
    const FVECTOR& p = l.ca->pos.p;
    const int s = static_cast<int>((p[2] - 1.0f) * 20.0f);
    q = ts_pmes_moji_drawM(q, l.ptr.get(), 4096, static_cast<int>(p[0]), static_cast<int>(p[1]),
                           static_cast<u32>(l.alpha), s);
    shown = true;
  }
  if (shown) send(q);
}
