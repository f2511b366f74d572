/*
 * Frames effect data whose length is known only once it is written. Init leaves room for the DMA
 * tag and a first GIF tag, Terminate fills that tag in afterwards and reserves the next, and
 * SendFromSPAD heads the whole with the DMA tag.
 */
#include "effects/framework/cvgifpacket.h"

#include <cstdio>

#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/packet.h"

// Z buffer at page 0x8c, signed 16-bit, writes on; Z test GREATER with
// alpha-test failures writing colour only; bilinear filtering.
u64 defaultGsRegsSub[6] = {SCE_GS_ZBUF_2, 0x0a00008c, SCE_GS_TEST_2, 0x73000, SCE_GS_TEX1_2, 0x60};
u64 defaultGsRegs[2] = {ee_addr(defaultGsRegsSub) | 3u, 0};

CGifPacket::CData* CGifPacket::Init(void* addr) {
  const u32 a = ee_addr(addr);
  m_buf = EEPtr<CData>::from_raw(a);
  m_giftag0 = m_giftag1 = EEPtr<CData>::from_raw(a + 16);
  m_end = EEPtr<CData>::from_raw(a + 32);
  return m_end.get();
}

void CGifPacket::Terminate(u64 regs, int nreg, u64 prim) {
  const int n = (nreg & 15) ? (nreg & 15) : 16;  // the GIF reads NREG 0 as 16
  // Only the last tag may end the GIF packet, so the previous one loses its EOP bit; on the first
  // call both pointers name the tag rewritten below.
  if (Fits(m_giftag1.raw())) m_giftag1->ul[0] &= ~(u64{1} << 15);
  const int data = static_cast<int>((m_end.raw() - m_giftag0.raw()) / 16) - 1;
  if (Fits(m_giftag0.raw())) {
    gspk::gif_packed(m_giftag0->ul, data / n, true, prim, gspk::Regs{regs, n});
  }
  m_giftag1 = m_giftag0;
  m_giftag0 = m_end;
  Advance(1);
}

void CGifPacket::SendFromSPAD() {
  const u32 n = (m_end.raw() - m_buf.raw()) / 16;
  if (!Fits(m_end.raw() - 16)) {
    std::printf("corvy > packet of %u qwords passes the scratchpad end: not sent\n", n);
    return;
  }
  CData* tag = m_buf;
  tag->ul[0] = tag->ul[1] = 0;
  // Leaves out the DMA tag and the reserved tag: one Add and a Terminate make n 4, so 2 quadwords
  // go.
  tag->ui[0] = gspk::dma_word(gspk::DMA_END, static_cast<int>(n - 2));
  if (n < 3) return;
  FlushCache(0);
  DmaChGIF->chcr |= 0x40;
  sceDmaSend(DmaChGIF, m_buf.raw() | 0x80000000u);
}
