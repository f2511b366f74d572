/*
 * Draws the hit model's blocks by way of the p1 packet, sends a background gradient on the GIF
 * channel and prints VIF code streams. DecodeVpo leaves the block count and the first block's
 * address in two globals, and rvDrawHitModel later chains a reference to each block from them, so
 * a model must be decoded before it can show. The gradient shares nothing with that path and waits
 * for its own transfer. In the dump, DebugVIFcode steps through the stream and relies on
 * DecodeUNPACK to return where the next code starts.
 */
#include "render/hitview.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpm.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1m_bg.h"
#include "system/gamework.h"

u32 vpo_block_num;
EEPtr<u_long128> vpo_block_head;

namespace {

using namespace gspk;

// The gradient's GIF packet and the chain that sends it.
alignas(16) u_long128 bg_packet[9];
alignas(16) u_long128 bg_chain[2];

}  // namespace

void MapVDrawBG() {
  if (tscntbg >= 1) return;
  u_long128* q = bg_packet;
  // One GIF tag and two quadwords for each of four corners make 1 + 4 * 2 = 9, the size of
  // bg_packet and the count in its DMA tag.
  const u64 tag[2] = {MAPV_BG_GIFTAG_LO, MAPV_BG_GIFTAG_HI};
  std::memcpy(q++, tag, 16);
  struct Corner {
    u32 x, y;
    const u8* c;
  };
  // Both upper corners take bgt and both lower ones bgu, so the colour changes only downwards. In
  // 12.4 units the corners span (37888 - 27648) / 16 = 640 by (34560 - 30976) / 16 = 224 pixels.
  const Corner v[4] = {
      {27648, 30976, mapvw.bgt}, {37888, 30976, mapvw.bgt}, {27648, 34560, mapvw.bgu}, {37888, 34560, mapvw.bgu}};
  for (const Corner& k : v) {
    q = packed_rgba(q, k.c[MAPV_RED], k.c[MAPV_GREEN], k.c[MAPV_BLUE], 0);
    q = packed_xyz2(q, k.x, k.y, 1);
  }
  dma_tag(dma_tag(bg_chain, DMA_REF, 9, ee_addr(bg_packet)), DMA_END, 0);
  // Writes the data cache back, since the DMA reads the packet from memory.
  FlushCache(0);
  sceDmaSend(DmaChGIF, bg_chain);
  // The packet is static and rebuilt by the next call, so the transfer has to end first.
  sceDmaSync(DmaChGIF, 0, 0);
}

void DecodeVpo(u32* model) {
  std::printf("zone num = %d\n", static_cast<int>(model[0]));
  std::printf("hitmap block num = %d\n", static_cast<int>(model[1]));
  // Relocation comes first: model[2] is used as an address below.
  DecodeVpmTag(model);
  vpo_block_num = model[1];
  vpo_block_head = ee_ptr<u_long128>(model[2]);
}

void rvInitAtrVu1oIv() {
  constexpr int kQwc = RV_ATR_VU1OIV_BYTES / 16;
  if (!rvP1Room(kQwc)) return;
  // The block is 112 / 16 = 7 quadwords with its DMA tag, which counts just the 6 after it.
  u_long128* q = dma_tag(p1_packet, DMA_CNT, kQwc - 1);
  q = tsSetObjAttrUnpack(q, 1, VU1M_FIXEDNUM);
  q = put(q, fbits(0.5f), 0x8000, fbits(1.0f), fbits(1.0f));
  q = tsSetObjAttrUnpack(q, 1, VU1M_CLIPNUM);
  q = put(q, fbits(2048.0f), 0, 0, fbits(2047.0f));
  q = tsSetObjAttrDBlbuf(q, VU1M_BUF0, VU1M_BUF_HALF);
  p1_packet = tsSetObjAttrMscal(q, VU1O_ENTRY);
}

void rvDrawHitModel() {
  rvMakeUnpackVif1(&p1_packet, GameGbl.wsm, VU1M_WSM, 4);
  rvAddRef(p_vu1o_iv);
  rvInitAtrVu1oIv();
  u32 n = vpo_block_num < VPM_BLOCK_LIST ? vpo_block_num : VPM_BLOCK_LIST;
  // Without a model the setup above is still sent, but no blocks follow it.
  if (!vpo_block_head) n = 0;
  for (u32 k = 0; k < n; ++k) {
    // When the packet is full the remaining blocks are dropped; those already chained are still
    // sent.
    if (!rvP1Room(1)) break;
    rvAddRef(reinterpret_cast<u8*>(vpo_block_head.get()) + static_cast<size_t>(VPM_BLOCK_HEAD_BYTES) * k);
  }
  FlushCache(0);
  rvP1Flush(p1_ot + EN_P1OT_MAP);
}

namespace {

const char* vif_name(u32 cmd) {
  switch (cmd) {
    case 0x00:
      return "NOP\n";
    case 0x01:
      return "STCYCL\n";
    case 0x02:
      return "OFFSET\n";
    case 0x03:
      return "BASE\n";
    case 0x04:
      return "ITOP\n";
    case 0x05:
      return "STMOD\n";
    case 0x06:
      return "MSKPATH3\n";
    case 0x07:
      return "MASK\n";
    case 0x10:
      return "FLUSHE\n";
    case 0x11:
      return "FLUSH\n";
    case 0x13:
      return "FLUSHA\n";
    case 0x15:
      return "MSCALF\n";
    case 0x17:
      return "MSCNT\n";
    case 0x20:
      return "STMASK\n";
    case 0x30:
      return "STROW\n";
    case 0x31:
      return "STCOL\n";
    default:
      return nullptr;
  }
}

}  // namespace

void DebugVIFcode(const u_long128* tag) {
  u32 w[2];
  std::memcpy(w, tag, 8);
  u32* start = ee_ptr<u32>(w[1]);
  u32* p = start;
  for (int i = 0; i < 16; ++i) {
    const u32 code = *p;
    // The mask drops the top bit, the VIF interrupt flag, so a code with it set is recognised too.
    const u32 cmd = (code >> 24) & 0x7f;
    if (const char* name = vif_name(cmd)) {
      std::printf("%s", name);
      p += 1;
    } else if (cmd == 0x14) {
      // The second number is the code's byte offset from the start of the stream.
      std::printf("MSCAL = %x %x\n", code & 0xffff, static_cast<unsigned>((p - start) * 4));
      p += 1;
    } else if (cmd == 0x4a) {
      std::printf("MPG\n");
      const u32 num = (code >> 16) & 0xff;
      // num counts 8-byte VU instructions, and 0 stands for 256. A num of 3 moves on 1 + 2 * 3 = 7
      // words.
      p += 1 + 2 * (num ? num : 256);
    } else if (cmd == 0x50 || cmd == 0x51) {
      const u32 size = code & 0xffff;
      std::printf("DIRECT size = %d\n", static_cast<int>(size));
      // The size is in quadwords, with 0 for 65536: size 2 moves on 9 words.
      p += 1 + 4 * (size ? size : 65536);
    } else if ((cmd & 0x60) == 0x60) {
      p = DecodeUNPACK(p);
    } else {
      std::printf("unknown code : %x\n", code);
      p += 1;
    }
  }
}

u32* DecodeUNPACK(u32* code) {
  const u32 c = *code;
  // Four bits leave out the UNPACK mask flag, so masked and unmasked forms print alike.
  const u32 fmt = (c >> 24) & 0x0f;  // vn and vl
  const u32 num = (c >> 16) & 0xff;
  const u32 addr = c & 0x3ff;
  const u8* d = reinterpret_cast<const u8*>(code + 1);
  size_t bytes = 0;
  switch (fmt) {
    case 0x9: {  // V3-16
      std::printf("V3-16 [%x] %d\n", addr, static_cast<int>(num));
      for (u32 i = 0; i < num; ++i) {
        s16 v[3];
        std::memcpy(v, d + 6 * i, 6);
        std::printf("%d %d %d\n", v[0], v[1], v[2]);
      }
      bytes = 6 * num;
      break;
    }
    case 0xa: {  // V3-8
      std::printf("V3-8 [%x] %d\n", addr, static_cast<int>(num));
      for (u32 i = 0; i < num; ++i) std::printf("%x %x %x\n", d[3 * i], d[3 * i + 1], d[3 * i + 2]);
      bytes = 3 * num;
      break;
    }
    case 0xc: {  // V4-32
      std::printf("V4_32 [%x]\n", addr);
      for (u32 i = 0; i < num; ++i) {
        u32 v[4];
        std::memcpy(v, d + 16 * i, 16);
        std::printf("%x %x %x %x\n", v[0], v[1], v[2], v[3]);
      }
      bytes = 16 * num;
      break;
    }
    case 0x8: {  // V3-32
      std::printf("V3-32 [%x]\n", addr);
      for (u32 i = 0; i < num; ++i) {
        float v[3];
        std::memcpy(v, d + 12 * i, 12);
        std::printf("%f %f %f\n", v[0], v[1], v[2]);
      }
      bytes = 12 * num;
      break;
    }
    default:
      std::printf("vif unknown : %x\n", c);
      break;
  }
  // Data is padded to whole words: three V3-16 vectors are 18 bytes, which take (18 + 3) / 4 = 5
  // words after the code.
  return code + 1 + (bytes + 3) / 4;
}
