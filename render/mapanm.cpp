/*
 * Draws the map blocks near one or two point lights through a lighting VU1 program and the other
 * visible blocks through a plain one. ts_anmVPM_set fills the single record tsavbuf[0] from a
 * table row and runs the row's init; ts_anmVPM_work then lets the record's prog move the lights in
 * tsvlight. tsDrawAnmMap queues fog and attributes and picks a draw routine by drawno, which sorts
 * the blocks and links them in two groups. ts_anmVPM_allinit has to run before another hook can be
 * set, because an active record is not overwritten.
 */
#include "render/mapanm.h"

#include <cstring>

#include "devtools/tscross.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpclip.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1m_bg.h"
#include "system/gamework.h"
#include "world/objwork.h"

TSANMV tsavbuf[1];
TSAVL tsvlight[2];
s32 tsavcnt;

TSAVDRAW* const tsAnmVpmTbl[TSAV_NUM] = {nullptr, ts_avp_sint, ts_avp_sint2, ts_avp_sint, ts_avp_sint2};

TSANMVS ts_v_avt_tbl[2] = {
    {ts_anm_v0100w, ts_anm_v0100i, TSAV_SINT2, &VpmInfo},
    {nullptr, nullptr, -1, nullptr},
};

namespace {

using namespace gspk;

// Without a hero object the result is the origin.
void hero_position(float out[3]) {
  out[0] = out[1] = out[2] = 0.0f;
  if (_objwork* h = GameGbl.pirwen) std::memcpy(out, h->posi, 12);
}

// The lit packet of one or two lights: the template's low half at 943, the
// light blocks behind it, the near blocks' packet and MSCAL 6.
void lit_packet(u_long128* image, int lights) {
  // The template takes one quadword and each light five, so two lights give 11 data quadwords. The
  // UNPACK and MSCAL quadwords make it 13, and the DMA tag makes the room asked for 14.
  const int data = 1 + 5 * lights;
  const int qwc = data + 2;
  rvAddRef(image);
  if (!rvP1Room(qwc + 1)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, qwc);
  q = put(q, 0, 0, 0, vif_unpack(UNPACK_V4_32, data, VU1AV_TEMPLATE));
  // Only the low half of the template is written: the programs do not read
  // the high half.
  const u64 lo = TSAV_GIFTAG_LO;
  std::memcpy(q, &lo, 8);
  q += 1;
  for (int l = 0; l < lights; ++l) {
    ts_avp_vlight(&tsvlight[l], q);
    // ts_avp_vlight leaves 0 in the fourth word of the near colour, the block's third quadword, so
    // the 255 must be stored after that call.
    const float cap = 255.0f;
    std::memcpy(reinterpret_cast<u8*>(q + 2) + 12, &cap, 4);
    q += 5;
  }
  p1_packet = tsSetObjAttrMscal(q, VU1AV_ENTRY);
  FlushCache(0);
}

// Near blocks first through the lit program, then the far ones through the
// plain program; the far blocks' numbers move to the front of the list.
void link_near_far(TSANMV* av, int near, int total, bool far_mscal) {
  vpmINFO* info = av->info;
  // Linking copies block addresses into the packet at once, so the same list can be reused for the
  // second group. Callers must pass the total read beforehand, since block_list[0] is overwritten
  // here.
  if (near > 0) {
    info->block_list[0] = static_cast<u32>(near);
    ts_set_vpmblock(info);
    FlushCache(0);
  }
  if (near < total) {
    // FLUSHE lets the lit program finish before the plain one is loaded over it.
    ts_dmavif(0, VIF_FLUSHE);
    rvAddRef(ts_vu1m_av1o);
    if (far_mscal) ts_dmavif(0, vif_mscal(VU1AV_ENTRY));
    const int far = total - near;
    // The two ranges overlap when there are more far blocks than near ones, hence memmove. With 3
    // near of 10, entries 4 to 10 move to 1 to 7.
    std::memmove(&info->block_list[1], &info->block_list[1 + near], static_cast<size_t>(far) * 4);
    info->block_list[0] = static_cast<u32>(far);
    ts_set_vpmblock(info);
    FlushCache(0);
  }
}

}  // namespace

void ts_anmVPM_allinit() {
  tsavcnt = 0;
  tsmapoff = 0;
  TSANMV& a = tsavbuf[0];
  a.prog = nullptr;
  a.flag = 0;
  a.work0 = a.work1 = a.work2 = a.work3 = 0;
}

void ts_anmVPM_set(TSANMVS* row) {
  TSANMV& a = tsavbuf[0];
  // There is one slot: while it is active, further rows are ignored and their init does not run.
  if (a.flag != 0) return;
  tsavcnt += 1;
  a.flag = 1;
  a.info = row->info;
  a.prog = row->prog;
  a.drawno = row->drawno;
  if (row->init) row->init();
}

void ts_set_anmVPMtbl(TSANMVS* tbl) {
  for (TSANMVS* r = tbl; r->drawno != -1; ++r) {
    ts_anmVPM_set(r);
    // A taken row raises tsavcnt, so the walk ends at the first row.
    if (tsavcnt > 0) break;
  }
}

void ts_vision_anmVPM_set() {
  if (GameGbl.vision >= 0x0D00 && GameGbl.vision <= 0x0D04) {
    ts_anmVPM_set(ts_v_avt_tbl);
    // Stops tsSetClipRoadPacket from linking the main map's blocks in mode 0, which would draw
    // them a second time.
    tsmapoff = 1;
  }
}

void ts_change_anmVPM(int n) {
  // Other numbers, the SINTD and SINT2D variants included, leave the record as it is.
  if (n != TSAV_SINT && n != TSAV_SINT2) return;
  tsavbuf[0].drawno = n;
  tsavbuf[0].prog = ts_anm_v0100w;
}

void ts_anmVPM_work() {
  TSANMV& a = tsavbuf[0];
  if (a.flag && a.prog) a.prog(&a);
}

void ts_anm_v0100i() {
  float p[3];
  hero_position(p);
  ts_set_vlight(&tsvlight[0], p[0], p[1], p[2], 1.0f, 1.0f, 2.0f, 20.0f, 300.0f);
  ts_set_vlightMini(&tsvlight[0], 0.1f, 0.1f, 0.1f);
  ts_set_vlight(&tsvlight[1], p[0], p[1] - 200.0f, p[2], 2.0f, 1.0f, 1.0f, 20.0f, 300.0f);
  ts_set_vlightMini(&tsvlight[1], 0.1f, 0.1f, 0.1f);
}

void ts_anm_v0100w(TSANMV*) {
  float p[3];
  hero_position(p);
  // Positions alone change here; colours and distances stay as ts_anm_v0100i set them.
  tsvlight[0].x = p[0];
  tsvlight[0].y = p[1];
  tsvlight[0].z = p[2];
  tsvlight[1].x = p[0];
  tsvlight[1].y = p[1] - 200.0f;
  tsvlight[1].z = p[2];
}

void ts_set_vlight(TSAVL* l, float x, float y, float z, float r, float g, float b, float n, float f) {
  l->x = x;
  l->y = y;
  l->z = z;
  l->r = r;
  l->g = g;
  l->b = b;
  l->n = n;
  l->f = f;
}

void ts_set_vlightMini(TSAVL* l, float ri, float gi, float bi) {
  l->ri = ri;
  l->gi = gi;
  l->bi = bi;
}

void ts_sint_fogab(float n, float f, float nf, float nv, float fv, float* a, float* b) {
  float ra = fv, rb = 0.0f;
  // Equal distances would divide by zero, so they give the constant fv. With n 20, f 300, nv 1 and
  // fv 0.1, b is 0.9 / -280 = -0.00321 and a is 1.0643, which gives 1 at 20 and 0.1 at 300.
  if (n != f && nv != fv) {
    rb = (nv - fv) / nf;
    ra = fv - (nv - fv) * f / nf;
  }
  const u32 ba = ts_float2int(ra), bb = ts_float2int(rb);
  std::memcpy(a, &ba, 4);
  std::memcpy(b, &bb, 4);
}

void ts_avp_vlight(const TSAVL* l, u_long128* dst) {
  float a[3], b[3];
  const float nv[3] = {l->r, l->g, l->b}, fv[3] = {l->ri, l->gi, l->bi};
  for (int c = 0; c < 3; ++c) ts_sint_fogab(l->n, l->f, l->n - l->f, nv[c], fv[c], &a[c], &b[c]);
  u_long128* q = put_f(dst, a[0], a[1], a[2], 0);
  q = put_f(q, b[0], b[1], b[2], 0);
  q = put_f(q, l->r, l->g, l->b, 0);
  q = put_f(q, l->ri, l->gi, l->bi, 0);
  put_f(q, l->x, l->y, l->z, 0);
}

u32 ts_float2int(float f) {
  u32 b;
  std::memcpy(&b, &f, 4);
  return b;
}

void ts_cross(TSAVL* l, int size) {
  if (GameGbl.kpd[0].lvl & 0x10) return;
  const auto channel = [](float c) {
    // A colour of 2.0 becomes 16; from 31.875 up the result stays at 255.
    const float v = c * 8.0f;
    return v >= 255.0f ? 255 : v <= 0.0f ? 0 : static_cast<int>(v);
  };
  float p[4] = {l->x, l->y, l->z, 1.0f};
  ts_crossline(p, size, channel(l->r), channel(l->g), channel(l->b), 1);
}

void tsSetCommonPacketAV() {
  rvMakeUnpackVif1(&p1_packet, GameGbl.wsm, VU1M_WSM, 4);
  rvAddRef(ts_vu1m_avi);
  tsInitAtrVu1mIv(TS_MAP_GIFTAG_LO, TS_MAP_GIFTAG_HI, VU1M_ENTRY_SETUP, &tsmapst);
}

void tsDrawAnmMap() {
  if (tsavcnt == 0) return;
  tsSetClipRoadParams();
  tsSetCommonPacketAV();
  TSANMV& a = tsavbuf[0];
  if (!a.flag) return;
  ts_dmavif(0, VIF_FLUSHE);
  TSAVDRAW* draw = a.drawno >= 0 && a.drawno < TSAV_NUM ? tsAnmVpmTbl[a.drawno] : nullptr;
  if (draw == nullptr || !a.info) return;
  // A nonzero answer asks for the list in a.info to be linked here. Both routines in the table
  // link their own blocks and return 0.
  if (draw(&a, -1) != 0) {
    ts_set_vpmblock(a.info);
    FlushCache(0);
  }
}

int ts_avp_sint(TSANMV* av, int) {
  TSAVL& l = tsvlight[0];
  float p[4] = {l.x, l.y, l.z, 1.0f};
  // With a far distance of 300, block centres up to 2073.568 away count as near.
  const float reach = l.f + TSAV_BLOCK_REACH;
  const int near = tsSetBlockListSL(av->info, &cvpm, GameGbl.wvm, p, reach);
  const int total = static_cast<int>(av->info->block_list[0]);
  if (av->drawno == TSAV_SINTD) ts_cross(&l, 32);
  lit_packet(ts_vu1m_av1, 1);
  link_near_far(av, near, total, false);
  return 0;
}

int ts_avp_sint2(TSANMV* av, int) {
  TSAVL& l0 = tsvlight[0];
  TSAVL& l1 = tsvlight[1];
  float p0[4] = {l0.x, l0.y, l0.z, 1.0f}, p1[4] = {l1.x, l1.y, l1.z, 1.0f};
  // One reach serves both lights, so the longer far distance is used.
  const float reach = (l0.f > l1.f ? l0.f : l1.f) + TSAV_BLOCK_REACH;
  const int near = tsSetBlockListSL2(av->info, &cvpm, GameGbl.wvm, p0, p1, reach);
  const int total = static_cast<int>(av->info->block_list[0]);
  if (av->drawno == TSAV_SINT2D) {
    ts_cross(&l0, 32);
    ts_cross(&l1, 32);
  }
  lit_packet(ts_vu1m_av2, 2);
  link_near_far(av, near, total, true);
  return 0;
}
