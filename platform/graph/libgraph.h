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

// An image upload: an A+D packet that sets up the transfer, then the IMAGE
// tag of the pixels.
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

// An image read-back: the A+D packet that starts a local-to-host transfer.
struct sceGsStoreImage {
  sceGifTag giftag0;
  sceGsBitbltbuf bitbltbuf;
  u_long bitbltbufaddr;
  sceGsTrxpos trxpos;
  u_long trxposaddr;
  sceGsTrxreg trxreg;
  u_long trxregaddr;
  u_long finish;
  u_long finishaddr;
  sceGsTrxdir trxdir;
  u_long trxdiraddr;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGsStoreImage) == 96);

// Texture environments of context 1 and 2 (A+D lists).
struct sceGsTexEnv {
  sceGsTexflush texflush;
  u_long texflushaddr;
  sceGsTex1 tex11;
  u_long tex11addr;
  sceGsTex0 tex01;
  u_long tex01addr;
  sceGsClamp clamp1;
  u_long clamp1addr;
} __attribute__((aligned(16)));
struct sceGsTexEnv2 {
  sceGsTexflush texflush;
  u_long texflushaddr;
  sceGsTex1 tex12;
  u_long tex12addr;
  sceGsTex0 tex02;
  u_long tex02addr;
  sceGsClamp clamp2;
  u_long clamp2addr;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGsTexEnv) == 64 && sizeof(sceGsTexEnv2) == 64);

// Alpha environments of context 1 and 2.
struct sceGsAlphaEnv {
  sceGsAlpha alpha1;
  u_long alpha1addr;
  sceGsPabe pabe;
  u_long pabeaddr;
} __attribute__((aligned(16)));
struct sceGsAlphaEnv2 {
  sceGsAlpha alpha2;
  u_long alpha2addr;
  sceGsPabe pabe;
  u_long pabeaddr;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGsAlphaEnv) == 32 && sizeof(sceGsAlphaEnv2) == 32);

// Video modes of sceGsResetGraph.
enum { SCE_GS_NOINTERLACE = 0, SCE_GS_INTERLACE = 1 };
enum { SCE_GS_NTSC = 2, SCE_GS_PAL = 3 };
enum { SCE_GS_FIELD = 0, SCE_GS_FRAME = 1 };

// Waits for the next vertical blank; returns the field now shown (0 even, 1
// odd). mode is the library's (0 wait).
int sceGsSyncV(int mode);

// Resets the GS path: VIF1, VU1 and the GIF, path 3 unmasked.
void sceGsResetPath();

// Resets the GS (mode 0) and sets the video mode: interlace, NTSC or PAL,
// field or frame. The display set-ups below follow it. Returns 0.
int sceGsResetGraph(short mode, short inter, short omode, short ffmode);

// Display environment for a w x h buffer of format psm at page 0, shown at
// display position (dx, dy) from the standard one.
void sceGsSetDefDispEnv(sceGsDispEnv* disp, short psm, short w, short h, short dx, short dy);
// Writes PMODE, SMODE2, DISPFB2, DISPLAY2 and BGCOLOR.
void sceGsPutDispEnv(sceGsDispEnv* disp);

// Drawing environments for a w x h buffer at page 0 with its depth buffer at
// page 0 (the caller places both), centred on (2048, 2048); ztest 0 turns the
// depth buffer off. Return the A+D quadwords (8).
int sceGsSetDefDrawEnv(sceGsDrawEnv1* draw, short psm, short w, short h, short ztest, short zpsm);
int sceGsSetDefDrawEnv2(sceGsDrawEnv2* draw, short psm, short w, short h, short ztest, short zpsm);
// Sends the GIF packet that starts at giftag (an A+D tag and its NLOOP
// quadwords) on path 3 and waits for it. Returns 0.
int sceGsPutDrawEnv(sceGifTag* giftag);

// A clear: a sprite over (x, y, w, h) in pixels of primitive space with the
// colour and depth given, with the depth test forced to "always" around it and
// set to ztest afterwards (context 1, or 2 for the second form). Return 6.
int sceGsSetDefClear(sceGsClear* cp, short ztest, short x, short y, short w, short h, u_long r, u_long g, u_long b,
                     u_long a, u_int z);
int sceGsSetDefClear2(sceGsClear* cp, short ztest, short x, short y, short w, short h, u_long r, u_long g, u_long b,
                      u_long a, u_int z);

// The double buffer: buffers at page 0 and right behind it, depth behind
// both; disp[i] shows the buffer that environment i does not draw into.
void sceGsSetDefDBuffDc(sceGsDBuffDc* db, short psm, short w, short h, short ztest, short zpsm, short clear);
// Shows disp[id & 1] and sends environment id & 1 (with its clear). Returns 0.
int sceGsSwapDBuffDc(sceGsDBuffDc* db, int id);

// Centres a drawing environment on (centerx, centery); halfoff moves it down
// half a line (the odd field of an interlaced frame-mode picture).
void sceGsSetHalfOffset(sceGsDrawEnv1* draw, short centerx, short centery, short halfoff);
void sceGsSetHalfOffset2(sceGsDrawEnv2* draw, short centerx, short centery, short halfoff);

// mode 0 waits until the GS paths (VIF1, path 3) are idle and returns 0;
// mode 1 returns nonzero while they are busy. A path that can never go idle
// stops the program when waited for without a time-out.
int sceGsSyncPath(int mode, u_short timeout);

// Image load and store: w x h pixels of format psm at (x, y) of the buffer at
// block bp, width bw (x 64 pixels).
// Returns 0.
int sceGsSetDefLoadImage(sceGsLoadImage* lp, short dbp, short dbw, short dpsm, short x, short y, short w, short h);
// Sends the set-up and the pixels at src on path 3 and waits. Returns 0.
int sceGsExecLoadImage(sceGsLoadImage* lp, const u_long128* src);
void sceGsSetDefStoreImage(sceGsStoreImage* sp, short sbp, short sbw, short spsm, short x, short y, short w, short h);
// Reads the rectangle back into dst (rounded up to whole quadwords). Returns 0.
int sceGsExecStoreImage(sceGsStoreImage* sp, u_long128* dst);

// Texture environments: base block tbp0, width tbw, format psm, size 2^w x
// 2^h (w and h are log2, as TEX0 holds them), texture function tfx, CLUT at
// cbp of format cpsm with load mode cld, filter 0 nearest or 1 bilinear,
// clamped at the edges. The first pair is always TEXFLUSH (flush is accepted
// and not needed: the flush costs nothing). Return the A+D quadwords (4).
int sceGsSetDefTexEnv(sceGsTexEnv* tp, short flush, short tbp0, short tbw, short psm, short w, short h, short tfx,
                      short cbp, short cpsm, short cld, short filter);
int sceGsSetDefTexEnv2(sceGsTexEnv2* tp, short flush, short tbp0, short tbw, short psm, short w, short h, short tfx,
                       short cbp, short cpsm, short cld, short filter);
// Alpha environments: (Cs - Cd) x As + Cd with PABE. Return 2.
int sceGsSetDefAlphaEnv(sceGsAlphaEnv* ap, short pabe);
int sceGsSetDefAlphaEnv2(sceGsAlphaEnv2* ap, short pabe);
