#include "render/vu1chr.h"

#include <cstdio>
#include <cstring>

#include "platform/graph/gstypes.h"
#include "platform/kernel/kernel.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/pkword.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1obj.h"
#include "render/vu/vxpart.h"
#include "system/gspacket.h"

namespace {

using namespace rvpk;

constexpr int kAtrQwc = 11;  // ATR_SFXVU1, 176 bytes
constexpr int kAtrDQwc = 8;  // ATR_SFXVU1D, 128 bytes

u32 unpack(int n, int addr) { return kUnpackV4_32 | static_cast<u32>(n) << 16 | static_cast<u32>(addr); }

// The program's constants, GS pairs and double buffer, ending in MSCAL 6.
void attributes(const TSVU1OBJ* o) {
  if (!rvP1Room(kAtrQwc)) return;
  u_long128* q = put(p1_packet, kCnt | (kAtrQwc - 1), 0, 0, 0);
  q = put(q, 0, 0, 0, TS_VIF_FLUSH);
  q = put(q, 0, 0, 0, unpack(2, VU1C_SCALE));
  q = put_f(q, o->scale, 1.0f / 255.0f, 0.0f, 0.0f);
  q = put_f(q, 255.0f, 255.0f, 255.0f, 2048.0f);
  q = put(q, 0, 0, 0, unpack(2, VU1C_PABE));
  q = put_u64(q, 0, SCE_GS_PABE);
  q = put_u64(q, 0x0000004000000040ull, SCE_GS_TEXA);
  q = put(q, 0, 0, 0, unpack(1, VU1C_ADTAG));
  u64 tag[2];
  gspk::gif_tag(tag, 3, false, false, 0, gspk::GIF_PACKED, 1, gspk::GIF_AD);
  q = put_u64(q, tag[0], tag[1]);
  p1_packet = put(q, kStcycl44, kBase | 0, kOffset | VU1M_BUF_HALF, ts_vif_mscal(VU1C_ENTRY));
}

// The GS state of the skinned parts (path 2).
void gs_state() {
  if (!rvP1Room(kAtrDQwc)) return;
  u_long128* q = put(p1_packet, kCnt | (kAtrDQwc - 1), 0, 0, 0);
  q = put(q, 0, 0, 0, ts_vif_direct(kAtrDQwc - 2));
  u64 tag[2];
  gspk::gif_tag(tag, 5, true, false, 0, gspk::GIF_PACKED, 1, gspk::GIF_AD);
  q = put_u64(q, tag[0], tag[1]);
  q = put_u64(q, 0x60, SCE_GS_TEX1_1);
  q = put_u64(q, 0, SCE_GS_CLAMP_1);
  q = put_u64(q, 0x50003, SCE_GS_TEST_1);
  q = put_u64(q, 0x7F00000064ull, SCE_GS_ALPHA_1);
  p1_packet = put_u64(q, 1, SCE_GS_FBA_1);
}

}  // namespace

void ts_decode_pmVU1(TSVU1OBJ* o, void* vx, void* gms) {
  o->skin_num = o->fix_num = 0;
  o->dma_skin = nullptr;
  o->dma_fix = nullptr;
  o->gms = gms ? ee_addr(gms) : 0;
  o->qwc = 0;
  const auto* h = static_cast<const TS_SFX_HEADER*>(vx);
  o->scale = h ? h->scale : 1.0f;
  if (!h || h->id != TS_SFX_ID) return;
  if (gms) {
    u32* g = static_cast<u32*>(gms);
    o->qwc = g[0] & 0xffff;
    g[0] = g[1] = 0;
  }
  const u32 base = ee_addr(vx);
  auto* parts = reinterpret_cast<u32*>(static_cast<u8*>(vx) + sizeof(TS_SFX_HEADER));
  for (int i = 0; i < h->parts_num; ++i) {
    u32* p = parts + 4 * i;
    const u16 type = static_cast<u16>(p[0] & 0xffff);
    const bool skinned = type == TS_PARTS_SKIN_A || type == TS_PARTS_SKIN_C;
    // The tag's offset: word 3 of a skinned record, word 2 of a fixed one.
    u32& off = skinned ? p[3] : p[2];
    off += base;
    auto* tag = ee_ptr<u32>(off);
    tag[1] += base;
    if (skinned) {
      if (o->skin_num++ == 0) o->dma_skin = reinterpret_cast<u_long128*>(tag);
    } else {
      if (o->fix_num++ == 0) o->dma_fix = reinterpret_cast<u_long128*>(tag);
    }
  }
}

void ts_draw_pmVU1(TSVU1OBJ* o, int joints, FMATRIX* ls, FMATRIX* lc, FMATRIX* col) {
  rvMakeUnpackVif1(&p1_packet, col, VU1C_LCOL, 4);
  if (ts_objtype != TS_NOW_SVX) {
    ts_objtype = TS_NOW_SVX;
    rvAddRef(ts_vu1c_mp);
  }
  if (o->gms != 0 && rvP1Room(1)) p1_packet = put(p1_packet, kRef | (o->qwc & 0xffff), o->gms, 0, 0);
  attributes(o);
  if (o->skin_num > 0 && o->dma_skin) ts_draw_skin(o, joints, ls, lc);
}

void ts_draw_skin(TSVU1OBJ* o, int joints, FMATRIX* ls, FMATRIX* lc) {
  // The joint matrices fill 0 to 511: more than 64 would run over the part.
  if (joints > VU1C_JOINTS) joints = VU1C_JOINTS;
  for (int j = 0; j < joints; ++j) {
    rvMakeUnpackVif1(&p1_packet, ls[j], 4 * j, 4);
    rvMakeUnpackVif1(&p1_packet, lc[j], VU1C_LIGHTS + 4 * j, 4);
  }
  gs_state();
  for (int i = 0; i < o->skin_num; ++i) rvAddRef(o->dma_skin.get() + i);
  FlushCache(0);
}
