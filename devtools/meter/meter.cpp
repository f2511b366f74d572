/*
 * Times the parts of a frame and draws them as bars. rvResetMeter opens the frame, rvMeter appends
 * the blanks elapsed since the previous checkpoint to rvMeterWork, and rvDrawWorkMeter reads that
 * array back. Its three packets are built one after another in the same scratchpad memory, so each
 * must be sent before the next begins.
 */
#include "devtools/meter/meter.h"

#include "platform/ee/io.h"
#include "render/gspacket.h"
#include "system/gamework.h"

rvMETER rvMeterWork[RV_METER_MAX];

const s32 wm_col[8][4] = {
    {0, 0, 255, 128},   {255, 0, 0, 128},   {0, 255, 0, 128}, {255, 255, 0, 128},
    {0, 255, 255, 128}, {255, 0, 255, 128}, {0, 0, 127, 128}, {0, 0, 0, 0},
};

namespace {

// GS primitive coordinates: x 1760 is screen column 32, y 2146 line 210.
constexpr int kLeft = 1760;
constexpr int kBarTop = 2146, kBarBottom = 2148;
constexpr int kPathTop = 2150, kPathBottom = 2152;
constexpr int kScaleY = 2147, kScaleRight = 2000;
constexpr int kTickTop = 2145, kTickBottom = 2149, kTickStep = 20, kTicks = 12;
constexpr u32 kZ = 0xfffffe;
constexpr s32 kScaleCol[4] = {0, 64, 0, 128};

}  // namespace

void rvResetMeter() {
  *T0_COUNT = 0;
  rvDG.meter_num = 0;
  rvDG.meter_cnt = 0;
  for (s32& w : rvDG.work_path) w = 0;
}

rvMETER* rvMeter(int r, int g, int b) {
  if (rvDG.meter_num >= RV_METER_MAX) return nullptr;
  rvMETER* m = &rvMeterWork[rvDG.meter_num++];
  const s32 now = static_cast<s32>(static_cast<u32>(*T0_COUNT));
  // Stores the difference, not the timer value: readings of 30 and then 50 give 30 and 20.
  m->cnt = now - rvDG.meter_cnt;
  rvDG.meter_cnt = now;
  m->r = r;
  m->g = g;
  m->b = b;
  return m;
}

rvMETER* rvSetMeter() { return rvMeter(0, 0, 255); }

u64* rvVtxBegin(u64 prim, int vertices) {
  // Skips one quadword, which rvVtxSend fills with the DMA tag once the length is known.
  return gspk::gif_packed(gspk::scratchpad() + 2, vertices, true, prim, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2));
}

u64* rvVtxAdd(u64* q, const s32 rgba[4], int x, int y, u32 z) {
  q = gspk::packed_rgba(q, rgba[0], rgba[1], rgba[2], rgba[3]);
  return gspk::packed_xyz2(q, gspk::fx12_4(x), gspk::fx12_4(y), z);
}

void rvVtxSend(u64* end) {
  u64* start = gspk::scratchpad();
  // Counts quadwords without the tag itself: two vertices end at word 12, so 12 / 2 - 1 gives 5.
  gspk::dma_tag(start, gspk::DMA_END, static_cast<int>((end - start) / 2 - 1));
  gspk::send_scratchpad();
}

void rvDrawWorkMeter() {
  const int n = rvDG.meter_num;
  if (n <= 0) return;

  // The checkpoints end to end; the table has eight colours, so a ninth and
  // a tenth take the last.
  u64* q = rvVtxBegin(gspk::PRIM_SPRITE, 2 * n);
  int x = kLeft;
  for (int i = 0; i < n; ++i) {
    const s32* col = wm_col[i < 8 ? i : 7];
    q = rvVtxAdd(q, col, x, kBarTop, kZ);
    q = rvVtxAdd(q, col, x + rvMeterWork[i].cnt, kBarBottom, kZ);
    // The next bar starts where this one ends, so the row's length is the total time.
    x += rvMeterWork[i].cnt;
  }
  rvVtxSend(q);

  q = rvVtxBegin(gspk::PRIM_SPRITE, 2);
  q = rvVtxAdd(q, wm_col[0], kLeft, kPathTop, kZ);
  q = rvVtxAdd(q, wm_col[0], kLeft + rvDG.work_path[0], kPathBottom, kZ);
  rvVtxSend(q);

  q = rvVtxBegin(gspk::PRIM_LINE, 2 + 2 * kTicks);
  q = rvVtxAdd(q, kScaleCol, kLeft, kScaleY, kZ);
  q = rvVtxAdd(q, kScaleCol, kScaleRight, kScaleY, kZ);
  // Twelve ticks 20 apart run from 1760 to 1980; the line's end at 2000 has none.
  for (int k = 0; k < kTicks; ++k) {
    q = rvVtxAdd(q, kScaleCol, kLeft + kTickStep * k, kTickTop, kZ);
    q = rvVtxAdd(q, kScaleCol, kLeft + kTickStep * k, kTickBottom, kZ);
  }
  rvVtxSend(q);
}
