// Small builders for the GIF packets the system sends from the scratchpad:
// DMA tags, GIF tags and A+D register writes, one quadword (two u64) each.
#pragma once

#include <bit>

#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "platform/kernel/kernel.h"

namespace gspk {

enum : int { DMA_CNT = 1, DMA_END = 7 };
enum : int { GIF_PACKED = 0, GIF_REGLIST = 1, GIF_IMAGE = 2 };
enum : u64 { GIF_AD = 0xe };

// A source-chain DMA tag.
inline u64* dma_tag(u64* q, int id, int qwc, u32 addr = 0) {
  q[0] = static_cast<u64>(qwc & 0xffff) | static_cast<u64>(id & 7) << 28 | static_cast<u64>(addr) << 32;
  q[1] = 0;
  return q + 2;
}

inline u64* gif_tag(u64* q, int nloop, bool eop, bool pre, u64 prim, int flg, int nreg, u64 regs) {
  sceGifTag t{};
  t.NLOOP = static_cast<u64>(nloop);
  t.EOP = eop;
  t.PRE = pre;
  t.PRIM = prim;
  t.FLG = static_cast<u64>(flg);
  t.NREG = static_cast<u64>(nreg & 15);
  std::memcpy(q, &t, 16);
  q[1] = regs;
  return q + 2;
}

// One A+D write: value to the register numbered reg.
inline u64* ad(u64* q, u64 reg, u64 value) {
  q[0] = value;
  q[1] = reg;
  return q + 2;
}

// One quadword of four packed-mode words.
inline u64* packed(u64* q, u32 w0, u32 w1, u32 w2, u32 w3) {
  const u32 w[4] = {w0, w1, w2, w3};
  std::memcpy(q, w, 16);
  return q + 2;
}

// A register record of gstypes.h as its 64-bit value.
template <class R>
inline u64 reg(const R& r) {
  static_assert(sizeof(R) == 8);
  return std::bit_cast<u64>(r);
}

// The scratchpad, where the packets are built, and its address as a DMA
// transfer names it (bit 31 set).
inline u64* scratchpad() { return ee_ptr<u64>(ee::kScratchBase); }
inline void* scratchpad_dma(const void* p) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(ee_addr(p) | 0x80000000u));
}

// Sends the packet at the scratchpad start on the GIF channel, with tag
// transfer set, and waits for it.
inline void send_scratchpad() {
  FlushCache(0);
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  gif->chcr |= 0x40;
  sceDmaSend(gif, scratchpad_dma(scratchpad()));
  sceDmaSync(gif, 0, 0);
}

}  // namespace gspk
