#include "render/vu1chr.h"

#include <cstdio>
#include <cstring>

#include "platform/graph/gstypes.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1obj.h"
#include "render/vu/vxpart.h"

namespace {

using namespace gspk;

constexpr int kAtrQwc = 11;  // ATR_SFXVU1, 176 bytes
constexpr int kAtrDQwc = 8;  // ATR_SFXVU1D, 128 bytes

u32 unpack(int n, int addr) { return vif_unpack(UNPACK_V4_32, n, addr); }

// The program's constants, GS pairs and double buffer, ending in MSCAL 6.
void attributes(const TSVU1OBJ* o) {
  if (!rvP1Room(kAtrQwc)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, kAtrQwc - 1);
  q = put(q, 0, 0, 0, VIF_FLUSH);
  q = put(q, 0, 0, 0, unpack(2, VU1C_SCALE));
  q = put_f(q, o->scale, 1.0f / 255.0f, 0.0f, 0.0f);
  q = put_f(q, 255.0f, 255.0f, 255.0f, 2048.0f);
  q = put(q, 0, 0, 0, unpack(2, VU1C_PABE));
  q = ad(q, SCE_GS_PABE, 0);
  q = ad(q, SCE_GS_TEXA, 0x0000004000000040ull);
  q = put(q, 0, 0, 0, unpack(1, VU1C_ADTAG));
  u64 tag[2];
  gspk::gif_ad(tag, 3, false);
  q = put_u64(q, tag[0], tag[1]);
  p1_packet = put(q, vif_stcycl(4, 4), vif_base(0), vif_offset(VU1M_BUF_HALF), vif_mscal(VU1C_ENTRY));
}

// The GS state of the skinned parts (path 2).
void gs_state() {
  if (!rvP1Room(kAtrDQwc)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, kAtrDQwc - 1);
  q = put(q, 0, 0, 0, vif_direct(kAtrDQwc - 2));
  u64 tag[2];
  gspk::gif_ad(tag, 5, true);
  q = put_u64(q, tag[0], tag[1]);
  q = ad(q, SCE_GS_TEX1_1, 0x60);
  q = ad(q, SCE_GS_CLAMP_1, 0);
  q = ad(q, SCE_GS_TEST_1, 0x50003);
  q = ad(q, SCE_GS_ALPHA_1, 0x7F00000064ull);
  p1_packet = ad(q, SCE_GS_FBA_1, 1);
}

bool is_skinned(const u32* p) {
  const u16 type = static_cast<u16>(p[0] & 0xffff);
  return type == TS_PARTS_SKIN_A || type == TS_PARTS_SKIN_C;
}
// The tag's offset: word 3 of a skinned record, word 2 of a fixed one.
u32& tag_offset(u32* p) { return is_skinned(p) ? p[3] : p[2]; }

constexpr u32 kVifNop = 0x00;
constexpr u32 kVifMscnt = 0x17;
constexpr u32 kVifUnpackV4_32Cmd = 0x6C;
constexpr u32 kVifDirect = 0x50;

// A skinned part's material, qwc quadwords: NOPs and UNPACKs V4-32 into
// the part's room (512 to 899), ending in MSCNT.
bool material_fits(const u32* w, u32 qwc) {
  const u64 n = 4ull * qwc;
  for (u64 i = 0; i < n;) {
    const u32 cmd = w[i] >> 24;
    if (cmd == kVifNop) {
      i += 1;
    } else if (cmd == kVifUnpackV4_32Cmd && (w[i] & 0xC000) == 0) {
      const u32 num = ((w[i] >> 16) & 0xff) ? (w[i] >> 16) & 0xff : 256;
      const u32 addr = w[i] & 0x3ff;
      if (addr < VU1C_PART || addr + num > VU1C_LCOL || i + 1 + 4ull * num > n) return false;
      i += 1 + 4ull * num;
    } else {
      return cmd == kVifMscnt && i + 1 == n;
    }
  }
  return false;
}

// The VX data's part table, the parts' tags (in part order, the skinned
// ones 16 bytes apart, as the draw sends them) and the material they refer
// to all lie inside its `size` bytes.
bool parts_fit(const u8* vx, u32 size) {
  const auto* h = reinterpret_cast<const TS_SFX_HEADER*>(vx);
  if (sizeof(TS_SFX_HEADER) + 16ull * h->parts_num > size) return false;
  const auto* parts = reinterpret_cast<const u32*>(vx + sizeof(TS_SFX_HEADER));
  u64 prev = 0, first_skin = 0;
  u32 skins = 0;
  for (int i = 0; i < h->parts_num; ++i) {
    u32* p = const_cast<u32*>(parts + 4 * i);
    const u64 off = tag_offset(p);
    if ((off & 15) != 0 || off + 16 > size || (i > 0 && off <= prev)) return false;
    prev = off;
    const auto* tag = reinterpret_cast<const u32*>(vx + off);
    const u64 qwc = tag[0] & 0xffff;
    if (((tag[0] >> 28) & 7) != 3 || (tag[1] & 15) != 0 || u64{tag[1]} + 16 * qwc > size) return false;
    if (is_skinned(p)) {
      // The tag's upper words reach the VIF as codes: NOPs.
      if (tag[2] != 0 || tag[3] != 0) return false;
      if (skins == 0) first_skin = off;
      if (off != first_skin + 16ull * skins++) return false;
      if (!material_fits(reinterpret_cast<const u32*>(vx + tag[1]), static_cast<u32>(qwc))) return false;
    }
  }
  return true;
}

// A texture image of `size` bytes: its first word's quadword count inside;
// behind the two words made NOPs, a NOP and a DIRECT of the rest, which is
// whole GIF packets (tags and their data) up to its end.
bool texture_fits(const u32* g, u32 size) {
  if (size < 16) return false;
  const u32 qwc = g[0] & 0xffff;
  if (qwc < 1 || 16ull * qwc > size || g[2] != 0 || g[3] != (kVifDirect << 24 | (qwc - 1))) return false;
  for (u64 at = 1; at < qwc;) {
    u64 tag;
    std::memcpy(&tag, g + 4 * at, 8);
    const u64 nloop = tag & 0x7fff;
    const u64 flg = (tag >> 58) & 3;
    const u64 nreg = ((tag >> 60) & 0xf) ? (tag >> 60) & 0xf : 16;
    const u64 data = flg == 0 ? nloop * nreg : flg == 1 ? (nloop * nreg + 1) / 2 : nloop;
    at += 1 + data;
    if (at > qwc) return false;
  }
  return true;
}

}  // namespace

void ts_decode_pmVU1(TSVU1OBJ* o, void* vx, void* gms, u32 vx_size, u32 gms_size) {
  o->skin_num = o->fix_num = 0;
  o->dma_skin = nullptr;
  o->dma_fix = nullptr;
  // A texture image that does not fit its bytes is not sent.
  const bool texture = gms && texture_fits(static_cast<const u32*>(gms), gms_size);
  if (gms && !texture) std::printf("ts_decode_pmVU1: texture image outside its %u bytes, not sent\n", gms_size);
  o->gms = texture ? ee_addr(gms) : 0;
  o->qwc = 0;
  const auto* h = vx_size >= sizeof(TS_SFX_HEADER) ? static_cast<const TS_SFX_HEADER*>(vx) : nullptr;
  o->scale = h ? h->scale : 1.0f;
  if (!h || h->id != TS_SFX_ID) return;
  if (texture) {
    u32* g = static_cast<u32*>(gms);
    o->qwc = g[0] & 0xffff;
    g[0] = g[1] = 0;
  }
  if (!parts_fit(static_cast<const u8*>(vx), vx_size)) {
    std::printf("ts_decode_pmVU1: parts outside their %u bytes, model not drawn\n", vx_size);
    return;
  }
  const u32 base = ee_addr(vx);
  auto* parts = reinterpret_cast<u32*>(static_cast<u8*>(vx) + sizeof(TS_SFX_HEADER));
  for (int i = 0; i < h->parts_num; ++i) {
    u32* p = parts + 4 * i;
    const bool skinned = is_skinned(p);
    u32& off = tag_offset(p);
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
  if (o->gms != 0 && rvP1Room(1)) p1_packet = dma_tag(p1_packet, DMA_REF, o->qwc & 0xffff, o->gms);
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
