// The frame's packet layer: the DMA channel handles, the double-buffered
// path-1 packet area with its five-slot ordering table (OT), the sends that
// wait for their channel, GMS image uploads and the screen clip test.
//
// Path-1 drawing: write packets at p1_packet (CNT-tagged packets,
// rvMakeUnpackVif1 uploads, rvAddRef links of stored blocks), then link the
// run with rvP1Flush(p1_ot + slot). The whole OT goes to VIF1 as one chain.
#pragma once

#include "platform/dma/libdma.h"
#include "platform/ee/eetypes.h"
#include "platform/vu/libvu0.h"

// OT slots, in drawing order.
enum {
  EN_P1OT_MAP,         // the map pass
  EN_P1OT_OBJ,         // the object-model pass of the map data
  EN_P1OT_OBJ2,        // no writer: stays an empty link
  EN_P1OT_MIRROR_MAP,  // the mirror pass's map, the boss metaball surface
  EN_P1OT_MIRROR_OBJ,  // rvDebFlush runs
  P1OT_SIZE
};

constexpr int P1_PACKET_QWC = 4096;  // quadwords of one packet half (64 KB)

extern sceDmaChan* DmaChVIF0;
extern sceDmaChan* DmaChVIF1;
extern sceDmaChan* DmaChGIF;
extern sceDmaChan* DmaChfromSPR;
extern sceDmaChan* DmaChtoSPR;
extern sceDmaChan* DmaChfromIPU;  // declared here, set elsewhere
extern sceDmaChan* DmaChtoIPU;

extern u_long128 p1_packet_buff[2][P1_PACKET_QWC];
extern u_long128 p1_ot_buff[2][P1OT_SIZE];
extern s32 draw_id;               // the half being built: 0 or 1
extern u_long128* p1_packet_top;  // start of the current half
extern u_long128* p1_packet;      // write pointer (uncached alias)
extern u_long128* p1_packet_cnt;  // start of the run not yet linked (uncached alias)
extern u_long128* p1_ot;          // the current half's OT

void rvInitDma();
// n NEXT tags, each leading to the next quadword, and an END tag.
void rvClearOT(u_long128* ot, int n, int unused);
// Switches to the other half and clears its OT.
void rvPathReset();
// Links the run written since the last link in front of what the slot holds.
void rvP1Flush(u_long128* slot);
void rvDebFlush();
// Sends the current OT on VIF1.
void rvPathFlush();
void rvPathBlock();
// Writes at *pp a CNT packet that uploads q quadwords (1 to 255) of data to
// VU1 data address vu_addr (UNPACK V4-32); stores and returns the pointer
// behind it.
u_long128* rvMakeUnpackVif1(u_long128** pp, const void* data, int vu_addr, int q);
// Copies the quadword at q (any alignment) to p1_packet; returns q.
void* rvAddRef(void* q);
// True when the current half has room for qwc more quadwords and the link
// that closes their run. A frame that fills its half stops appending: the
// writers check here (the layer's own appenders do) and drop what does not
// fit, with one console line per frame.
int rvP1Room(int qwc);

void rvDmaSendVif0(const void* chain);
void rvDmaSendVif1(const void* chain);
void rvDmaSendGif(const void* chain);
void rvLoadGms(const void* gms);
// 1 when the world point projects outside the screen, else 0; sets v's w to 1.
int rvVu0ClipScreen(FVECTOR v);
void jDmaPauseOn();
void jDmaPauseOff();
// Developer dump of a chain on the console.
void rv_PrintOT(const void* tag);
