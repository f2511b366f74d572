// Map drawing on VU1: the attribute memory of the map programs, the lists of
// blocks in the view volume, fog, and the path-1 packets that link each
// listed block's two stored DMA tags behind the program and its attributes.
// The VU1 data layout and the block data: render/vu/vpmblock.h.
#pragma once

#include "platform/vu/libvu0.h"
#include "render/map.h"
#include "render/vpclip.h"
#include "render/vpm.h"
#include "render/vu/vpmblock.h"

extern s32 tsmaxlcnt;  // visible blocks found by the last list, before the 2048 cap
extern s32 tsmapoff;   // set: the main map's blocks are not linked

// One quadword (NOP, NOP, NOP, code) at p; each returns p + 1.
u_long128* tsSetObjAttrUnpack(u_long128* p, int n, int vu_addr);
u_long128* tsSetObjAttrMscal(u_long128* p, int entry);
// NOP, STCYCL 4/4, BASE base, OFFSET offset.
u_long128* tsSetObjAttrDBlbuf(u_long128* p, int base, int offset);

// The area's attribute block (592 bytes), once per area start.
void tsInitAtrMain();
// The map's GS registers: TEST, ALPHA, TEX1 (96 bytes).
void tsSetMapREG();
// The per-draw attributes (208 bytes), ending in MSCAL entry (-1: a zero
// quadword instead).
void tsInitAtrVu1mIv(u64 tag_lo, u64 tag_hi, int entry, TSSCRST* st);

void tsSetBlockList(vpmINFO* info, VPCLIP* vpc, FMATRIX wv);
// The visible blocks sorted by their distance to p; returns how many lie
// within dist.
int tsSetBlockListSL(vpmINFO* info, VPCLIP* vpc, FMATRIX wv, float* p, float dist);
int tsSetBlockListSL2(vpmINFO* info, VPCLIP* vpc, FMATRIX wv, float* p1, float* p2, float dist);
// qsort order of (distance, block) pairs: nearer first, then lower block.
int ts_sort_len(const void* a, const void* b);

void tsSetFogDist(int near, int far);
void tsSetFogCol(s32* c);
void tsSetClipRoadParams();
void ts_set_vpmblock(vpmINFO* info);
void ts_set_vpmblockM(mINFO* info);
void tsSetClipRoadPacket(vpmINFO* info, int mode);
void tsDrawMap();
void tsDrawMTex();
// The movie-texture map work of the developer viewers: nothing to set up
// or run.
void rvVT_InitWave();
void rvVT_Exec();
// A CNT of one quadword (NOP, NOP, c1, c2).
void ts_dmavif(u32 c1, u32 c2);

// The developer map view: the same machinery with its own program.
extern u_long128 vu1mem_image[1024];
u_long128* rvSetObjAttrUnpack(u_long128* p, int n, int vu_addr);
u_long128* rvSetObjAttrMscal(u_long128* p, int entry);
u_long128* rvSetObjAttrDBlbuf(u_long128* p, int base, int offset);
void rvSetFogDist(int near, int far);
void rvSetFogCol(s32* c);
void rvSetClipRoadParams();
void rvInitAtrMain();
void rvInitAtrVu1mIv();
void rvSetClipRoadPacket();
void rvDrawMap();
// Copies VU1 data memory into vu1mem_image.
void SetVu1MemImage();
