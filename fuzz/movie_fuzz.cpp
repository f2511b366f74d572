// A movie texture on any bytes: a gimmick pack entry as the area start meets
// it. The entry is checked against its size, a slot opened on it, and
// pictures decoded on the IPU (one more than the stream has, so that the
// index wraps) and their uploads built, as the water surface does each frame.
// No reader, and no transfer of the stream to the IPU, reaches outside the
// entry's bytes; a picture's pixels stay in the slot's picture buffers.
#include <cstdint>

#include "effects/water/wqipu.h"
#include "effects/water/wqwave.h"
#include "fuzz/placed.h"
#include "platform/host/game_thread.h"
#include "system/memory.h"

namespace {

constexpr u32 kMostDecodes = 40;

int run(const uint8_t* data, size_t size) {
  memorySysFormat();
  wqWaveGlobal = wqWaveStruct{};
  _ipuTimeout = 1;  // a picture the IPU cannot finish times out sooner
  const fuzz::Placed entry(data, size);
  if (!wqIPU_checkBsdataSize(entry.words(), entry.size())) return 0;
  wembMovieStruct* w = wembMovieInit(entry.words(), WQ_MOVIE_TBP, 0);
  if (w == nullptr) return 0;
  wqIDEC_MOVIE& m = w->movie;
  auto* packet = static_cast<u_long128*>(wqGetBuf64(WQ_UPLOAD_CHAIN_BYTES));
  const u32 decodes = m.nframes < kMostDecodes ? m.nframes + 1 : kMostDecodes;
  for (u32 i = 0; i < decodes; ++i) {
    wqIPU_decode(&m);
    wqIPU_syncDecode(&m);
    const u_long128* end = wqIPU_mkDmaTagOfSendTexVIF(packet, m.cscBuff[m.currentBufNo].get(), &m);
    if (end - packet > static_cast<ptrdiff_t>(WQ_UPLOAD_CHAIN_BYTES / 16)) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  return host::run_on_game_thread([&] { return run(data, size); });
}
