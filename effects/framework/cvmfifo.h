// The memory-FIFO path of effect packets: finished scratchpad packets are
// copied by the from-scratchpad channel into a 32 KB ring in main memory,
// which the GIF channel drains in chain mode while the CPU builds the next
// packet.
//
// Over one pass: cvMfifoInit once, cvMfifoBegin, then per packet (built
// alternately in two scratchpad areas) cvMfifoSync(0) and
// CGifPacketMfifo::SendFromSPAD, and last cvMfifoEnd.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "platform/ee/eetypes.h"
#include "platform/graph/libgraph.h"

// 0: effect packets go straight to the GIF; otherwise through the ring.
extern int MfifoOn;

constexpr u32 MFIFO_SIZE = 0x8000;  // bytes; the ring's base is aligned to it
// The ring: a DMA chain of CNT packets closed by an END tag.
extern u_long128 mfifo_base[MFIFO_SIZE / 16];

// Ring base and size into the DMA controller; both ends of the ring at its
// base.
void cvMfifoInit();
// Waits for the GIF channel to stop, lets it drain the ring and starts it in
// chain mode at the ring's base.
void cvMfifoBegin();
// Copies qwc quadwords from scratchpad address sadr into the ring once it has
// room; returns without waiting for the copy. A packet of the ring's size or
// more could never fit: it is refused with a console line.
void cvMfifoSend(void* sadr, u_int qwc);
// The ring's free bytes as the send's room check counts them.
u32 cvMfifoRoom();
// mode != 0: the from-scratchpad channel's busy bit at once; 0: waits until
// the copy has finished and returns 0.
s32 cvMfifoSync(s32 mode);
// Sends an END tag written at scratchpad address tagw, waits until the GIF
// has stopped on it and switches the ring off.
void cvMfifoEnd(void* tagw);
// Swaps the display buffers with the ring paused, then restarts the drain at
// the ring's base.
void cvMfifoSwapDBuffDc(sceGsDBuffDc* db, int id);

// A packet of the packet builder sent through the ring instead of directly.
class CGifPacketMfifo : public CGifPacket {
 public:
  // Heads the packet with a CNT tag over its GIF data and pushes the tag and
  // the data (not the reserved last tag) into the ring.
  void SendFromSPAD();
};
static_assert(sizeof(CGifPacketMfifo) == 16);
