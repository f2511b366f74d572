#include "system/debugtext.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/ee/arith.h"
#include "platform/graph/libgraph.h"
#include "render/gspacket.h"
#include "system/hostfile.h"
#include "system/picture.h"
#include "system/profile.h"
#include "system/stagedata.h"

namespace {
alignas(16) u8 g_screens[DEBUG_SCREENS][DEBUG_SCREEN_BYTES];
}

u8* scr_p[DEBUG_SCREENS] = {g_screens[0], g_screens[1], g_screens[2], g_screens[3], g_screens[4],
                            g_screens[5], g_screens[6], g_screens[7], g_screens[8]};
PDBUF PDbuf[DEBUG_SCREENS];
s32 fontDispID;
s32 fontTexID;

const char* const ugvagnameT[UGVAGNAME_MAX] = {
    "NODATA",        "VAG_ELCHG",    "VAG_ELSPK",     "VAG_ELPIKA",   "VAG_JMCHG",    "VAG_JMUP",     "VAG_KAZE1",
    "VAG_KAZE3",     "VAG_SACHANGE", "VAG_SGTURN",    "VAG_SGBANE01", "VAG_TIMPANI",  "VAG_TLFIRE11", "VAG_TSFIRE",
    "VAG_TLSUIKOM",  "VAG_TLLOAD",   "VAG_FUKURAMI",  "VAG_GPFIRE11", "VAG_GPBOMB",   "VAG_BAKUHAS1", "VAG_PROPER",
    "VAG_KITINIDO",  "VAG_MYVOX",    "VAG_MNBRK",     "VAG_MNJBRK",   "VAG_H1TRBUP",  "VAG_MSREF",    "VAG_MNREF",
    "VAG_MVWATER",   "VAG_MVSNOW",   "VAG_MVSAND",    "VAG_SPHIT01",  "VAG_SSTIMP",   "VAG_ZAP01",    "VAG_ZAP03",
    "VAG_MDCHAK",    "VAG_MDSWON",   "VAG_MDBOMB",    "VAG_MXBACUM",  "VAG_MXCLS",    "VAG_MXYUM",    "VAG_MXEJC",
    "VAG_GII411",    "VAG_G1TIMP",   "VAG_05SABOTEN", "VAG_MPJUMP",   "VAG_PACHI",    "VAG_PWWARE11", "VAG_NAGE",
    "VAG_PWBON",     "VAG_SCSMALL",  "VAG_SCBIG",     "VAG_S3SMALL",  "VAG_S3KAGAMI", "VAG_S4BIG",    "VAG_S4KAGAMI",
    "VAG_PWTSUKAMI",
};

namespace {

// The sound word of each name; 0 for the names that have none.
constexpr u64 kVagWord[UGVAGNAME_MAX] = {
    0,
    0x4b04b00da08501,
    0x4b04b001a08500,
    0x4b04b00ca08502,
    0x4b04b00da08401,
    0x4b04b001a08402,
    0x4b04b00da30201,
    0x4b04b00da30203,
    0x4b04b011a00318,
    0x4b04b00da00800,
    0x4b04b00ca00801,
    0x4b04b00ca00b00,
    0x4b04b00ca00902,
    0x4b04b00ca00900,
    0x4b04b00ca00901,
    0x4b04b00ca00903,
    0x4b04b00ca00702,
    0x3203200a08600,
    0xc80c802a08601,
    0x1900c800a0a401,
    0x4b04b00da08200,
    0x4b04b001a08300,
    0x4b04b000a00500,
    0x6400002a08700,
    0x6400002a08702,
    0x4b04b000a08800,
    0,
    0xc80c802a1000d,
    0xc80c803a0a005,
    0xc80c803a0a004,
    0xc80c803a0a003,
    0x4b04b000a08900,
    0x640c802a00400,
    0x6406402a08b00,
    0x6406402a08b01,
    0x4b04b000a08d01,
    0x4b04b000a08d00,
    0x4b04b002a08d02,
    0x4b04b000a08e00,
    0x4b04b000a08e01,
    0x4b04b001a08e02,
    0x4b04b000a08e03,
    0,
    0x4b04b000a00701,
    0x12c12c22a0a300,
    0x3200002a08701,
    0x4b04b00ca10006,
    0x4b04b000a10007,
    0x4b04b001a30206,
    0x4b04b00ca10008,
    0x4b04b01da00301,
    0x4b04b01da00300,
    0x4b04b01ca00302,
    0x4b04b01ca00303,
    0x4b04b01ca00304,
    0x4b04b01ca00305,
    0x4b04b00ca10005,
};

}  // namespace

namespace {

// The debug font: 128 x 64 4-bit pixels with a 16-bit palette, 8 x 8
// characters from code 0x20, 16 to a row.
constexpr int kFontCell = 8;
// Top left of the 640 x 224 screen in GS coordinates.
constexpr int kScreenX = 1728, kScreenY = 1936;

// Expands a format by UgPrint's own rules into out, at most cap - 1
// characters; the rest is dropped.
void expand(char* out, int cap, const char* f, va_list ap) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  int n = 0;
  auto put = [&](char c) {
    if (n < cap - 1) out[n++] = c;
  };
  auto put_string = [&](const char* s) {
    while (*s) put(*s++);
  };
  char tmp[512];
  while (*f) {
    const char c = *f++;
    if (c != '%') {
      put(c);
      continue;
    }
    int width = -1;
    if (*f == '0') {
      ++f;
      if (*f >= '0' && *f <= '9') width = *f++ - '0';
    }
    const char conv = *f;
    if (!conv) break;
    ++f;
    if (conv < 'F' || conv > 'x') continue;
    switch (conv) {
      case 'd':
        std::snprintf(tmp, sizeof tmp, "%d", va_arg(ap, int));
        put_string(tmp);
        break;
      case 'x':
      case 'X': {
        const u32 v = va_arg(ap, u32);
        for (int i = (width < 0 ? 8 : width) - 1; i >= 0; --i) put(i < 8 ? kHex[(v >> (4 * i)) & 15] : '0');
        break;
      }
      case 'f':
      case 'F':
        std::snprintf(tmp, sizeof tmp, "%f", va_arg(ap, double));
        put_string(tmp);
        break;
      case 's':
      case 'S':
        if (const char* s = va_arg(ap, const char*)) put_string(s);
        break;
      default:  // the other letters write nothing
        break;
    }
  }
  out[n] = 0;
}

// The cells of a layout that its screen buffer holds.
int cells_of(const PDBUF& l) {
  if (l.cols <= 0 || l.rows <= 0) return 0;
  const long n = static_cast<long>(l.cols) * l.rows;
  return n < DEBUG_SCREEN_BYTES ? static_cast<int>(n) : DEBUG_SCREEN_BYTES;
}

bool font_loaded() { return fontTexID >= 0 && fontTexID < TEXINFO_MAX && texinfo[fontTexID].flag; }

void send_and_wait(sceDmaChan* gif, const u64* packet) {
  sceDmaSend(gif, gspk::scratchpad_dma(packet));
  sceGsSyncPath(0, 0);
}

}  // namespace

void UgPrint(int personal_id, short x, short y, u8* scr, char* format, ...) {
  if (personal_id < 0 || personal_id >= DEBUG_SCREENS || !scr || !format) return;
  const int cols = PDbuf[personal_id].cols, rows = PDbuf[personal_id].rows;
  if (cols <= 0 || rows <= 0) return;
  char text[DEBUG_PRINT_BYTES];
  va_list ap;
  va_start(ap, format);
  expand(text, sizeof text, format, ap);
  va_end(ap);

  int p = y * cols + x;
  if (p < 0) return;
  for (const char* s = text; *s && p < DEBUG_SCREEN_BYTES; ++s) {
    const int row = p / cols;
    if (*s == '\t') {
      if (row >= rows - 1) {
        std::printf("\t error.");
        return;
      }
      // To the next stop of 4 behind the row's text, or on a later row.
      int r = row;
      for (; r < rows; ++r) {
        int end = 0;
        for (int c = 0; c < cols && r * cols + c < DEBUG_SCREEN_BYTES; ++c) {
          if (scr[r * cols + c]) end = c + 1;
        }
        const int stop = (end + 3) & ~3;
        if (stop < cols) {
          p = r * cols + stop;
          break;
        }
      }
      if (r == rows) return;
    } else if (*s == '\n') {
      if (row >= rows) {
        std::printf("\n error.");
        return;
      }
      p = (row + 1) * cols + x;
    } else {
      scr[p++] = static_cast<u8>(*s);
    }
  }
}

void UgPrintSysInit(int id, int width, int height, int cell_w, int cell_h) {
  if (id < 0 || id >= DEBUG_SCREENS) return;
  PDbuf[id] = {ee_div(width, cell_w), ee_div(height, cell_h), cell_w, cell_h};
}

void UgDefaultSysInit(int width, int height, int cell_w, int cell_h) {
  for (int id = 0; id < DEBUG_SCREENS; ++id) UgPrintSysInit(id, width, height, cell_w, cell_h);
}

void UgFontScreenClr(u8* scr) {
  if (scr) std::memset(scr, 0, DEBUG_SCREEN_BYTES);
}

namespace {
// Textured, blended sprites with texel coordinates.
sceGsPrim font_sprite_prim() {
  sceGsPrim prim{};
  prim.PRIM = 6;
  prim.TME = 1;
  prim.ABE = 1;
  prim.FST = 1;
  return prim;
}
}  // namespace

int UgFontEnvPacket(u64* pkt) {
  const TEXINFO& t = texinfo[font_loaded() ? fontTexID : 0];
  sceGsTex0 tex0{};
  tex0.TBP0 = static_cast<u64>(t.pbp);
  tex0.TBW = 2;
  tex0.PSM = SCE_GS_PSMT4;
  tex0.TW = 7;  // 128
  tex0.TH = 6;  // 64
  tex0.TCC = 1;
  tex0.TFX = 1;  // decal
  tex0.CBP = static_cast<u64>(t.cbp);
  tex0.CPSM = SCE_GS_PSMCT16;
  tex0.CLD = 1;
  sceGsTex1 tex1{};
  tex1.MMAG = 1;  // bilinear
  tex1.MMIN = 1;
  // The font's cells sit side by side in one texture: sampling repeats it
  // (whatever clamping a drawer before left in the context).
  sceGsClamp clamp{};
  sceGsTexa texa{};
  texa.TA1 = 0x80;  // palette colours with the alpha bit are opaque, the rest clear
  sceGsAlpha alpha{};
  alpha.A = 0;  // (Cs - Cd) * As + Cd
  alpha.B = 1;
  alpha.C = 0;
  alpha.D = 1;
  // The text lies over the whole picture: the depth test passes always
  // (the frame's own environment tests for greater depth, which sprites at
  // depth 0 never pass over a cleared depth buffer).
  sceGsTest test{};
  test.ZTE = 1;
  test.ZTST = 1;  // always
  // The sprite packets that follow are REGLIST, where the GIF ignores the
  // tag's PRIM field, so the primitive is set here.
  u64* p = gspk::dma_tag(pkt, gspk::DMA_END, 1 + 8);
  p = gspk::gif_ad(p, 8, true);
  p = gspk::ad(p, SCE_GS_TEST_1, gspk::reg(test));
  p = gspk::ad(p, SCE_GS_TEXFLUSH, 0);
  p = gspk::ad(p, SCE_GS_TEX0_1, gspk::reg(tex0));
  p = gspk::ad(p, SCE_GS_TEX1_1, gspk::reg(tex1));
  p = gspk::ad(p, SCE_GS_CLAMP_1, gspk::reg(clamp));
  p = gspk::ad(p, SCE_GS_TEXA, gspk::reg(texa));
  p = gspk::ad(p, SCE_GS_ALPHA_1, gspk::reg(alpha));
  gspk::ad(p, SCE_GS_PRIM, gspk::reg(font_sprite_prim()));
  return 10;
}

int UgFontSpritePacket(int id, const u8* scr, int* cell, u64* pkt) {
  if (id < 0 || id >= DEBUG_SCREENS || !scr || !cell || *cell < 0) return 0;
  const PDBUF& l = PDbuf[id];
  const int cells = cells_of(l);
  u64* q = pkt + 4;
  int n = 0;
  for (; *cell < cells && n < DEBUG_SPRITES_PER_PACKET; ++*cell) {
    const int code = scr[*cell];
    if (code == 0) continue;
    const int x = kScreenX + (*cell % l.cols) * l.cw, y = kScreenY + (*cell / l.cols) * l.ch;
    const int u = kFontCell * (code & 15), v = kFontCell * (((code - 0x20) >> 4) & 15);
    q[0] = gspk::uv_px(u, v);
    q[1] = gspk::xyz_px(x, y);
    q[2] = gspk::uv_px(u + kFontCell, v + kFontCell);
    q[3] = gspk::xyz_px(x + l.cw, y + l.ch);
    q += 4;
    ++n;
  }
  if (n == 0) return 0;
  const sceGsPrim prim = font_sprite_prim();
  u64* p = gspk::dma_tag(pkt, gspk::DMA_END, 1 + 2 * n);
  gspk::gif_reglist(p, n, true, gspk::reg(prim), gspk::regs(SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_XYZ2));
  return n;
}

void UgFontFlush(int id, u8* scr) {
  if (id < 0 || id >= DEBUG_SCREENS || !scr || !font_loaded()) return;
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  u64* spr = gspk::scratchpad();
  UgFontEnvPacket(spr);
  send_and_wait(gif, spr);
  int cell = 0;
  while (UgFontSpritePacket(id, scr, &cell, spr) > 0) send_and_wait(gif, spr);
}

void UgPFontFlush(u16 sw) {
  UgWriteProfileChk();
  if (sw) fontDispID = (fontDispID + 1) % DEBUG_SCREENS;
  UgFontFlush(0, scr_p[0]);
  if (fontDispID > 0 && fontDispID < DEBUG_SCREENS) UgFontFlush(fontDispID, scr_p[fontDispID]);
  for (int i = 0; i < DEBUG_SCREENS; ++i) {
    UgFontScreenClr(scr_p[i]);
    UgHtimeClr(i);
  }
}

// The font comes from the disc: a picture that does not fit its entry is
// not loaded.
void UgPrintDataLoad() {
  u32 size = 0;
  u32* font = yGetSysDataEntry(SYSDATA_DEBUG_FONT, &size);
  if (font && !UgCheckPicture(font, size)) {
    std::printf("UgPrintDataLoad: the debug font does not fit its entry\n");
    font = nullptr;
  }
  fontTexID = UgSendTex(nullptr, font);
}

void UgSetIDprofile() { fontDispID = profile[0]; }
void UgSetIDprofileRoot() { fontDispID = 0; }

void UgReSendTex() {}
void UgHtimeClrAll() {}
void UgHtimeClr(int) {}
void UgSetHtimeStart(int) {}
void UgSetHtimeEnd(int) {}

int ugvagnameN(u64 se) {
  for (int i = 1; i < UGVAGNAME_MAX; ++i) {
    if (kVagWord[i] != 0 && kVagWord[i] == se) return i;
  }
  return 0;
}

const char* ugvagname(u64 se) { return ugvagnameT[ugvagnameN(se)]; }
