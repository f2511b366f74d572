// The map's animation set on any bytes: a count byte n, n block numbers
// (4 bytes each) listed as on screen, then the set's pack entry. The set is
// checked and relocated as the area decode does (one that does not fit is
// dropped there), its records set up, and 120 frames of its programs run
// and drawn. What the set-up and the interpreter accept lies inside the
// entry: every record's block entries, position records and program, and
// every tag and data of main memory the frame's map chain reaches.
#include <cstdint>
#include <cstring>

#include "fuzz/placed.h"
#include "platform/dma/chain.h"
#include "platform/graph/libgraph.h"
#include "platform/host/game_thread.h"
#include "render/map.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vpm.h"
#include "system/gamework.h"
#include "system/memory.h"

namespace {

constexpr int kFrames = 120;

// Addresses of main memory (below the program image) must be the set's.
bool main_memory(u32 a) { return (a & 0x7fffffffu) < 0x40000000u; }

void check_chain(const fuzz::Placed& set) {
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  dma::ChainWalker w("fuzz", {ee_addr(p1_ot)});
  dma::ChainStep s;
  while (w.next(s)) {
    if (main_memory(s.tag_addr) && !set.holds(s.tag_addr, 16)) __builtin_trap();
    if (s.qwc && main_memory(s.madr) && !set.holds(s.madr, u64{s.qwc} * 16)) __builtin_trap();
  }
}

// A record's block entries lie inside the set, its position records start
// inside it or at its end; the program is read inside the set (its counter
// may leave it, which ends the program at its next read).
void check_record(const fuzz::Placed& set, const ANMINFO& a) {
  const u32 entry = infovpa.ver ? 8 : 4;
  if (a.blk && !set.holds(a.blk.raw(), u64{entry} * a.npos)) __builtin_trap();
  if (a.pos && !set.holds(a.pos.raw(), 0)) __builtin_trap();
}

int run(const uint8_t* data, size_t size) {
  memorySysFormat();
  sceGsResetPath();
  rvInitDma();
  rvPathReset();
  GameGbl = GAME_WORK{};
  sceVu0UnitMatrix(GameGbl.wsm);
  GameGbl.cam.scr_z = 512;
  infovpa = VPAINFO{};
  tsi_anm = nullptr;
  const size_t n = size > 0 ? data[0] : 0;
  if (size < 1 + 4 * n) return 0;
  VpmInfo.block_list[0] = static_cast<u32>(n);
  std::memcpy(&VpmInfo.block_list[1], data + 1, 4 * n);
  const size_t head = 1 + 4 * n;
  const fuzz::Placed set(data + head, size - head);
  if (!Vpo2Fits(set.words(), set.size())) return 0;
  DecodeVpo2(set.words(), &infovpa.vpoi);
  infovpa_size = set.size();
  ts_anmVPA_init();
  for (int f = 0; f < kFrames; ++f) {
    for (u32 i = 0; tsi_anm && i < infovpa.n; ++i) check_record(set, tsi_anm.get()[i]);
    rvPathReset();
    ts_anmVPA_draw();
    check_chain(set);
    ts_anmVPA_work();
  }
  infovpa = VPAINFO{};
  infovpa_size = 0;
  tsi_anm = nullptr;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  return host::run_on_game_thread([&] { return run(data, size); });
}
