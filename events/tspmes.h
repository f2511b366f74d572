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
