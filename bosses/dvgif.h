// The boss group's immediate GS path: one GIF packet at a time built in the
// scratchpad and sent on the GIF channel at once, waiting for the transfer;
// the drawing-environment setters; and the small geometry routines the
// group's shapes share.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

// One packet quadword.
union dvQWdata {
  u_long128 ul128;
  u64 ul64[2];
  u32 ul32[4];
  IVECTOR vect;
} __attribute__((aligned(16)));
static_assert(sizeof(dvQWdata) == 16);

// The state of the packet under construction (on the drawer's stack; the
// packet itself lies at the scratchpad's start).
struct dvGifPacket {
  EEPtr<dvQWdata> buf;   // next quadword to write
  EEPtr<dvQWdata> top;   // the DMA tag
  EEPtr<dvQWdata> prim;  // the GIF tag, written last by the drawer
  u32 size;              // quadwords so far, both tags included
  u32 loop;              // NLOOP of the GIF tag
  u32 nreg;              // not used by the builder
  u64 reg;               // not used by the builder
};
static_assert(sizeof(dvGifPacket) == 32);
static_assert(offsetof(dvGifPacket, size) == 12 && offsetof(dvGifPacket, reg) == 24);

// Where every drawer builds its packet, and how many quadwords it may hold.
constexpr int DV_PACKET_ADDR = 0x70000000;
constexpr u32 DV_PACKET_QWC_MAX = 1024;

// The frame's depth buffer as the group's drawing uses it: base 140,
// PSMZ16S, with Z writes masked or on.
constexpr u64 DV_ZBUF_MASKED = 0x13a00008cull;
constexpr u64 DV_ZBUF_WRITE = 0x3a00008cull;
// Screen coordinates (12.4) of the 640 x 224 picture's top-left corner.
constexpr int DV_SCREEN_X0 = 0x6C00, DV_SCREEN_Y0 = 0x7900;
constexpr int DV_SCREEN_X1 = 0x9400, DV_SCREEN_Y1 = 0x8700;

dvGifPacket* dvGifPacketInit(dvGifPacket* pp, int addr);
void dvGifPacketAdd4(dvGifPacket* pp, int aa, int bb, int cc, int dd);
// The same, ending a vertex: loop + 1.
void dvGifPacketAdd4E(dvGifPacket* pp, int aa, int bb, int cc, int dd);
void dvGifPacketAdd2(dvGifPacket* pp, u64 aa, u64 bb);
void dvGifPacketAdd2E(dvGifPacket* pp, u64 aa, u64 bb);
// Writes the GIF tag (NLOOP nloop, EOP 1, PRE and PRIM when pre, FLG, NREG
// and the register list) and the DMA tag, and sends the packet, waiting for
// it. A packet of more quadwords than the scratchpad holds (the builder
// stopped writing at its end) is not sent: a console line names the drawer.
// false when nothing was sent.
bool dvGifPacketSend(dvGifPacket* pp, const char* drawer, u32 nloop, bool pre, u64 prim, int flg, int nreg, u64 regs);

// The setters. Those that read a texture-table row draw nothing (and answer
// false) for an index outside the table, such as a failed dvLoadTexture's.
bool dvTexEnvSet(int tex, int prim);
bool dvTexEnvSet2(int tex, int prim);
bool dvTexEnvSet3(int tex, int flg);
void dvTexEnvSet4(int tex, int flg);
void dvTexEnvSet5(u64 tex0, int px, int py, int ww, int hh);
bool dvTexEnvSet0(int tex, int flg, int alpha);
void dvTexEnvSetScr(int flg, int tbp0);

// True when tex names a row of the texture table.
bool dvTexIndexOk(int tex);
// The texture's size in texels from its TEX0; 1 by 1 (and false) for an
// index outside the table.
bool dvGetTWTH(int tex, int* tw, int* th);
// v0 = m0 v1, all four components.
void dvRotTrans(FVECTOR v0, FMATRIX m0, FVECTOR v1);
// The ADC word of a strip vertex: iv the vertex on screen, pos in the world,
// clip the world-to-view matrix, f_adc the four-word history the drawer
// starts at (0x8000, 0x8000, 0, 0).
int dvClipPos(IVECTOR iv, FVECTOR pos, FMATRIX clip, int* f_adc);
float dvCalcDist(FVECTOR now, FVECTOR tar);
// The cosine of the angle between pos2 - pos1 and tar2 - tar1.
float dvCheckNormal(FVECTOR pos1, FVECTOR pos2, FVECTOR tar1, FVECTOR tar2);
