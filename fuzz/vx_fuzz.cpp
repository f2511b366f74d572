// A VU1 character model on any bytes: the model pack's entry as the disc
// holds it (VX data, texture image, motion, work), its VX data and texture
// image each in bytes of their own, decoded and drawn with up to 71 joints
// (the first byte), and the frame's packets sent through the VIF to the
// character program. What the decoder accepts lies inside the bytes it came
// in: every skinned part's tag the draw sends, and the material it refers
// to, in the VX data; the texture image's reference in the image.
#include <cstdint>
#include <cstring>

#include "fuzz/placed.h"
#include "platform/dma/chain.h"
#include "platform/graph/libgraph.h"
#include "platform/host/game_thread.h"
#include "render/map.h"
#include "render/packet.h"
#include "render/sfxdata.h"
#include "render/vu1chr.h"
#include "system/memory.h"
#include "system/stagedata.h"

namespace {

FMATRIX ls[72], lc[72], col;

bool ref_inside(const fuzz::Placed& b, const u_long128* tag) {
  if (!b.holds(ee_addr(tag), 16)) return false;
  dma::Tag t;
  std::memcpy(&t.raw, tag, 8);
  return t.id() == dma::TagId::Ref && b.holds(t.addr(), u64{t.qwc()} * 16);
}

int run(const uint8_t* data, size_t size) {
  memorySysFormat();
  sceGsResetPath();
  rvInitDma();
  rvPathReset();
  ts_objtype = TS_NOW_VPO;
  for (int j = 0; j < 72; ++j) {
    sceVu0UnitMatrix(ls[j]);
    sceVu0UnitMatrix(lc[j]);
    ls[j][3][0] = 2048.0f + static_cast<float>(j);
    ls[j][3][1] = 2048.0f;
  }
  sceVu0UnitMatrix(col);
  const int joints = size > 0 ? data[0] % 72 : 0;
  const fuzz::Placed pack(data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  u32 vn = 0, gn = 0;
  const u32* vx = GetFHMEntry(pack.words(), pack.size(), SVX_DATA, &vn);
  const u32* gms = GetFHMEntry(pack.words(), pack.size(), SVX_GMS, &gn);
  if (!vx) return 0;
  const fuzz::Placed v(vx, vn);
  const fuzz::Placed g(gms, gms ? gn : 0);
  TSVU1OBJ o{};
  ts_decode_pmVU1(&o, v.words(), gms ? g.words() : nullptr, v.size(), gms ? g.size() : 0);
  if (o.skin_num > 0) {
    if (!o.dma_skin) __builtin_trap();
    for (int i = 0; i < o.skin_num; ++i) {
      if (!ref_inside(v, o.dma_skin.get() + i)) __builtin_trap();
    }
  }
  if (o.gms != 0 && (!gms || !g.holds(o.gms, u64{o.qwc & 0xffff} * 16))) __builtin_trap();
  ts_draw_pmVU1(&o, joints, ls, lc, &col);
  rvP1Flush(p1_ot + EN_P1OT_OBJ);
  rvPathFlush();
  sceGsSyncPath(0, 0);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  return host::run_on_game_thread([&] { return run(data, size); });
}
