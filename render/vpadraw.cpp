// Drawing of the map's animation set: each animation's pattern at each of
// its position records whose map block is listed this frame, on ts_vu1_vpa
// or ts_vu1_vpa_v (pieces and position data: render/vu/vpopiece.h).
#include <cstring>

#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vu/vpopiece.h"
#include "render/vu/vu1obj.h"
#include "system/gamework.h"

namespace {

using namespace gspk;

constexpr u32 kMask = ~3u;
constexpr u32 kUnpackV2_945 = vif_unpack(UNPACK_V2_32, 1, 0x3B1);
constexpr u32 kUnpackV3_943 = vif_unpack(UNPACK_V3_32, 1, 0x3AF);
constexpr u32 kUnpackV4_944 = vif_unpack(UNPACK_V4_32, 1, 0x3B0);
constexpr float kConst945 = 0.46666667f;

// A tag (w0, address, w2, w3), then the record's pattern.
void emit(ANMINFO* a, u32 w0, u32 addr, u32 w2, u32 w3) {
  if (!rvP1Room(1)) return;
  p1_packet = put(p1_packet, w0, addr, w2, w3);
  if (a->dmatag) rvAddRef(a->dmatag.get());
}

// The parts of every shown record: entry_words 2 for (block, count)
// entries, 1 for block numbers with one position record each.
void draw_parts(int entry_words) {
  const u32 base = ee_addr(infovpa.vpoi.data_top.get());
  int prev = -1;
  int drawn = 0;
  for (u32 i = 0; i < infovpa.n; ++i) {
    ANMINFO* a = tsi_anm.get() + i;
    if (a->flag & VPA_FG_HIDE) continue;
    prev = vpa_mpg(a, prev);
    if (!a->blk || !a->pos) continue;
    const u32* blk = a->blk.get();
    const u32* rec = reinterpret_cast<const u32*>(a->pos.get());
    bool first = true;
    for (u32 e = 0; e < a->npos; ++e) {
      const u32 b = blk[entry_words * e];
      const u32 c = entry_words == 2 ? blk[2 * e + 1] : 1;
      const bool repeated = entry_words == 2 && c == 1 && rec[3] != 0;
      const u32 used = repeated ? 1 : c;
      if (check_vpmblock(b)) {
        if (drawn == 0) vpa_dbmpg();
        drawn += 1;
        if (first) vpa_vcolscale(a);
        first = false;
        if (entry_words == 1) {
          emit(a, dma_word(DMA_REF, 1), ee_addr(rec), 0, 0);
        } else if (repeated) {
          const u32 r = rec[0] & 0xffff;
          for (u32 k = 0; k < r; ++k) emit(a, dma_word(DMA_REF, 1), base + (rec[1] & kMask) + 16 * k, 0, VIF_FLUSHE);
        } else {
          for (u32 k = 0; k < c; ++k) emit(a, rec[4 * k], base + (rec[4 * k + 1] & kMask), 0, 0);
        }
      }
      // A part that is not drawn still steps over its records, so the next
      // entry reads its own.
      rec += 4 * used;
    }
  }
}

}  // namespace

int check_vpmblock(u32 b) {
  const u32 n = VpmInfo.block_list[0] < VPM_BLOCK_LIST ? VpmInfo.block_list[0] : VPM_BLOCK_LIST;
  for (u32 i = 1; i <= n; ++i) {
    if (VpmInfo.block_list[i] == b) return 1;
  }
  return 0;
}

int vpa_mpg(ANMINFO* a, int prev) {
  if (a->draw != prev) rvAddRef(a->draw == 0 ? ts_vu1_vpa : ts_vu1_vpa_v);
  return a->draw;
}

void vpa_dbmpg() {
  rvMakeUnpackVif1(&p1_packet, GameGbl.wsm, VU1M_WSM, 4);
  if (!rvP1Room(2)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 1);
  p1_packet = tsSetObjAttrDBlbuf(q, VU1M_BUF0, VU1M_BUF_HALF);
}

void vpa_vcolscale(ANMINFO* a) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  if (a->flag & VPA_FG_CAMY) sceVu0RotMatrixY(m, m, -GameGbl.cam.ang[1]);
  rvMakeUnpackVif1(&p1_packet, m, VU1VPA_ROT, 4);
  if (!rvP1Room(4)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 3, 0, 0, kUnpackV3_943);
  q = put(q, fbits(a->vcolr), fbits(a->vcolg), fbits(a->vcolb), kUnpackV4_944);
  q = put(q, fbits(a->scalex), fbits(a->scaley), fbits(a->scalez), fbits(GameGbl.cam.scr_z));
  p1_packet = put(q, 0, 0, VIF_FLUSHE, vif_mscal(VU1VPA_ENTRY));
}

void ts_anmVPA_draw_M1() { draw_parts(2); }
void ts_anmVPA_draw_M() { draw_parts(1); }

void ts_anmVPA_draw() {
  if (infovpa.n == 0 || !tsi_anm) return;
  ts_dmavif(0, VIF_FLUSH);
  tsSetClipRoadParams();
  rvMakeUnpackVif1(&p1_packet, GameGbl.wsm, VU1M_WSM, 4);
  if (rvP1Room(2)) {
    u_long128* q = dma_tag(p1_packet, DMA_CNT, 1, 0, 0, kUnpackV2_945);
    p1_packet = put(q, fbits(kConst945), fbits(kConst945), 0, 0);
  }
  tsInitAtrVu1mIv(0, 0, -1, &tsmapst);
  if (infovpa.ver == 2) ts_anmVPA_draw_M1();
  FlushCache(0);
}
