// The cloud sky of the title and the front-end screens: whole KumoDraw
// fields (program upload, gradient, projection on VU0, per-quad packets from
// scratchpad, the model program back) beside the same GS register writes
// sent as one prepared GIF chain, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/rate_reporter.h"
#include "frontend/lmkumo.h"
#include "platform/console.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/gs/gs.h"
#include "platform/host/game_thread.h"
#include "platform/kernel/kernel.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "render/sfxsys.h"
#include "system/gamework.h"
#include "tools/lib/frontend_pictures.h"
#include "tools/lib/gms_writer.h"

namespace {

constexpr u32 kDataAt = 0x01000000;
constexpr u32 kChainAt = 0x01100000;

// The front end at rest with the cloud pictures loaded and the sky set up,
// drawing into the first half.
void setup_sky() {
  platform::reset_console();
  std::memset(static_cast<void*>(&GameGbl), 0, sizeof GameGbl);
  rvInitDma();
  rvGsInitEnv();
  sceGsPutDrawEnv(&GameGbl.db.giftag0);
  sceGsSyncPath(0, 0);
  GameGbl.fr = 2;
  u32 at = kDataAt;
  const auto images = tools::frontend_title_images();
  for (int e = 2; e <= 3; ++e) {
    const std::vector<uint8_t> gms = tools::build_gms(images[static_cast<size_t>(e)]);
    std::memcpy(ee_ptr<u8>(at), gms.data(), gms.size());
    rvLoadGms(ee_ptr<u32>(at));
    sceGsSyncPath(0, 0);
    at += static_cast<u32>((gms.size() + 15) & ~size_t{15});
  }
  Vu0ProgTrans();
  KumoInit();
  KumoCnt = 0.25f;
}

void BM_KumoDraw(benchmark::State& state) {
  setup_sky();
  for (auto _ : state) KumoDraw();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_KumoDraw);

// One field's GS register writes, recorded from KumoDraw, as a single A+D
// chain that is only sent.
void BM_KumoPreparedChain(benchmark::State& state) {
  setup_sky();
  std::vector<std::pair<u32, u64>> writes;
  gs::Gs& gs = *platform::console().gs;
  gs.trace = [&writes](uint32_t reg, uint64_t value) { writes.emplace_back(reg, value); };
  KumoDraw();
  gs.trace = nullptr;
  KumoCnt = 0.25f;
  u64* q = ee_ptr<u64>(kChainAt);
  const int n = static_cast<int>(writes.size());
  // GIF tags loop at most 32767 times: a CNT of one tag and its writes per
  // piece, then an END.
  constexpr int kPiece = 30000;
  for (int first = 0; first < n; first += kPiece) {
    const int m = std::min(kPiece, n - first);
    q = gspk::dma_tag(q, gspk::DMA_CNT, m + 1);
    q = gspk::gif_ad(q, m, first + m == n);
    for (int k = first; k < first + m; ++k)
      q = gspk::ad(q, writes[static_cast<size_t>(k)].first, writes[static_cast<size_t>(k)].second);
  }
  gspk::dma_tag(q, gspk::DMA_END, 0);
  FlushCache(0);
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  for (auto _ : state) {
    gif->chcr &= ~0x40u;
    sceDmaSend(gif, ee_ptr<u64>(kChainAt));
    sceDmaSync(gif, 0, 0);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["writes"] = static_cast<double>(n);
}
BENCHMARK(BM_KumoPreparedChain);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return host::run_on_game_thread([] {
    bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double sky = reporter.rates["BM_KumoDraw"], chain = reporter.rates["BM_KumoPreparedChain"];
    if (sky > 0 && chain > 0) {
      std::printf("\nCloud sky fields per second beside the same writes as one prepared GIF chain:\n");
      std::printf("  KumoDraw %.0f fields/s, prepared chain %.0f fields/s = %.2fx (goal 0.5x or more)\n", sky, chain,
                  sky / chain);
    }
    benchmark::Shutdown();
    return 0;
  });
}
