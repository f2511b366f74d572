/*
 * Appends a cross marker to the path 1 packet being built, leaving it untouched when there is no
 * room.
 */
#include "devtools/tscross.h"

#include "platform/kernel/kernel.h"
#include "platform/vu/libvu0.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"

using namespace gspk;

void ts_crossline(float* position, int size, int r, int g, int b, int depth) {
  if (!rvP1Room(TS_CROSS_QWC)) return;
  sceVu0IVECTOR s;
  sceVu0RotTransPers(s, GameGbl.wsm, position, 0);
  const int x = s[0], y = s[1];
  // Coordinates are in sixteenths of a pixel. With size 20, half is 10: the upright reaches 80
  // units, or 5 lines, each way, and the level bar 160 units, or 10 pixels.
  const int half = size >> 1;
  // Every bit but the lowest: the packed depth field at its largest.
  const u32 z = depth ? static_cast<u32>(s[2]) : static_cast<u32>(-2);
  // Vertical bar, then horizontal bar: each two pixels thick.
  const int corners[4][2] = {
      {x - 16, y - 8 * half}, {x + 16, y + 8 * half}, {x - 16 * half, y - 16}, {x + 16 * half, y + 16}};
  // The 15 quadwords are the DMA tag, the VIF codes, the GIF tag and four corners of three; each
  // count leaves out what precedes its data.
  u_long128* q = dma_tag(p1_packet, DMA_CNT, TS_CROSS_QWC - 1, 0, VIF_NOP, VIF_NOP);
  q = put(q, VIF_NOP, VIF_NOP, VIF_NOP, vif_direct(TS_CROSS_QWC - 2));
  q = gif_packed(q, 4, true, prim(PRIM_SPRITE), regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZF2));
  for (const auto& c : corners) {
    q = packed_st(q, 0.0f, 0.0f, 1.0f);
    q = put(q, static_cast<u32>(r), static_cast<u32>(g), static_cast<u32>(b), 128);
    q = put(q, static_cast<u32>(c[0]), static_cast<u32>(c[1]), z, 0);
  }
  FlushCache(0);
  p1_packet = q;
}
