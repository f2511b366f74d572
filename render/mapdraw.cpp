/*
 * Selects visible map blocks and builds the path-1 packets that draw them on VU1. The list
 * functions store a count in block_list[0] and block numbers from index 1 on; link_blocks then
 * turns that list into DMA references to tags stored with the map. A draw first queues fog, then
 * matrices, program and attributes, and the blocks last, since the program needs all of these in
 * place when block data arrives. Packet writers append at p1_packet after asking rvP1Room for
 * their size, so a change to a packet must change its counts too. The rv functions build a
 * developer view that skips the clip test.
 */
#include "render/mapdraw.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "platform/vu/libvu.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1m_iv.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"

s32 tsmaxlcnt;
s32 tsmapoff;
alignas(16) u_long128 vu1mem_image[1024];

namespace {

using namespace gspk;

// The A+D tag of 919: NLOOP 1, NREG 1, A+D, not EOP.
constexpr u32 kAdTag[4] = {1, 0x10000000, 14, 0};
constexpr u64 kTex0Default = 0x2007C00A21312300ull;  // base 8960, 8-bit, 256 x 256, palette 15872, CLD 1
constexpr u64 kTex0DevView = 0xA007C00A21312300ull;  // the same with palette load mode 5

u_long128* unpack(u_long128* q, int n, int vu_addr) { return tsSetObjAttrUnpack(q, n, vu_addr); }

// The attribute block of the map programs, with the given default TEX0.
void init_atr(u64 tex0) {
  // Four groups of one UNPACK and four quadwords make 20, and eight single values with their
  // UNPACKs make 16. The DMA tag is extra, hence the + 1 in the room check.
  constexpr int kQwc = 36;
  if (!rvP1Room(kQwc + 1)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, kQwc);
  q = unpack(q, 4, VU1M_LCOL);
  q = put_f(q, 1, 1, 1, 0);
  q = put_f(q, 1, 1, 1, 0);
  q = put_f(q, 1, 1, 1, 0);
  q = put_f(q, 1, 1, 1, 1);
  q = unpack(q, 4, VU1M_NLIGHT);
  // 0.577 is about 1 / sqrt(3), which gives each direction a length of about 1.
  q = put_f(q, -0.577f, -0.577f, -0.577f, 0);
  q = put_f(q, 0.577f, 0.577f, 0.577f, 0);
  q = put_f(q, -0.577f, -0.577f, -0.577f, 0);
  q = put_f(q, 0, 0, 0, 1);
  // Every draw loads its own matrices.
  for (const int a : {VU1M_VSM, VU1M_WSM}) {
    q = unpack(q, 4, a);
    for (int i = 0; i < 4; ++i) q = put(q, 0, 0, 0, 0);
  }
  // These are the values fog_dist computes for near 500 and far 2000.
  q = put_f(unpack(q, 1, VU1M_FOGA), 0, 0, 0, -85.0f);
  q = put_f(unpack(q, 1, VU1M_FOGB), 0, 0, 0, 170000.0f);
  q = put_f(unpack(q, 1, VU1M_VCOL), 128.0f, 128.0f, 128.0f, 1.0f);
  q = put(unpack(q, 1, VU1M_ADTAG), kAdTag[0], kAdTag[1], kAdTag[2], kAdTag[3]);
  q = put(unpack(q, 1, VU1M_TEX0N), 0, 0, 0, 0);
  q = ad(unpack(q, 1, VU1M_TEX0R), SCE_GS_TEX0_1, tex0);
  q = put(unpack(q, 1, VU1M_SCROLL), 0, 0, 64, 128);
  q = put(unpack(q, 1, VU1M_OFFSET), 0, 0, 0, 0);
  p1_packet = q;
}

// The constants of 940 to 942 behind their UNPACKs.
u_long128* put_constants(u_long128* q, u64 tag_lo, u64 tag_hi) {
  // The quadword mixes floats with an integer, so the floats go in as raw bits through put.
  q = put(unpack(q, 1, VU1M_FIXEDNUM), fbits(0.5f), 0x8000, fbits(1.0f), fbits(1.0f));
  q = put_f(unpack(q, 1, VU1M_CLIPNUM), 2048.0f, 0, 0, 2047.0f);
  return put_u64(unpack(q, 1, VU1M_GIFTAG), tag_lo, tag_hi);
}

void fog_dist(int near, int far) {
  if (!rvP1Room(5)) return;
  float a = 0.0f, b = 0.0f;
  // Equal distances would divide by zero and leave both terms 0. Otherwise a + b / d is 255 at the
  // near distance and 0 at the far one: 500 and 2000 give a = -85 and b = 170000, so 340 - 85 =
  // 255 and 85 - 85 = 0.
  if (near != far) {
    const float fn = static_cast<float>(near), ff = static_cast<float>(far), d = fn - ff;
    a = fn * 255.0f / d;
    b = -(ff * 255.0f * fn) / d;
  }
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 4);
  q = put_f(unpack(q, 1, VU1M_FOGA), 0, 0, 0, a);
  p1_packet = put_f(unpack(q, 1, VU1M_FOGB), 0, 0, 0, b);
}

void fog_col(const s32* c) {
  if (!rvP1Room(4)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 3);
  q = put(q, 0, 0, 0, vif_direct(2));
  u64 tag[2];
  gspk::gif_ad(tag, 1, true);
  q = put_u64(q, tag[0], tag[1]);
  // Red is the lowest byte: 255, 128, 0 becomes 0x80FF. The step through u32 keeps a sign bit from
  // spreading into the upper half.
  const u64 v = static_cast<u64>(static_cast<u32>(c[0] + (c[1] << 8) + (c[2] << 16)));
  p1_packet = ad(q, SCE_GS_FOGCOL, v);
}

// The world-to-screen matrix to 912 (and the view-to-screen one to 908).
void matrices(bool with_vsm) {
  rvMakeUnpackVif1(&p1_packet, GameGbl.wsm, VU1M_WSM, 4);
  if (with_vsm) rvMakeUnpackVif1(&p1_packet, GameGbl.vsm, VU1M_VSM, 4);
}

// Quadwords left in the current half for a run that still needs its link.
int room_left() { return static_cast<int>(p1_packet_top + P1_PACKET_QWC - p1_packet) - 1; }

// The block record behind tag 0 of block k.
const u32* block_record(const u_long128* head, u32 k) {
  // The second word of a DMA tag is its address field, so the record is read from where the stored
  // tag points.
  u32 w[2];
  std::memcpy(w, reinterpret_cast<const u8*>(head) + static_cast<size_t>(VPM_BLOCK_HEAD_BYTES) * k, 8);
  return ee_ptr<const u32>(w[1]);
}

float distance_to(const float* p, const u32* record) {
  float c[3];
  // The block centre is the three floats that start at the record's third word.
  std::memcpy(c, record + 2, 12);
  const float dx = c[0] - p[0], dy = c[1] - p[1], dz = c[2] - p[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct SortPair {
  float d;
  u32 k;
};
static_assert(sizeof(SortPair) == 8);

// The sorted lists of both variants: distances(record, dist, &d) stores the
// block's sort distance in d and answers whether it counts as near.
template <class Dist>
int sorted_list(vpmINFO* info, VPCLIP* vpc, FMATRIX wv, float dist, Dist distances) {
  // The returned count is usable as a split point because sorting puts the near blocks at indices
  // 1 to near. This requires distances to store a value within dist for each near block and a
  // larger one for each far block.
  const u32 blocks = info->vpm_block_num;
  const int keep = static_cast<int>(blocks < VPM_BLOCK_LIST ? blocks : VPM_BLOCK_LIST);
  const u32 mem = getmem(keep * static_cast<int>(sizeof(SortPair)));
  // Without memory for the pairs the list stays in block order and the whole of it is reported as
  // near.
  if (mem == 0xffffffffu) {
    tsSetBlockList(info, vpc, wv);
    return static_cast<int>(info->block_list[0]);
  }
  auto* pairs = ee_ptr<SortPair>(mem);
  int visible = 0, kept = 0, near = 0;
  for (u32 k = 0; k < blocks; ++k) {
    const u32* rec = block_record(info->block_head_ptr, k);
    if (y_vpm_bclip(vpc, rec, wv) != 0) continue;
    ++visible;
    // Blocks past the capacity are still counted as visible but get no pair and do not add to
    // near. The cut follows block order, not distance.
    if (kept >= VPM_BLOCK_LIST) continue;
    float d;
    if (distances(rec, dist, &d)) ++near;
    pairs[kept++] = SortPair{d, k};
  }
  tsmaxlcnt = visible;
  info->block_list[0] = static_cast<u32>(kept);
  std::qsort(pairs, static_cast<size_t>(kept), sizeof(SortPair), ts_sort_len);
  for (int i = 0; i < kept; ++i) info->block_list[i + 1] = pairs[i].k;
  freemem(pairs);
  return near;
}

// Tag t (0 or 1) of the first n listed blocks.
void link_tags(const u_long128* head, const u32* list, u32 n, int t) {
  for (u32 i = 1; i <= n; ++i) {
    // A block's tags lie 16 bytes apart at the start of its head entry, so t picks one of them.
    rvAddRef(const_cast<u8*>(reinterpret_cast<const u8*>(head) + static_cast<size_t>(VPM_BLOCK_HEAD_BYTES) * list[i] +
                             16 * t));
  }
}

// Both tags of the listed blocks; a list that would overfill the packet half
// links only the blocks whose two tags fit.
template <class Info>
void link_blocks(const Info* info) {
  u32 n = info->block_list[0];
  if (n == 0 || !info->block_head_ptr) return;
  // Each reference takes one quadword and a block needs two. With 100 blocks listed and room for
  // 61, n drops to 30, and both passes use that n so no block is left with one tag.
  if (!rvP1Room(static_cast<int>(2 * n))) {
    const int left = room_left();
    n = left > 0 ? static_cast<u32>(left / 2) : 0;
  }
  // The first tags of the whole list go ahead of the second ones, so the list is walked twice.
  link_tags(info->block_head_ptr, info->block_list, n, 0);
  link_tags(info->block_head_ptr, info->block_list, n, 1);
}

}  // namespace

u_long128* tsSetObjAttrUnpack(u_long128* p, int n, int vu_addr) {
  return put(p, 0, 0, 0, vif_unpack(UNPACK_V4_32, n, vu_addr));
}

u_long128* tsSetObjAttrMscal(u_long128* p, int entry) { return put(p, 0, 0, 0, vif_mscal(entry)); }

u_long128* tsSetObjAttrDBlbuf(u_long128* p, int base, int offset) {
  // STCYCL 4/4 makes UNPACK write consecutive quadwords. BASE and OFFSET set up VIF1's double
  // buffer, which swaps halves as programs are started.
  return put(p, 0, vif_stcycl(4, 4), vif_base(base), vif_offset(offset));
}

void tsInitAtrMain() { init_atr(kTex0Default); }

void tsSetMapREG() {
  if (!rvP1Room(6)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 5);
  // FLUSH waits for the running program and its GS output, so primitives already under way keep
  // the old register settings.
  q = put(q, 0, 0, VIF_FLUSH, vif_direct(4));
  u64 tag[2];
  gspk::gif_ad(tag, 3, true);
  q = put_u64(q, tag[0], tag[1]);
  q = ad(q, SCE_GS_TEST_1, 0x5000D);       // alpha > 0 passes; depth GEQUAL
  q = ad(q, SCE_GS_ALPHA_1, 0x44);         // (Cs - Cd) As + Cd
  p1_packet = ad(q, SCE_GS_TEX1_1, 0x20);  // bilinear magnification
}

void tsInitAtrVu1mIv(u64 tag_lo, u64 tag_hi, int entry, TSSCRST* st) {
  // The twelve quadwords after the DMA tag are six from put_constants, two each for scroll and A+D
  // tag, one for the buffer setup and one for the start code. MSCAL comes last so the program
  // starts with its attributes loaded.
  if (!rvP1Room(13)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 12);
  q = put_constants(q, tag_lo, tag_hi);
  q = put(unpack(q, 1, VU1M_SCROLL), fbits(st->s), fbits(st->t), 64, 128);
  q = put(unpack(q, 1, VU1M_ADTAG), kAdTag[0], kAdTag[1], kAdTag[2], kAdTag[3]);
  q = tsSetObjAttrDBlbuf(q, VU1M_BUF0, VU1M_BUF_HALF);
  // A zero quadword is four VIF NOPs, which keeps the DMA count at 12 when nothing is to be
  // started.
  p1_packet = entry == -1 ? put(q, 0, 0, 0, 0) : tsSetObjAttrMscal(q, entry);
}

void tsSetBlockList(vpmINFO* info, VPCLIP* vpc, FMATRIX wv) {
  tsmaxlcnt = 0;
  u32 n = 0;
  for (u32 k = 0; k < info->vpm_block_num; ++k) {
    if (y_vpm_bclip(vpc, block_record(info->block_head_ptr, k), wv) != 0) continue;
    // Counting goes on past the capacity so that tsmaxlcnt holds the full number of visible
    // blocks, while block_list[0] is capped to what was stored.
    if (n < VPM_BLOCK_LIST) info->block_list[n + 1] = k;
    n += 1;
  }
  tsmaxlcnt = static_cast<s32>(n);
  info->block_list[0] = n < VPM_BLOCK_LIST ? n : VPM_BLOCK_LIST;
}

int tsSetBlockListSL(vpmINFO* info, VPCLIP* vpc, FMATRIX wv, float* p, float dist) {
  return sorted_list(info, vpc, wv, dist, [p](const u32* rec, float within, float* d) {
    *d = distance_to(p, rec);
    return *d <= within;
  });
}

int tsSetBlockListSL2(vpmINFO* info, VPCLIP* vpc, FMATRIX wv, float* p1, float* p2, float dist) {
  return sorted_list(info, vpc, wv, dist, [p1, p2](const u32* rec, float within, float* d) {
    // The stored distance has to be one that agrees with the near test. Within 2000, distances
    // 2500 and 800 store 800 and sort among the near blocks; 2500 and 3000 store 3000 and sort
    // behind them.
    const float d1 = distance_to(p1, rec), d2 = distance_to(p2, rec);
    *d = d1 <= within ? d1 : d2;
    return d1 <= within || d2 <= within;
  });
}

int ts_sort_len(const void* a, const void* b) {
  const auto* x = static_cast<const SortPair*>(a);
  const auto* y = static_cast<const SortPair*>(b);
  if (x->d < y->d) return -1;
  if (x->d > y->d) return 1;
  // qsort does not keep the order of equal elements, so the block number decides ties and the
  // order stays the same from run to run.
  return x->k < y->k ? -1 : 1;
}

void tsSetFogDist(int near, int far) { fog_dist(near, far); }

void tsSetFogCol(s32* c) { fog_col(c); }

void tsSetClipRoadParams() {
  // The fog comes from VpmInfo for other maps too, such as ts_mtexi in tsDrawMTex.
  tsSetFogDist(VpmInfo.fog_near, VpmInfo.fog_far);
  tsSetFogCol(VpmInfo.fog_col);
}

void ts_set_vpmblock(vpmINFO* info) { link_blocks(info); }

void ts_set_vpmblockM(mINFO* info) { link_blocks(info); }

void tsSetClipRoadPacket(vpmINFO* info, int mode) {
  matrices(true);
  rvAddRef(ts_vu1m_iv);
  tsInitAtrVu1mIv(TS_MAP_GIFTAG_LO, TS_MAP_GIFTAG_HI, VU1M_ENTRY_SETUP, &tsmapst);
  // tsmapoff holds back the blocks in mode 0 alone; matrices, program and attributes are queued
  // either way.
  if (!(mode == 0 && tsmapoff)) ts_set_vpmblock(info);
  FlushCache(0);
}

void tsDrawMap() {
  // The list has to be built first, because both the debug line and the packet read it.
  tsSetBlockList(&VpmInfo, &cvpm, GameGbl.wvm);
  UgPrint(4, 32, 1, scr_p[4], const_cast<char*>("block %d(%d) / %d"), static_cast<int>(VpmInfo.block_list[0]),
          tsmaxlcnt, static_cast<int>(VpmInfo.vpm_block_num));
  tsSetClipRoadParams();
  tsSetClipRoadPacket(&VpmInfo, 0);
}

void tsDrawMTex() {
  if (ts_mt_addr == TS_NONE) return;
  tsSetBlockList(&ts_mtexi, &cvpm, GameGbl.wvm);
  // FLUSH lets earlier drawing finish before the fog values are replaced.
  ts_dmavif(0, VIF_FLUSH);
  tsSetClipRoadParams();
  tsSetClipRoadPacket(&ts_mtexi, 1);
}

void rvVT_InitWave() {}
void rvVT_Exec() {}

void ts_dmavif(u32 c1, u32 c2) {
  if (!rvP1Room(2)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 1);
  p1_packet = put(q, 0, 0, c1, c2);
}

u_long128* rvSetObjAttrUnpack(u_long128* p, int n, int vu_addr) { return tsSetObjAttrUnpack(p, n, vu_addr); }
u_long128* rvSetObjAttrMscal(u_long128* p, int entry) { return tsSetObjAttrMscal(p, entry); }
u_long128* rvSetObjAttrDBlbuf(u_long128* p, int base, int offset) { return tsSetObjAttrDBlbuf(p, base, offset); }
void rvSetFogDist(int near, int far) { fog_dist(near, far); }
void rvSetFogCol(s32* c) { fog_col(c); }

void rvSetClipRoadParams() {
  rvSetFogDist(VpmInfo.fog_near, VpmInfo.fog_far);
  rvSetFogCol(VpmInfo.fog_col);
}

void rvInitAtrMain() { init_atr(kTex0DevView); }

void rvInitAtrVu1mIv() {
  // Scroll and A+D tag are not sent here, so the values already in VU1 memory stay in use.
  if (!rvP1Room(9)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 8);
  q = put_constants(q, TS_MAP_GIFTAG_LO, TS_MAP_GIFTAG_HI);
  q = tsSetObjAttrDBlbuf(q, VU1M_BUF0, VU1M_BUF_HALF);
  p1_packet = tsSetObjAttrMscal(q, VU1M_ENTRY_SETUP);
}

void rvSetClipRoadPacket() {
  matrices(false);
  rvAddRef(p_vu1m_iv);
  rvInitAtrVu1mIv();
  if (!VpmInfo.block_head_ptr) return;
  u32 n = VpmInfo.vpm_block_num < VPM_BLOCK_LIST ? VpmInfo.vpm_block_num : VPM_BLOCK_LIST;
  // Here a block takes one reference, so the room left is itself the number of blocks that fit.
  if (!rvP1Room(static_cast<int>(n))) n = static_cast<u32>(room_left() > 0 ? room_left() : 0);
  for (u32 k = 0; k < n; ++k) {
    // Just the first tag of each block is linked, in block order.
    rvAddRef(reinterpret_cast<u8*>(VpmInfo.block_head_ptr.get()) + static_cast<size_t>(VPM_BLOCK_HEAD_BYTES) * k);
  }
}

void rvDrawMap() {
  rvSetClipRoadParams();
  rvSetClipRoadPacket();
  rvP1Flush(p1_ot + EN_P1OT_MAP);
}

void SetVu1MemImage() {
  // Waits for the drawing paths to finish, so the copy is not taken while a program is still
  // writing VU1 memory.
  sceGsSyncPath(0, 0);
  std::memcpy(vu1mem_image, ee_ptr<void>(vu::kVu1Data), sizeof vu1mem_image);
}
