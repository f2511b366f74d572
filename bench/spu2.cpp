// Mixing all 48 voices for one second of sound, as a fraction of real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "platform/console.h"
#include "platform/spu2/libsd.h"
#include "platform/spu2/spu2.h"
#include "tools/lib/adpcm_encoder.h"

namespace {

void BM_Mix48VoicesOneSecond(benchmark::State& state) {
  platform::reset_console();
  auto& spu = *platform::console().spu2;
  // Every voice loops a tone of its own at its own pitch, envelope running.
  for (int i = 0; i < 48; ++i) {
    // Voices 0 to 23 belong to core 0 and the rest to core 1: i = 30 is voice 6 of core 1.
    const int core = i / 24, v = i % 24;
    const auto tone = tools::adpcm_encode(tools::sine(200.0 + 37.0 * i, 0.25, 44100, 8000.0), 0);
    // Tones start 0x8000 bytes apart, the last at 0x188000; a longer tone would run into the next
    // one.
    const uint32_t addr = 0x10000 + static_cast<uint32_t>(i) * 0x8000;
    std::copy(tone.begin(), tone.end(), spu.mem(addr, static_cast<uint32_t>(tone.size())));
    const uint16_t e = static_cast<uint16_t>(SD_VOICE(v) | core);
    sceSdSetAddr(SD_VA_SSA | e, addr);
    sceSdSetParam(SD_VP_PITCH | e, static_cast<uint16_t>(0x0800 + 97 * i));
    sceSdSetParam(SD_VP_ADSR1 | e, 0x2f0f);
    sceSdSetParam(SD_VP_ADSR2 | e, 0x1fc0);
    sceSdSetParam(SD_VP_VOLL | e, 0x0800);
    sceSdSetParam(SD_VP_VOLR | e, 0x0800);
    // Key-on comes last, so the voice starts with its address, pitch, envelope and volumes already
    // set.
    sceSdSetSwitch(static_cast<uint16_t>(SD_S_KON | core), 1u << v);
  }
  for (int c = 0; c < 2; ++c) spu.set_master(c, 0x3fff, 0x3fff);
  double seconds = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // One second: 59.94 fields.
    for (int f = 0; f < 60; ++f) spu.mix_field();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
  }
  // The mean time of a pass over the sound it makes: 0.02 s a pass gives about 0.01998, printed as
  // 2.00%.
  const double fraction = seconds / runs / (60.0 / 59.94);
  state.counters["real_time_fraction"] = fraction;
  std::printf("mixing 48 voices: %.2f%% of one core for one second of sound (goal <= 2%%)\n", 100 * fraction);
}
BENCHMARK(BM_Mix48VoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
