// The y developer mode's graphics record and its packet builder: GS
// primitives built as A+D writes in a caller's buffer and sent on the GIF
// channel; GIM pictures uploaded through the same packet.
//
// One packet record is current at a time (yPkInit). A packet runs from
// yPkReset (which writes the default texture and blending block) to yPkSend;
// each primitive is opened by a ySet<Primitive> call, filled with the
// register writers and closed by yAddPrim. The caller's buffer must hold
// everything written in between.
#pragma once

#include <cstddef>

#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "system/hostfile.h"

struct yPACKET_DATA {
  EEPtr<sceDmaChan> dmaGif;       // the GIF channel
  EEPtr<u8> pTop;                 // the buffer's start (the first DMA tag)
  EEPtr<u8> p;                    // the next free byte
  EEPtr<u8> pGiftag;              // the GIF tag of the open primitive
  EEPtr<u8> pDmatag;              // the open DMA tag
  EEPtr<u8> pDmatagSV;            // the DMA tag before it
  s32 size;                       // A+D words and tags written
  s32 eopchk;                     // 1 while the last GIF tag may take the end of the packet
  u64 prim_def;                   // PRIM bits of every primitive
  u64 prim;                       // the open primitive's PRIM bits
  s32 bp;                         // the next free GS block of image uploads
  s32 tbp;                        // the last image's block
  s32 cbp;                        // the last colour table's block
  u64 tex0tmp;                    // TEX0 of the last uploaded image
  u64 ctxt;                       // drawing context, 0 or 1
  u64 tpcl;                       // the last TEX0 built by ySetTpCl
  u64 tex0[2], tex1[2], tex2[2];  // per context: the TEX0 template and register copies
};
static_assert(sizeof(yPACKET_DATA) == 136);
static_assert(offsetof(yPACKET_DATA, size) == 24 && offsetof(yPACKET_DATA, prim_def) == 32);
static_assert(offsetof(yPACKET_DATA, bp) == 48 && offsetof(yPACKET_DATA, cbp) == 56);
static_assert(offsetof(yPACKET_DATA, tex0tmp) == 64 && offsetof(yPACKET_DATA, tpcl) == 80);
static_assert(offsetof(yPACKET_DATA, tex0) == 88 && offsetof(yPACKET_DATA, tex2) == 120);

struct yGLOBAL {
  yPACKET_DATA PkData;
  u32 pad[2];
  sceGsDBuffDc db;
  EEPtr<sceDmaChan> dmaGif;
  s32 fr;
  s32 inter;
  float light_dir[4][3];
  u8 light_col[4][4];
};

extern yGLOBAL yG;
// The current packet record.
extern yPACKET_DATA* pk;

// A GIM picture's pixel header (16 bytes after its 16-byte identification)
// and the colour-table header after the pixels: block, buffer width and
// storage mode, then place and size.
struct yGIM_PHEAD {
  u16 TBP;  // 14 bits
  u8 TBW;   // 6 bits
  u8 PSM;   // 6 bits
  u32 pad;
  u16 PX, PY;  // 11 bits
  u16 PW, PH;  // 12 bits
};
// The layout of the pictures the texture table reads (system/hostfile.h).
static_assert(sizeof(yGIM_PHEAD) == sizeof(GIMCLUT) && offsetof(yGIM_PHEAD, PSM) == offsetof(GIMCLUT, cpsm) &&
              offsetof(yGIM_PHEAD, PX) == offsetof(GIMCLUT, x) && offsetof(yGIM_PHEAD, PW) == offsetof(GIMCLUT, w));
using yGIM_CHEAD = yGIM_PHEAD;  // CBP, CBW, CPSM, CX, CY, CW, CH

// Makes the record current, clears it and gives it the GIF channel.
void yPkInit(yPACKET_DATA* pk);
// The next free GS block for image uploads.
void yPkSetBp(int block);
// Starts a packet in buffer (16-byte aligned, in console memory).
void yPkReset(void* buffer);
// Quadwords after the open DMA tag.
int yPkGetSize();
// Closes the packet, sends it on the GIF channel and waits; nothing when
// nothing was written.
void yPkSend();
// Waits until the channel's transfer has ended.
void yDmaSync(sceDmaChan* d);

// PRIM bits common to every primitive: FST (reset: on), CTXT, FIX.
void ySetPrimDefault();
void ySetFST(int f);
void ySetCTXT(int c);
void ySetFIX(int f);
// Attributes of the open primitive.
void ySetFog();
void ySetAlpha();
void ySetAnti();

// Primitive openers.
void ySetPoint();
void ySetLineF2();
void ySetLineG2();
void ySetLineF2S();
void ySetLineG2S();
void ySetPolyF3();
void ySetPolyG3();
void ySetPolyF3S();
void ySetPolyG3S();
void ySetPolyF3F();
void ySetPolyG3F();
void ySetPolyFT3();
void ySetPolyGT3();
void ySetPolyFT3S();
void ySetPolyGT3S();
void ySetPolyFT3F();
void ySetPolyGT3F();
void ySetTile();
void ySetSprite();

// Register writers: one A+D write each.
void ySetRGB(int r, int g, int b);
void ySetRGBA(int r, int g, int b, int a);
void ySetRGBv(const u8* rgb);
void ySetRGBAv(const u8* rgba);
// x and y in 12.4 fixed point.
void ySetXYZ(int x, int y, int z);
void ySetXYZv(const int* xyz);
// Screen pixels from the frame's top left corner.
void ySetXYZs(int x, int y, int z);
// u and v in 10.4 fixed point.
void ySetUV(int u, int v);
// Texel centres.
void ySetUVs(int u, int v);
void ySetUVp(u64 uv);
// tex0, or the last uploaded image's TEX0 when 0.
void ySetTex0(u64 tex0);
// TEX0 of a 2^tw x 2^th texture at block tbp over the context's template.
void ySetTpCl(int tbp, int psm, int tw, int th, int cbp, int cpsm);
// Alpha blending of the open primitive: 0 (Cs - Cd) x As + Cd, 1 Cs x As +
// Cd, 2 Cd - Cs x As; other modes write nothing.
void ySetAlphaMode(int m);

// Closes the open primitive.
void yAddPrim();
// The default texture and blending block of the current context.
void ySetTEXnDefault();
// Starts a new DMA tag at the next free quadword.
void yAddDmaTag();
// Uploads a GIM picture of size bytes: at the blocks its headers name when
// own is set, else at the next free block. A picture whose headers do not
// fit its size, or whose formats are not 8- or 4-bit indices with a 32- or
// 16-bit colour table, uploads nothing: the result is then 0, else 1.
int yAddGim(const void* gim, int own, size_t size);
u64 yGetTex0Tmp();
// The smallest k with 2^k >= n (0 for n 0 or 1).
int yGet2n(int n);
