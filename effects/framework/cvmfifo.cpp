#include "effects/framework/cvmfifo.h"

#include <cstdio>

#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "system/debugtext.h"

int MfifoOn;
alignas(MFIFO_SIZE) u_long128 mfifo_base[MFIFO_SIZE / 16];

namespace {

constexpr u32 kChcrStr = 0x100;
constexpr u32 kChainFromMemory = 0x104;  // chain mode, from memory, started
constexpr u32 kMfdGif = 0xC;             // D_CTRL.MFD: the GIF channel drains the ring
constexpr u32 kRingMask = MFIFO_SIZE - 16;
constexpr int kEffectScreen = 5;

u32 ring_base() { return ee_addr(mfifo_base); }

void wait_gif_idle() {
  while (*D2_CHCR & kChcrStr) {
  }
}

// Both ends of the ring at its base, and the drain started on it.
void restart_drain() {
  *D8_MADR = ring_base();
  *D2_TADR = ring_base();
  *D2_QWC = 0;
  *D2_CHCR = kChainFromMemory;
}

}  // namespace

void cvMfifoInit() {
  *D_RBOR = ring_base();
  *D_RBSR = kRingMask;
  *D8_MADR = ring_base();
  *D2_TADR = ring_base();
  if (fontDispID == kEffectScreen) {
    const u32 rbor = *D_RBOR, rbsr = *D_RBSR;
    std::printf("RBOR, RBSR = 0x%08X, 0x%08X\n", rbor, rbsr);
  }
}

void cvMfifoBegin() {
  wait_gif_idle();
  *D_CTRL |= kMfdGif;
  restart_drain();
}

u32 cvMfifoRoom() {
  const u32 drain = *D2_TADR, fill = *D8_MADR;
  return drain == fill ? MFIFO_SIZE : (drain - fill) & kRingMask;
}

void cvMfifoSend(void* sadr, u_int qwc) {
  if (qwc >= MFIFO_SIZE / 16) {
    std::printf("cvMfifoSend: a packet of %u qwords never fits the ring: not sent\n", qwc);
    return;
  }
  *D8_SADR = ee_addr(sadr) & 0x3FF0;
  *D8_QWC = qwc;
  int debug_cnt = 0;
  // The drain makes room as it runs (each poll of its CHCR is a wait on it);
  // a drain that has stopped never will.
  while (qwc * 16 >= cvMfifoRoom()) {
    if (!(*D2_CHCR & kChcrStr)) {
      std::printf("cvMfifoSend: the ring is full and its drain has stopped: not sent\n");
      return;
    }
    ++debug_cnt;
  }
  if (debug_cnt > 0 && fontDispID == kEffectScreen) std::printf("debug_cnt:%d\n", debug_cnt);
  *D8_CHCR |= kChcrStr;
}

s32 cvMfifoSync(s32 mode) {
  if (mode != 0) return static_cast<s32>(*D8_CHCR & kChcrStr);
  while (*D8_CHCR & kChcrStr) {
  }
  return 0;
}

void cvMfifoEnd(void* tagw) {
  auto* tag = static_cast<u32*>(tagw);
  tag[0] = gspk::dma_word(gspk::DMA_END, 0);
  tag[1] = tag[2] = tag[3] = 0;
  cvMfifoSend(tagw, 1);
  wait_gif_idle();
  *D_CTRL &= ~kMfdGif;
}

void cvMfifoSwapDBuffDc(sceGsDBuffDc* db, int id) {
  sceGsSyncPath(0, 0);
  *D_CTRL &= ~kMfdGif;
  sceGsSwapDBuffDc(db, id);
  wait_gif_idle();
  *D_CTRL |= kMfdGif;
  restart_drain();
}

void CGifPacketMfifo::SendFromSPAD() {
  const u32 n = CloseHead(gspk::DMA_CNT);
  if (n == 0) return;
  FlushCache(0);
  cvMfifoSend(m_buf, n - 1);
}
