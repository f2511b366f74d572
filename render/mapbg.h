// Background layers: up to six VPM maps drawn around the camera at infinite
// distance, turned with the camera's rotation but never moved by its
// position, each turned further by its own animation; without layers, the
// view record's vertical gradient.
#pragma once

#include "platform/vu/libvu0.h"
#include "render/vpm.h"

// One layer.
struct BGWK {
  FMATRIX m;   // this frame's drawing rotation: camera rotation times m0
  FMATRIX m0;  // the layer's own rotation
  EEPtr<mINFO> info;
  s32 rx, ry;  // the layer's rotation about x and y, 65536 a turn
  s32 fg;      // 1 drawn
} __attribute__((aligned(16)));
static_assert(offsetof(BGWK, m0) == 64);
static_assert(offsetof(BGWK, info) == 128);
static_assert(sizeof(BGWK) == 144);
constexpr int TS_BGBUFF_BYTES = 864;
static_assert(TS_BG_LAYERS * sizeof(BGWK) == TS_BGBUFF_BYTES);

// The layers' GIF tag template: NLOOP 0, PRE, PRIM 0x5C (triangle strip,
// Gouraud, textured, blended), PACKED, NREG 3; ST, RGBAQ, XYZF2.
constexpr u64 TS_BG_GIFTAG_LO = 0x302E400000000000ull;
constexpr u64 TS_BG_GIFTAG_HI = 0x412ull;
// The gradient's GIF tag: NLOOP 4, EOP, PRE, PRIM 0x8C (Gouraud strip,
// AA1), PACKED, NREG 2; RGBAQ, XYZF2.
constexpr u64 TS_BACK_GIFTAG_LO = 0x2046400000008004ull;
constexpr u64 TS_BACK_GIFTAG_HI = 0x41ull;
constexpr int TS_BACK_BYTES = 176;

extern u32 tsbgbuff;     // the six records; TS_NONE when none
extern s32 tscntdrawbg;  // layers switched on this frame
extern u32 tsi_bg;       // tscntbg animation records (ANMINFO); TS_NONE when none

void ts_bginit();
void ts_anmVPA_initBG();
// Switches layer n on or off; returns the record's address, or TS_NONE when
// nothing was changed.
u32 ts_bg_onoff(int n, int on);
// A 16-bit angle in radians, -pi..pi.
float get_bg_rot(s32 angle);
void ts_bg_workclip();
void ts_anmVPA_workBG();
void ts_bg_workclipM();
void tsDrawBG();
// The layers' packets: each layer's matrix is vs times its m (the game
// camera), or with mirror set vs times the mirror camera's rotation times
// its m0.
void tsSetClipRoadPacketBG(FMATRIX vs, int mirror);
void tsDrawBack();
