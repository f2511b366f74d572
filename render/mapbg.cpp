/*
 * Turns background maps with the camera and queues them for VU1, or queues a two-colour gradient
 * when no layer is on. ts_bginit allocates the layer and animation records; each frame
 * ts_bg_workclip has to run before tsDrawBG, because it counts the active layers and builds the
 * matrices and block lists that drawing reads.
 */
#include "render/mapbg.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vu/vu1m_bg.h"
#include "system/gamework.h"
#include "system/memory.h"

u32 tsbgbuff = TS_NONE;
s32 tscntdrawbg;
u32 tsi_bg = TS_NONE;

namespace {

using namespace gspk;

constexpr float kPi = 3.141592f;

BGWK* layers() { return ee_ptr<BGWK>(tsbgbuff); }
ANMINFO* layer_anm() { return ee_ptr<ANMINFO>(tsi_bg); }

}  // namespace

void ts_bginit() {
  tsi_bg = TS_NONE;
  tsbgbuff = getBuff(1, TS_BGBUFF_BYTES, const_cast<char*>("tsbgbuff"), nullptr);
  if (tsbgbuff == TS_NONE) {
    std::printf("tsbgbuff: no memory\n");
    // With no layers the work step leaves tscntdrawbg at 0, so the gradient is drawn instead.
    tscntbg = 0;
    return;
  }
  BGWK* bg = layers();
  for (int i = 0; i < TS_BG_LAYERS; ++i) {
    if (i < tscntbg) {
      bg[i].fg = 1;
      bg[i].info = &tsbgi[i];
      bg[i].rx = bg[i].ry = 0;
    } else {
      bg[i].fg = 0;
    }
  }
  if (tscntbg > 0) ts_anmVPA_initBG();
}

void ts_anmVPA_initBG() {
  tsi_bg = getBuff(1, tscntbg * static_cast<int>(sizeof(ANMINFO)), const_cast<char*>("tsi_bg"), nullptr);
  // Without animation records the layers keep the zero rotation from ts_bginit and still follow
  // the camera.
  if (tsi_bg == TS_NONE) return;
  for (int i = 0; i < tscntbg; ++i) {
    const u32 base = tsbgbin[i];
    const u32* off = base == TS_NONE ? nullptr : ee_ptr<u32>(base) + 1;
    ts_anmVPA_init_M(layer_anm() + i, base, off, nullptr);
  }
}

u32 ts_bg_onoff(int n, int on) {
  // Records past tscntbg have no map assigned, so they cannot be switched on.
  if (tsbgbuff == TS_NONE || n < 0 || n >= tscntbg) return TS_NONE;
  layers()[n].fg = on;
  return ee_addr(&layers()[n]);
}

float get_bg_rot(s32 angle) {
  if (angle == 0) return 0.0f;
  // The upper half of the turn becomes negative: 49152 gives -16384, or -pi/2, while 32768 itself
  // stays at +pi.
  if (angle > 32768) return static_cast<float>(angle - 65536) * kPi / 32768.0f;
  return static_cast<float>(angle) * kPi / 32768.0f;
}

void ts_bg_workclip() {
  tscntdrawbg = 0;
  if (tscntbg <= 0 || tsbgbuff == TS_NONE) return;
  // A pause stops the layers' own turning, but the matrices are still rebuilt so they follow the
  // camera.
  if (!GameGbl.pause_flag) ts_anmVPA_workBG();
  ts_bg_workclipM();
}

void ts_anmVPA_workBG() {
  if (tsi_bg == TS_NONE) return;
  for (int i = 0; i < tscntbg; ++i) {
    ANMINFO* a = layer_anm() + i;
    ts_anmVPA_work_M(a);
    layers()[i].rx = a->rotx;
    layers()[i].ry = a->roty;
  }
}

void ts_bg_workclipM() {
  FMATRIX r;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrixY(r, r, GameGbl.cam.ang[1]);
  sceVu0RotMatrixX(r, r, GameGbl.cam.ang[0]);
  sceVu0RotMatrixZ(r, r, GameGbl.cam.ang[2]);
  BGWK* bg = layers();
  for (int i = 0; i < TS_BG_LAYERS; ++i) {
    BGWK& l = bg[i];
    if (!l.fg) continue;
    tscntdrawbg += 1;
    sceVu0UnitMatrix(l.m0);
    if (l.ry != 0) sceVu0RotMatrixY(l.m0, l.m0, get_bg_rot(l.ry));
    if (l.rx != 0) sceVu0RotMatrixX(l.m0, l.m0, get_bg_rot(l.rx));
    sceVu0MulMatrix(l.m, r, l.m0);
    mINFO* info = l.info;
    if (!info) continue;
    // Blocks are listed without a clip test, up to the list's capacity: three blocks give the list
    // 3, 0, 1, 2.
    const u32 n = info->vpm_block_num < MINFO_BLOCK_LIST ? info->vpm_block_num : MINFO_BLOCK_LIST;
    info->block_list[0] = n;
    for (u32 k = 0; k < n; ++k) info->block_list[k + 1] = k;
  }
}

void tsDrawBG() {
  if (tscntdrawbg > 0) {
    tsSetClipRoadPacketBG(GameGbl.vsm, 0);
  } else {
    tsDrawBack();
  }
}

void tsSetClipRoadPacketBG(FMATRIX vs, int mirror) {
  rvAddRef(ts_vu1m_bg);
  tsInitAtrVu1mIv(TS_BG_GIFTAG_LO, TS_BG_GIFTAG_HI, VU1BG_ENTRY_ATTR, &tsbgst);
  FMATRIX mm;
  if (mirror) {
    FMATRIX w;
    sceVu0CopyMatrix(w, hfmcam.wvm);
    // Clearing the translation row leaves the mirror camera's rotation, so its position does not
    // shift the background.
    w[3][0] = w[3][1] = w[3][2] = 0.0f;
    sceVu0MulMatrix(mm, vs, w);
  }
  if (tsbgbuff == TS_NONE) return;
  BGWK* bg = layers();
  for (int i = 0; i < TS_BG_LAYERS; ++i) {
    BGWK& l = bg[i];
    if (!l.fg) continue;
    FMATRIX lm;
    if (mirror) {
      sceVu0MulMatrix(lm, mm, l.m0);
    } else {
      sceVu0MulMatrix(lm, vs, l.m);
    }
    rvMakeUnpackVif1(&p1_packet, lm, VU1BG_LAYER_MATRIX, 4);
    ts_dmavif(VIF_FLUSHE, vif_mscal(VU1BG_ENTRY_LAYER));
    if (l.info) ts_set_vpmblockM(l.info);
    FlushCache(0);
  }
  ts_dmavif(0, VIF_FLUSHE);
}

void tsDrawBack() {
  // The 11 quadwords are the DMA tag, the DIRECT code, the GIF tag and two for each of four
  // vertices. The DMA count leaves out the first, the DIRECT count the first two.
  constexpr int kQwc = TS_BACK_BYTES / 16;
  if (!rvP1Room(kQwc)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, kQwc - 1);
  q = put(q, 0, 0, VIF_FLUSH, vif_direct(kQwc - 2));
  const u64 tag[2] = {TS_BACK_GIFTAG_LO, TS_BACK_GIFTAG_HI};
  std::memcpy(q++, tag, 16);
  struct Corner {
    u32 x, y;
    const u8* c;
  };
  const Corner v[4] = {
      {1728, 1936, mapvw.bgt}, {2368, 1936, mapvw.bgt}, {1728, 2160, mapvw.bgu}, {2368, 2160, mapvw.bgu}};
  for (const Corner& k : v) {
    q = put(q, k.c[MAPV_RED], k.c[MAPV_GREEN], k.c[MAPV_BLUE], k.c[MAPV_ALPHA]);
    // GS coordinates have four fraction bits. The corners span 640 by 224 pixels centred on 2048,
    // and bgt colours the upper edge, bgu the lower.
    q = put(q, k.x << 4, k.y << 4, 0, 0);
  }
  p1_packet = q;
}
