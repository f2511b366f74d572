// The whole game on stage 1 of the sample disc, headless: the hero runs to
// the right under its external input words and everything built so far is
// drawn (map, hero, lights). Fields per second beside the console's 59.94,
// as a multiple of real time, with the GS inline (0) and on 1, 2, 4 and
// all of the machine's threads (--gs-threads), side by side at the end.
//
// Where a field's time goes (perf, one core, eight-pixel spans): a field
// draws about 700,000 pixels in some 11,000 triangles (the water's and the
// map's), 32,000 spans of 21 pixels on average, with the area's curved
// mirror drawing the map once more into the effect buffer. Texturing
// (perspective, bilinear; texel gathers) ~28%, tests and stores ~20%,
// triangle set-up ~13% (a few rows a triangle), span and texture set-up a
// few % each; the water's vertices and the map planes ~4% each.
// cpu_ms_field is what a field costs on all threads together.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "bench/rate_reporter.h"
#include "events/tsevent.h"
#include "events/tspall.h"
#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/gs/gs.h"
#include "platform/host/game_thread.h"
#include "platform/host/options.h"
#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/pad.h"
#include "tools/lib/sample_world.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

constexpr double kConsoleFields = 59.94;
constexpr s32 kRight = 0x2000;

void boot_stage1() {
  // Headless: nothing looks at the picture, as in the program.
  platform::Settings s;
  s.display.keep_picture = false;
  platform::reset_console(s);
  platform::console().cdvd->insert(PW_SAMPLE_DISC);
  game::boot(0, nullptr);
  tspt_deb = 0;  // the play frame alone, without event scenes
  GameGbl.vision = 0x0100;
  GameInit(&SysGbl);
  for (int f = 0; SysGbl.smode == 1 && f < 100; ++f) {
    yLoopTop();
    GameLoad(&SysGbl);
  }
}

void field() {
  yLoopTop();
  GameMain(&SysGbl);
}

// Keeps the hero running right on area 0's last stretch: back to the start
// point before it reaches the link.
void steer() {
  OBJWORK* hero = GameGbl.pirwen;
  if (!hero || !hero->Work) return;
  auto* h = static_cast<HERO_WORK*>(hero->Work.get());
  h->gimm_flag |= PIR_GIMM_EXINPUT;
  h->ex_lvl = kRight;
  h->ex_trg = 0;
  if (hero->rtw.rtn == 0 && (GetMichinori(&hero->rtw) >> 12) > tools::sample::kA0LinkCnt - 60) {
    SetMichinori(&hero->rtw, tools::sample::kA0StartCnt << 12);
    MichiPosi(&hero->rtw, hero->posi);
  }
}

// CPU time of every thread of the process.
double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game boots once; each run goes on from where the last one left it.
bool booted = false;

void BM_Stage1HeroRunning(benchmark::State& state) {
  // The game's console lines go nowhere while it runs.
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  if (!booted) {
    boot_stage1();
    for (int f = 0; f < 100; ++f) field();  // past the wipe-in
    booted = true;
  }
  const int threads = static_cast<int>(state.range(0));
  platform::console().gs->set_threads(threads);
  for (int f = 0; f < 10; ++f) field();
  double seconds = 0, cpu_seconds = 0;
  long fields = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = process_cpu_seconds();
    for (int f = 0; f < 60; ++f) {
      steer();
      field();
    }
    cpu_seconds += process_cpu_seconds() - c0;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fields += 60;
  }
  platform::console().gs->set_threads(0);
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
  const double per_second = static_cast<double>(fields) / seconds;
  state.counters["fields_per_s"] = per_second;
  state.counters["x_real_time"] = per_second / kConsoleFields;
  // What a field costs on all threads together: on a busy machine the
  // fields a second say little, this still compares builds.
  state.counters["cpu_ms_field"] = cpu_seconds * 1000.0 / static_cast<double>(fields);
}

// All the machine's threads: the game's and the default drawers.
const int kAll = host::default_gs_threads();

BENCHMARK(BM_Stage1HeroRunning)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("gs_threads")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(kAll)
    ->UseRealTime();

}  // namespace

// The game runs on the game thread, whose stack lies in main memory.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return host::run_on_game_thread([] {
    bench::RateReporter reporter("fields_per_s", kConsoleFields);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::string line;
    for (const int n : std::vector<int>{0, 1, 2, 4, kAll}) {
      const auto it = reporter.rates.find("BM_Stage1HeroRunning/gs_threads:" + std::to_string(n) + "/real_time");
      if (it == reporter.rates.end()) continue;
      char part[64];
      std::snprintf(part, sizeof part, "%s%d: %.1fx", line.empty() ? "" : ", ", n, it->second);
      line += part;
    }
    std::fprintf(stderr,
                 "stage 1, hero running, real time by --gs-threads: %s beside the console's %.2f fields/s "
                 "(goals: 0 >= 5x, 1 (two cores) >= 6x, 7 (eight cores) >= 20x)\n",
                 line.c_str(), kConsoleFields);
    benchmark::Shutdown();
    return 0;
  });
}
