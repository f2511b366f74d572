// The effects' GS packet builder: register writes and primitives written
// straight into a scratchpad buffer, closed under GIF tags and sent as one
// DMA END element on the GIF channel.
//
// Layout: quadword 0 the DMA tag, then each GIF tag with its data, and last a
// quadword reserved for a further tag that is never closed and never sent.
#pragma once

#include "effects/framework/cvtypes.h"
#include "platform/ee/memory.h"

class CGifPacket {
 public:
  // One packet quadword.
  union CData {
    u_long128 q;
    u64 ul[2];
    u32 ui[4];
    s32 si[4];
    float f[4];
  };
  static_assert(sizeof(CData) == 16);

  EEPtr<CData> m_buf;      // start; the DMA tag's quadword
  EEPtr<CData> m_end;      // write position
  EEPtr<CData> m_giftag0;  // the tag the next Terminate closes
  EEPtr<CData> m_giftag1;  // the tag closed last

  // Starts a packet at addr; returns the first data position.
  CData* Init(void* addr);
  // One A+D write.
  void Add(unsigned int addr, u64 data) {
    if (Fits(m_end.raw())) {
      m_end->ul[0] = data;
      m_end->ul[1] = addr;
    }
    Advance(1);
  }
  // One data quadword of four words (packed RGBAQ, ST, XYZ2 and the like).
  void Put(u32 x, u32 y, u32 z, u32 w) {
    if (Fits(m_end.raw())) {
      m_end->ui[0] = x;
      m_end->ui[1] = y;
      m_end->ui[2] = z;
      m_end->ui[3] = w;
    }
    Advance(1);
  }
  // The write position, for callers that write their data quadwords
  // themselves and advance it with Advance.
  CData* Buffer() const { return m_end; }
  void Advance(int qwc) { m_end = EEPtr<CData>::from_raw(m_end.raw() + 16u * static_cast<u32>(qwc)); }
  // Closes what was written since the last Terminate under the reserved tag:
  // PACKED, nreg registers per loop (regs four bits each), with PRIM.
  void Terminate(u64 regs, int nreg, u64 prim);
  // Drops everything written: the packet is empty again.
  void Cancel() { Init(m_buf); }
  // Writes the DMA tag and starts the transfer; nothing is sent when no tag
  // was closed, or when the packet ran past the end of the scratchpad.
  void SendFromSPAD();

 protected:
  // Heads the packet with a DMA tag of kind id over its GIF data and
  // returns the packet's quadwords with the DMA tag and the reserved last
  // tag; 0 when there is nothing to send or it ran past the scratchpad end.
  u32 CloseHead(int id);

 private:
  // A quadword write stays inside the scratchpad; past its end it is
  // dropped and the packet is refused at the send.
  static bool Fits(u32 e) { return e >= ee::kScratchBase && e + sizeof(CData) <= ee::kScratchBase + ee::kScratchSize; }
};
static_assert(sizeof(CGifPacket) == 16);

// The default context-2 registers of the effect pass, {address, value}
// pairs, and the word that names them (their address with 3 in the low bits).
extern u64 defaultGsRegsSub[6];
extern u64 defaultGsRegs[2];
