/*
 * Draws a model object part by part: each part is checked, transformed on VU0 into shared vertex,
 * colour and coordinate arrays, and sent to the GS as triangle strips over the GIF channel. A pass
 * sends a register environment, then the strips, then a closing packet, each send waiting for the
 * one before. Strip packets alternate between two scratchpad buffers, so one is filled while the
 * other is sent. Objects with outlines wrap this in a preparation list and an execution list, with
 * an optional specular pass between them.
 */
#include "render/sfxdraw.h"

#include <cstdio>
#include <cstring>

#include "platform/ee/memory.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/screnv.h"
#include "render/sfxcalc.h"
#include "render/sfxobj.h"

// The buffers start 0x1100 bytes apart and the tag area starts at 0x2200, so a packet may take at
// most 272 quadwords before it overwrites its neighbour.
u_long128* SfxPacketBuff[2] = {ee_ptr<u_long128>(ee::kScratchBase + 0x0000),
                               ee_ptr<u_long128>(ee::kScratchBase + 0x1100)};
int SpActive;
alignas(16) u_long128 PacketBuffer1[256];
alignas(16) u_long128 PacketBuffer2[512];
nobbOutlineObjEnv LineObjEnv;

namespace {

// The transform puts its first VIF0 list at 0x2200 too, so an environment's tag must have been
// read before the next part is transformed; the wait in send_closing ensures that.
constexpr u32 kEnvTag = 0x2200, kClosing = 0x2300;
constexpr u32 kSprDma = 0x80000000u;
constexpr u32 kChcrTte = 0x40;
// Triangle strip, Gouraud, textured, blended, UV coordinates, context 2.
constexpr u64 kStripPrim = 0x35C;
constexpr gspk::Regs kStripRegs = gspk::regs(SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZF2);
// The NOP takes the place of the colour, so every vertex keeps the RGBAQ value that SpecEnvInit
// put in the environment.
constexpr gspk::Regs kLightRegs = gspk::regs(gspk::GIF_NOP, SCE_GS_UV, SCE_GS_XYZF2);
// The longest strip a packet holds: its DMA tag, its GIF tag and three
// quadwords a vertex.
constexpr int kStripMax = (SFX_PACKET_QWC - 2) / 3;

u_long128* spr(u32 offset) { return ee_ptr<u_long128>(ee::kScratchBase + offset); }
// Keeps the offset within the 16 KB scratchpad and sets bit 31 to select it: byte 0x1100 becomes
// 0x80001100.
u32 spr_dma(const void* p) { return (ee_addr(p) & 0x3FFF) | kSprDma; }

sceDmaChan* gif_chan() { return SfxGifChan(); }

void send_env(const u_long128* env, int qwc) {
  u64* tag = reinterpret_cast<u64*>(spr(kEnvTag));
  gspk::dma_tag(tag, 0, qwc, ee_addr(env));  // refe
  DmaSync_Mac(gif_chan());
  DmaSend_Mac(gif_chan(), spr_dma(tag));
}

void send_closing() {
  DmaSync_Mac(gif_chan());
  DmaSend_Mac(gif_chan(), spr_dma(spr(kClosing)));
}

// The strip packets of one pass. A vertex with the no-kick bit gives it to
// itself and the two vertices after it, across strips, so that no triangle
// touching it is drawn.
class StripWriter {
 public:
  explicit StripWriter(bool light) : light_(light) {}

  void strip(const TYPE_STRIP* e, int count, const TYPE_UV2* uv, const IVECTOR* colour, const IVECTOR* vertex,
             const IVECTOR* spec) {
    // A group too long for the packet is closed early.
    if (q_ + 1 + 3 * count > SFX_PACKET_QWC) close();
    // The strip's GIF tag has no end mark, so strips and packets run on as one GIF sequence until
    // send_closing.
    u64* q = qword(q_++);
    gspk::gif_packed(q, count, false, kStripPrim, light_ ? kLightRegs : kStripRegs);
    for (int k = 0; k < count; ++k) {
      const TYPE_STRIP& s = e[k];
      if (light_) {
        // The quadword at q_ is left unwritten, because the GIF discards it as a NOP.
        std::memcpy(qword(q_ + 1), spec[s.n0], 8);
      } else {
        std::memcpy(qword(q_), colour[s.n0], 16);
        std::memcpy(qword(q_ + 1), &uv[s.t0], 8);
      }
      IVECTOR v;
      std::memcpy(v, vertex[s.p0], 16);
      // If vertex 5 is rejected, 5, 6 and 7 get the bit and the next triangle drawn is 6-7-8.
      // Another rejected vertex starts the count again.
      if (v[3] & SFX_VERTEX_NOKICK) nokick_ = 3;
      if (nokick_ > 0) {
        v[3] |= SFX_VERTEX_NOKICK;
        --nokick_;
      }
      std::memcpy(qword(q_ + 2), v, 16);
      q_ += 3;
    }
    if (e[count - 1].num < 0) close();
  }

  // Sends the packet being filled, behind the one before it.
  void close() {
    if (q_ <= 1) return;
    gspk::dma_tag(qword(0), gspk::DMA_END, q_ - 1);
    // The wait is for the other buffer's packet. Once it is over, that buffer is free and becomes
    // the one to fill.
    DmaSync_Mac(gif_chan());
    DmaSend_Mac(gif_chan(), spr_dma(SfxPacketBuff[SpActive]));
    SpActive ^= 1;
    q_ = 1;
  }

 private:
  u64* qword(int i) const { return reinterpret_cast<u64*>(SfxPacketBuff[SpActive] + i); }
  bool light_;
  // Next free quadword. Quadword 0 is kept for the DMA tag, whose length is known only in close,
  // so 1 means an empty packet.
  int q_ = 1;
  int nokick_ = 0;
};

void strips(bool light, int LastStripNum, TYPE_STRIP* pStrip, TYPE_UV2* pUv, IVECTOR* pColorI, IVECTOR* pVertexI,
            IVECTOR* pSpecUVI) {
  StripWriter w(light);
  const TYPE_STRIP* e = pStrip;
  for (int s = 0; s < LastStripNum; ++s) {
    const int count = e->num;
    if (count < 1 || count > kStripMax) break;  // refused by the part check
    w.strip(e, count, pUv, pColorI, pVertexI, pSpecUVI);
    e += count;
  }
  // Strips that never closed their group are sent all the same.
  w.close();
}

// Whether the part's data can be drawn: its counts fit the transform's
// arrays and every strip fits a packet and names entries the part has.
bool drawable(const SFXOBJ* o, int i) {
  const PARTS& p = o->pParts[i];
  if (p.type != SFX_PARTS_FIX && p.type != SFX_PARTS_SKIN && p.type != SFX_PARTS_MIME) return true;
  int verts = p.vert_num, norms = p.norm_num;
  // The transform writes one output per block element, so the block sums count as well as the
  // part's own numbers: 1500 vertices in the table but 2100 in the blocks is refused.
  if (p.type != SFX_PARTS_FIX) {
    const auto* b = reinterpret_cast<const TYPE_JOINT_BLK*>(p.jblock_adrs.get());
    int v = 0, n = 0;
    for (int k = 0; k < p.jblock_num && b; ++k) {
      v += b[k].vert_n;
      n += b[k].norm_n;
    }
    if (v > verts) verts = v;
    if (n > norms) norms = n;
  }
  if (verts > SFX_VERTEX_MAX || norms > SFX_VERTEX_MAX) {
    std::printf("SfxDrawOutLine: part %d has %d vertices and %d normals (%d at most)\n", i, verts, norms,
                SFX_VERTEX_MAX);
    return false;
  }
  // Each strip is found by stepping over the one before, so the check ends at the first bad count.
  // A missing table reads as count 0 and fails, unless the part has no strips.
  const auto* e = reinterpret_cast<const TYPE_STRIP*>(p.prim_adrs.get());
  for (int s = 0; s < p.prim_num; ++s) {
    const int count = e ? e->num : 0;
    bool ok = count >= 1 && count <= kStripMax;
    for (int k = 0; ok && k < count; ++k) ok = e[k].n0 < p.norm_num && e[k].t0 < p.uv_num && e[k].p0 < p.vert_num;
    if (!ok) {
      std::printf("SfxDrawOutLine: part %d, strip %d is outside the part's counts\n", i, s);
      return false;
    }
    e += count;
  }
  return true;
}

// Overwrites the shared arrays and bboxTmp, so a part's packets must be made before the next part
// is transformed.
void transform(SFXOBJ* o, PARTS* p) {
  switch (p->type) {
    case SFX_PARTS_FIX:
      SfxFixCalc(o, p, SfxVertexI, SfxColorI, SfxSpecUVI);
      break;
    case SFX_PARTS_SKIN:
      SfxSkinCalc(o, p, SfxVertexI, SfxColorI, SfxSpecUVI);
      break;
    case SFX_PARTS_MIME:
      SfxMimeCalc(o, p, SfxVertexI, SfxColorI, SfxSpecUVI);
      break;
    default:
      break;
  }
}

void kick(u_long128* start, u_long128* end) { PacketKickPath3(ee_addr(start), static_cast<u_int>(end - start)); }

}  // namespace

void SfxDrawOutLine(SFXOBJ* pObj) {
  // The DMA reads the environments and the part data straight from main memory, so what the CPU
  // wrote to them must leave the data cache first.
  FlushCache(0);
  // DmaSend_Mac keeps this bit as it finds it, so clearing it here holds for the sends that
  // follow.
  gif_chan()->chcr &= ~kChcrTte;
  // One empty GIF tag with the end mark, built once per object and sent after each pass.
  u64* closing = reinterpret_cast<u64*>(spr(kClosing));
  gspk::dma_tag(closing, gspk::DMA_END, 1);
  gspk::gif_packed(closing + 2, 0, true, gspk::regs(gspk::GIF_NOP));
  SpActive = 0;
  LineObjEnv = pObj->LineEnv;
  for (int i = pObj->PartsNum - 1; i >= 0; --i) {
    PARTS* p = &pObj->pParts[i];
    OutlineEnv.partsnum = static_cast<u32>(i);
    if (!drawable(pObj, i)) continue;
    transform(pObj, p);
    auto* strip = reinterpret_cast<TYPE_STRIP*>(p->prim_adrs.get());
    auto* uv = reinterpret_cast<TYPE_UV2*>(p->uv_adrs.get());
    // Without outlines only the plain pass is drawn, even when SpecType is set.
    if (pObj->OutLineFlag == 0) {
      SfxPacketMake(pObj, i, strip, uv, SfxColorI, SfxVertexI, SfxSpecUVI, p->prim_num);
      continue;
    }
    // No vertex nearer than the far plane, or none at all.
    if (static_cast<u32>(bboxTmp[1][2] - 2) > 0xFFFFCu) continue;
    // Only a stored minimum from 2 to 0xFFFFE gets here: 0 and 1 wrap round in the unsigned test,
    // and a new box with no accepted vertex holds 1048575 x 16 = 16777200. The list is written
    // uncached because the flush above came earlier.
    u_long128* pre = ee_uncached(PacketBuffer1);
    kick(pre, OutlinePreRoutine(pre, &OutlineEnv, &LineObjEnv));
    // Has to precede OutlineExecution, which gets this part's box through OutlineEnv.
    std::memcpy(OutlineEnv.bbox, bboxTmp, sizeof bboxTmp);
    SfxPacketMake(pObj, i, strip, uv, SfxColorI, SfxVertexI, SfxSpecUVI, p->prim_num);
    // The transform fills SfxSpecUVI under the same SpecType test; without it the array would hold
    // an earlier part's coordinates.
    if (p->SpecType != 0) SfxPacketMakeLight(pObj, i, strip, uv, SfxColorI, SfxVertexI, SfxSpecUVI, p->prim_num);
    OutlineColorDefine(&OutlineEnv, &LineObjEnv);
    u_long128* exe = ee_uncached(PacketBuffer2);
    kick(exe, OutlineExecution(exe, &OutlineEnv));
  }
}

void SfxPacketMake(SFXOBJ* pObj, int PartsNum, TYPE_STRIP* pStrip, TYPE_UV2* pUv, IVECTOR* pColorI, IVECTOR* pVertexI,
                   IVECTOR* pSpecUVI, int LastStripNum) {
  const PARTS& p = pObj->pParts[PartsNum];
  send_env(p.GsEnv, p.GsEnvInd);
  strips(false, LastStripNum, pStrip, pUv, pColorI, pVertexI, pSpecUVI);
  send_closing();
}

void SfxPacketMakeLight(SFXOBJ* pObj, int PartsNum, TYPE_STRIP* pStrip, TYPE_UV2* pUv, IVECTOR* pColorI,
                        IVECTOR* pVertexI, IVECTOR* pSpecUVI, int LastStripNum) {
  // Lets the plain pass's closing packet finish before send_env rewrites its tag. SpecEnvInit must
  // have run by now, as it sets the environment's length.
  sceDmaSync(gif_chan(), 0, 0);
  send_env(SpecGsEnv, SpecGsEnvInd);
  strips(true, LastStripNum, pStrip, pUv, pColorI, pVertexI, pSpecUVI);
  send_closing();
}
