/*
 * Builds each frame's path-1 DMA chain in one of two buffer halves and sends chains to VIF0, VIF1
 * and the GIF. After rvInitDma, a frame runs rvPathReset, then appends packets at p1_packet and
 * links each run into an ordering-table slot with rvP1Flush, and rvPathFlush sends the table. When
 * a half is full, the appenders drop data rather than overrun it. Helpers for image upload, clip
 * testing, DMA pausing and chain dumps complete it.
 */
#include "render/packet.h"

#include <cstdio>
#include <cstring>

#include "platform/dma/chain.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "platform/vif/libdev.h"
#include "render/gspacket.h"
#include "system/gamework.h"

sceDmaChan* DmaChVIF0;
sceDmaChan* DmaChVIF1;
sceDmaChan* DmaChGIF;
sceDmaChan* DmaChfromSPR;
sceDmaChan* DmaChtoSPR;
sceDmaChan* DmaChfromIPU;
sceDmaChan* DmaChtoIPU;

u_long128 p1_packet_buff[2][P1_PACKET_QWC];
u_long128 p1_ot_buff[2][P1OT_SIZE];
s32 draw_id = 0;
u_long128* p1_packet_top = p1_packet_buff[0];
u_long128* p1_packet = p1_packet_buff[0];
u_long128* p1_packet_cnt = p1_packet_buff[0];
u_long128* p1_ot = p1_ot_buff[0];

namespace {

using namespace gspk;

bool p1_full_said = false;  // the half-full line is printed once per frame

u_long128* half_end() { return p1_packet_top + P1_PACKET_QWC; }

bool in_current_half(const u_long128* p) { return p >= p1_packet_top && p <= half_end(); }

void say_full() {
  if (p1_full_said) return;
  p1_full_said = true;
  std::printf("path1 packet area full: packets dropped\n");
}

}  // namespace

void rvInitDma() {
  sceDmaReset(1);
  sceDevGifPutImtMode(0);
  DmaChVIF0 = sceDmaGetChan(SCE_DMA_VIF0);
  // Tag transfer also passes the upper half of each DMA tag to the VIF, so those words must be
  // valid VIFcodes.
  DmaChVIF0->chcr = 0x44;  // source chain, tag transfer
  DmaChVIF1 = sceDmaGetChan(SCE_DMA_VIF1);
  DmaChVIF1->chcr = 0x44;
  DmaChGIF = sceDmaGetChan(SCE_DMA_GIF);
  DmaChGIF->chcr = 0x04;  // source chain
  DmaChfromSPR = sceDmaGetChan(SCE_DMA_fromSPR);
  DmaChfromSPR->chcr = 0;  // normal
  DmaChtoSPR = sceDmaGetChan(SCE_DMA_toSPR);
  DmaChtoSPR->chcr = 0;
}

// Writes n + 1 entries. With n = 4 the fifth slot holds the END tag, and it can still take runs
// because rvP1Flush moves the tag behind them.
void rvClearOT(u_long128* ot, int n, int) {
  u_long128* o = ee_uncached(ot);
  for (int i = 0; i < n; ++i) dma_tag(&o[i], DMA_NEXT, 0, ee_addr(&ot[i + 1]));
  dma_tag(&o[n], DMA_END, 0);
}

// Does not wait for DMA, so the chain last sent from the half being switched to must have
// finished.
void rvPathReset() {
  draw_id = draw_id == 0 ? 1 : 0;
  p1_ot = p1_ot_buff[draw_id];
  p1_packet_top = p1_packet_buff[draw_id];
  p1_packet = ee_uncached(p1_packet_top);
  p1_packet_cnt = p1_packet;
  p1_full_said = false;
  rvClearOT(p1_ot, P1OT_SIZE - 1, 0);
}

// One extra quadword is kept for the closing link, so an empty half offers 4095.
int rvP1Room(int qwc) {
  if (qwc >= 0 && p1_packet + qwc + 1 <= half_end()) return 1;
  say_full();
  return 0;
}

// The run must consist of tagged packets, because the DMAC reads a tag at its start and another
// right behind it. Runs are put in front: linking A and then B to one slot draws B first.
void rvP1Flush(u_long128* slot) {
  if (p1_packet + 1 > half_end()) {
    // No room for the link: the run is dropped, the slot keeps its chain.
    say_full();
    p1_packet = p1_packet_cnt;
    return;
  }
  // The slot's old tag has to be saved as the run's closing link before the slot is overwritten.
  u64 s;
  std::memcpy(&s, slot, 8);
  put_u64(p1_packet, s, 0);
  const u64 head = dma_tag_u64(DMA_NEXT, 0, ee_addr(p1_packet_cnt) & ~0x20000000u);
  std::memcpy(slot, &head, 8);
  p1_packet += 1;
  p1_packet_cnt = p1_packet;
}

void rvDebFlush() { rvP1Flush(p1_ot + EN_P1OT_MIRROR_OBJ); }

void rvPathFlush() {
  // rvP1Flush writes the slots through cached addresses, so they must reach memory before the DMAC
  // reads them.
  FlushCache(0);
  rvDmaSendVif1(p1_ot);
}

void rvPathBlock() { DisableDmac(1); }

u_long128* rvMakeUnpackVif1(u_long128** pp, const void* data, int vu_addr, int q) {
  u_long128* p = *pp;
  if (q < 1 || q > 255) {
    // NUM is 8 bits: a larger upload would corrupt the VIFcode.
    std::printf("rvMakeUnpackVif1: %d quadwords: 1 to 255 only\n", q);
    return p;
  }
  // Only pointers into the current half are checked; for another buffer, the caller must ensure
  // the room.
  if (in_current_half(p) && p + q + 2 + 1 > half_end()) {
    say_full();
    return p;
  }
  // The tag counts the VIFcode quadword plus the data: q = 4 gives 5, and *pp moves on by 6.
  dma_tag(&p[0], DMA_CNT, q + 1);
  // The code sits in the last word so the data starts on a quadword boundary; the zero words
  // before it are VIF NOPs.
  put(&p[1], 0, 0, 0, vif_unpack(UNPACK_V4_32, q, vu_addr));
  std::memcpy(&p[2], data, static_cast<size_t>(q) * 16);
  *pp = p + 2 + q;
  return *pp;
}

// Returns q even when the quadword is dropped, so the result does not show success.
void* rvAddRef(void* q) {
  if (!rvP1Room(1)) return q;
  std::memcpy(p1_packet, q, 16);
  p1_packet += 1;
  return q;
}

void rvDmaSendVif0(const void* chain) {
  sceDmaSync(DmaChVIF0, 0, 0);
  sceDmaSend(DmaChVIF0, chain);
}

void rvDmaSendVif1(const void* chain) {
  sceDmaSync(DmaChVIF1, 0, 0);
  sceDmaSend(DmaChVIF1, chain);
}

void rvDmaSendGif(const void* chain) {
  sceDmaSync(DmaChGIF, 0, 0);
  sceDmaSend(DmaChGIF, chain);
}

void rvLoadGms(const void* gms) {
  FlushCache(0);
  rvDmaSendGif(gms);
  // Waits for the upload to finish, so the image memory may be reused on return.
  sceGsSyncPath(0, 0);
}

int rvVu0ClipScreen(FVECTOR v) {
  v[3] = 1.0f;
  IVECTOR s;
  sceVu0RotTransPers(s, GameGbl.wsm, v, 1);
  const int x = (s[0] - 0x6c00) >> 4;
  const int y = (s[1] - 0x7900) >> 4;
  // The unsigned compare also rejects negative x, and both limits are inclusive.
  if (static_cast<u32>(x) > 640 || y < 0 || y > 240) return 1;
  const u32 z = static_cast<u32>(s[2]);
  return z == 0 || z >= 0xffffff ? 1 : 0;
}

void jDmaPauseOn() {
  if (*D_ENABLER & 0x10000) return;
  do {
    *D_ENABLEW = 0x10000;
  } while (!(*D_ENABLER & 0x10000));
}

// Pauses do not nest: one call here ends them all.
void jDmaPauseOff() {
  if (!(*D_ENABLER & 0x10000)) return;
  do {
    *D_ENABLEW = 0;
  } while (*D_ENABLER & 0x10000);
}

void rv_PrintOT(const void* tag) {
  // Two return addresses, the depth the DMAC itself supports.
  u32 stack[2];
  int sp = 0;
  u32 addr = ee_addr(tag);
  // A chain that loops is cut short rather than printed forever.
  for (int n = 0; n < 0x10000; ++n) {
    const u8* p = dma::host_bytes(addr, 16);
    if (!p) break;
    u32 w[4];
    std::memcpy(w, p, 16);
    const u32 id = (w[0] >> 28) & 7;
    const u32 qwc = w[0] & 0xffff;
    std::printf("addr %08x tag %08x %08x %08x %08x %s qwc %d\n", addr, w[0], w[1], w[2], w[3],
                dma::tag_name(static_cast<dma::TagId>(id)), static_cast<int>(qwc));
    bool stop = false;
    switch (id) {
      case 1:  // CNT
        // Data follows the tag, so a count of 5 at 0x1000 leads to 0x1060.
        addr += 16 + qwc * 16;
        break;
      case 2:  // NEXT
        addr = w[1];
        break;
      case 5:  // CALL
        if (sp == 2) {
          std::printf("error call stack over flow\n");
          stop = true;
        } else {
          stack[sp++] = addr + 16;
          addr = w[1];
        }
        break;
      case 3:  // REF
      case 4:  // REFS
        // The data lies elsewhere, so the next tag follows directly.
        addr += 16;
        break;
      case 6:  // RET
        if (sp == 0) {
          stop = true;
        } else {
          addr = stack[--sp];
        }
        break;
      default:  // END, REFE
        stop = true;
        break;
    }
    if (stop) break;
  }
  std::printf("\n");
}
