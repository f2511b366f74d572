// The message window of the event scenes and the actors' text labels.
#pragma once

#include "platform/ee/memory.h"

// The text reader.
struct TSPMOJI {
  s16 time;   // frames until the next character
  s16 wtime;  // frames per character
  s32 dcnt;   // items read on the page
  EEPtr<u16> dtop, page, read, next;
  s32 flag;  // 0x80 stopped, 0x200 voice start, 0x4000 voice part, 0x10000 voice stop, 0x40000 new window
  s32 mode;
  s32 count;
  u32 font;  // the scene's message font (a GMS packet), or -1
  s32 stop;  // not 0: window disabled
  s16 cntv, hasv;
  EEPtr<u32> mema;
  s32 acnt;
  s32 skipcnt;
};
static_assert(sizeof(TSPMOJI) == 60);

// The window frame.
struct TSPMWAKU {
  s32 tex0[4];
  s32 flag;
  u32 gms;  // the frame texture (a GMS packet), or -1
};
static_assert(sizeof(TSPMWAKU) == 24);

struct TSMESP;

// The message font's picture (4-bit, 512 texels wide, at most 384 rows):
// glyph g in the 20 x 24 cell g of 25 a row from row 96, icons in 80 x 24
// cells of 6 a row from row 0, the button mark 32 x 32 at (0, 340).
constexpr int TS_MES_CELL_W = 20, TS_MES_CELL_H = 24, TS_MES_CELLS_ROW = 25, TS_MES_GLYPH_V = 96;
constexpr int TS_MES_ICON_W = 80, TS_MES_ICONS_ROW = 6;
constexpr int TS_MES_MARK_U = 0, TS_MES_MARK_V = 340, TS_MES_MARK_W = 32;
constexpr int TS_MES_FONT_W = 512, TS_MES_FONT_H = 384;
// Its GS blocks: picture, text palette, mark palette; and the frame's
// (8-bit, 616 x 128 in a 640-wide buffer) picture and palette.
constexpr int TS_MES_FONT_BLOCK = 9312, TS_MES_TEXT_CLUT = 9697, TS_MES_MARK_CLUT = 9700;
constexpr int TS_MES_WAKU_BLOCK = 8960, TS_MES_WAKU_CLUT = 9280, TS_MES_WAKU_W = 616, TS_MES_WAKU_H = 128;
constexpr int TS_MES_WAKU_BW = 640;

// Glyph widths in pixels, glyphs 0 to 78; every other glyph is 10 wide.
constexpr int TS_MES_GLYPHS = 79;
inline constexpr u8 tsMesWidth[TS_MES_GLYPHS] = {
    12, 10, 12, 11, 9,  9,  13, 13, 5, 7, 11, 8,  15, 13, 14, 10, 14, 11, 10, 10, 12, 13, 18, 9,  10, 12, 9,
    10, 9,  11, 9,  8,  10, 9,  5,  7, 9, 5,  14, 10, 10, 10, 10, 7,  8,  7,  10, 10, 14, 8,  8,  8,  10, 6,
    10, 10, 10, 10, 10, 10, 10, 10, 6, 7, 6,  10, 7,  11, 5,  7,  6,  7,  7,  9,  9,  9,  14, 13, 17};
constexpr int ts_pmes_glyph_width(int g) { return g >= 0 && g < TS_MES_GLYPHS ? tsMesWidth[g] : 10; }

enum {
  TSPMJ_NOPRINT = 0,
  TSPMJ_WAITSTART = 1,
  TSPMJ_WAITSTP = 2,
  TSPMJ_PRINT = 3,
  TSPMJ_WAITBOT = 4,
  TSPMJ_CHGPAGE = 5,
};

// The frame handlers of the reading, button-wait and page-change modes.
extern void (*const tsMestbl[4])(TSPMOJI*);

void ts_pmes_init(TSPMOJI* mes);
void ts_pmes_set(TSPMOJI* mes, u16* text);
void ts_pmes_start(TSPMOJI* mes);
void ts_pmes_window(TSPMOJI* mes, int off);
void ts_pmes_reta(TSPMOJI* mes);
void ts_pmes_work(TSPMOJI* mes);
void ts_pmes_draw(TSPMOJI* mes);
void ts_mesp_draw(TSMESP* mesp, TSPMOJI* mes);
// Appends to packet q the glyph sprites of `items` items of text from
// (x, y), each glyph `extra` twentieths of its width wider; returns the
// next free quadword.
u64* ts_pmes_moji_drawM(u64* q, const u16* text, int items, int x, int y, u32 alpha, int extra);
