// Any bytes run as the script of an event scene for a bounded number of
// frames: the interpreter must neither crash, nor hang, nor read outside
// the script's entry. The first byte picks how the scene runs (bit 0: a
// game puppet, bit 1: START held, bit 2: no thread pool); the rest is the
// script.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "events/tsevent.h"
#include "events/tspall.h"
#include "platform/host/game_thread.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/cdqueue.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tools/lib/fhm.h"

namespace {

constexpr int kFrames = 300;
constexpr u32 kGuard = 4096;  // poisoned bytes on either side of the pack

// Every thread reads inside the script, or stands at its end.
void check_threads() {
  auto inside = [](u32 a) { return a >= ppsys.scrtop && a <= ppsys.scrend; };
  auto check = [&](const TS_CALL& t) {
    if (t.flag == 0) return;
    if (!inside(t.read.raw()) || (t.ret && !inside(t.ret.raw()))) __builtin_trap();
  };
  check(ppsys.sys);
  if (TS_CALL* pool = ts_pcall_pool(&ppsys))
    for (int i = 0; i < PT_CALL_POOL; ++i) check(pool[i]);
}

int run(const uint8_t* data, size_t size) {
  memorySysFormat();
  // The scene's after-draw sends its fades and window on the DMA channels.
  rvInitDma();
  rvGsInitEnv();
  cD = &CdData;
  cQ = &CdData.Cue;
  cQ->Num = cQ->Exe = cQ->Reg = 0;
  // The scene's sound commands go into an empty sound packet, as after a
  // frame's send (no IOP here to send it to).
  sD = &SndData;
  SndData.Pk = SndPacket + 2;
  SndData.PkNum = 0;
  GameGbl = GAME_WORK{};
  ts_cold_start();
  tspt_deb = 1;
  const u8 how = size > 0 ? data[0] : 0;
  if (!(how & 4)) ts_ptcall_getbuff();
  GameGbl.kpd[0].trg = (how & 2) ? 0x800 : 0;

  tools::FhmWriter w;
  w.add(std::vector<uint8_t>(data + (size > 0 ? 1 : 0), data + size));
  w.add(std::vector<uint8_t>(16, 0));  // the font
  const std::vector<uint8_t> pack = w.build();
  const u32 lo = getBuff(1, kGuard, nullptr, nullptr);
  const u32 at = getBuff(1, static_cast<int>(pack.size()), nullptr, nullptr);
  const u32 hi = getBuff(1, kGuard, nullptr, nullptr);
  std::memcpy(ee_ptr<void>(at), pack.data(), pack.size());
  ASAN_POISON_MEMORY_REGION(ee_ptr<void>(lo), kGuard);
  ASAN_POISON_MEMORY_REGION(ee_ptr<void>(hi), kGuard);

  tspt_pack = at;
  tspt_pack_size = static_cast<u32>(pack.size());
  const s16 mode = (how & 1) ? TSPT_GAME : TSPT_AREA;
  ts_pt_set(mode, 0, 0, 0);
  if (ts_start_gpt(0, mode) == 1) {
    for (int f = 0; f < kFrames; ++f) {
      const int code = ts_pall_work();
      check_threads();
      if (code != 0) break;
      if (ts_pt_check()) ts_pall_aftdraw();
    }
  }
  ASAN_UNPOISON_MEMORY_REGION(ee_ptr<void>(lo), kGuard);
  ASAN_UNPOISON_MEMORY_REGION(ee_ptr<void>(hi), kGuard);
  tspt_pack = tspt_call = 0xffffffffu;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) return 0;
  return host::run_on_game_thread([&] { return run(data, size); });
}
