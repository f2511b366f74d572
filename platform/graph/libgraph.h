// The graphics library: display and drawing environments, double buffering,
// path synchronisation and the vertical-blank wait.
#pragma once

#include "platform/graph/gstypes.h"

struct sceGsDispEnv {
  sceGsPmode pmode;
  sceGsSmode2 smode2;
  sceGsDispfb dispfb;
  sceGsDisplay display;
  sceGsBgcolor bgcolor;
};
static_assert(sizeof(sceGsDispEnv) == 40);

// The drawing environment of context 1 (an A+D list: value, register number).
struct sceGsDrawEnv1 {
  sceGsFrame frame1;
  u_long frame1addr;
  sceGsZbuf zbuf1;
  u_long zbuf1addr;
  sceGsXyoffset xyoffset1;
  u_long xyoffset1addr;
  sceGsScissor scissor1;
  u_long scissor1addr;
  sceGsPrmodecont prmodecont;
  u_long prmodecontaddr;
  sceGsColclamp colclamp;
  u_long colclampaddr;
  sceGsDthe dthe;
  u_long dtheaddr;
  sceGsTest test1;
  u_long test1addr;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGsDrawEnv1) == 128);

// The drawing environment of context 2.
struct sceGsDrawEnv2 {
  sceGsFrame frame2;
  u_long frame2addr;
  sceGsZbuf zbuf2;
  u_long zbuf2addr;
  sceGsXyoffset xyoffset2;
  u_long xyoffset2addr;
  sceGsScissor scissor2;
  u_long scissor2addr;
  sceGsPrmodecont prmodecont;
  u_long prmodecontaddr;
  sceGsColclamp colclamp;
  u_long colclampaddr;
  sceGsDthe dthe;
  u_long dtheaddr;
  sceGsTest test2;
  u_long test2addr;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGsDrawEnv2) == 128);

// A clear: a sprite over the frame with the depth test forced to "always".
struct sceGsClear {
  sceGsTest testa;
  u_long testaaddr;
  sceGsPrim prim;
  u_long primaddr;
  sceGsRgbaq rgbaq;
  u_long rgbaqaddr;
  sceGsXyz xyz2a;
  u_long xyz2aaddr;
  sceGsXyz xyz2b;
  u_long xyz2baddr;
  sceGsTest testb;
  u_long testbaddr;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGsClear) == 96);

// The double buffer: two display environments, and for each half a GIF tag,
// both drawing environments and a clear.
struct sceGsDBuffDc {
  sceGsDispEnv disp[2];
  sceGifTag giftag0;
  sceGsDrawEnv1 draw01;
  sceGsDrawEnv2 draw02;
  sceGsClear clear0;
  sceGifTag giftag1;
  sceGsDrawEnv1 draw11;
  sceGsDrawEnv2 draw12;
  sceGsClear clear1;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGsDBuffDc) == 816);

// A host-to-local image transfer: an A+D packet setting BITBLTBUF, TRXPOS,
// TRXREG and TRXDIR, then the IMAGE tag of the pixels.
struct sceGsLoadImage {
  sceGifTag giftag0;
  sceGsBitbltbuf bitbltbuf;
  u_long bitbltbufaddr;
  sceGsTrxpos trxpos;
  u_long trxposaddr;
  sceGsTrxreg trxreg;
  u_long trxregaddr;
  sceGsTrxdir trxdir;
  u_long trxdiraddr;
  sceGifTag giftag1;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGsLoadImage) == 96);

// Fills lp for an upload of a w x h rectangle at (x, y) of the buffer at
// block dbp, dbw x 64 pixels wide, in format dpsm.
int sceGsSetDefLoadImage(sceGsLoadImage* lp, short dbp, short dbw, short dpsm, short x, short y, short w, short h);
// Sends the transfer of lp with the pixels at src on the GIF channel.
int sceGsExecLoadImage(sceGsLoadImage* lp, u_long128* src);
// Waits until the GIF paths and the GS are idle (mode 0); 0 when they are.
int sceGsSyncPath(int mode, u_short timeout);

// Waits for the next vertical blank; returns the field now shown (0 even, 1
// odd). mode is the library's (0 wait).
int sceGsSyncV(int mode);

// Resets the GIF paths and the GS's drawing state.
void sceGsResetPath();
