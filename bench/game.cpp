// The whole game on stage 1 of the sample disc, headless on one core: the
// hero runs to the right under its external input words and everything
// built so far is drawn (map, hero, lights). Fields per second beside the
// console's 59.94, as a multiple of real time.
//
// Where a field's time goes (perf, one core, eight-pixel spans): a field
// draws about 425,000 pixels (the 640 x 224 frame with its overdraw, and
// the area's curved mirror drawing the map once more into the effect
// buffer). Texturing (perspective, bilinear; texel gathers) ~30%, tests and
// stores ~25% (mostly waiting on frame and depth lines), triangle setup
// ~9%, buffer clears, texture decoding and span set-up a few % each; game
// logic, VU kernels, the model transform and lights stay under 1% each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "events/tsevent.h"
#include "events/tspall.h"
#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/host/game_thread.h"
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

void BM_Stage1HeroRunning(benchmark::State& state) {
  // The game's console lines go nowhere while it runs.
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  boot_stage1();
  for (int f = 0; f < 100; ++f) field();  // past the wipe-in
  double seconds = 0;
  long fields = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < 60; ++f) {
      steer();
      field();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fields += 60;
  }
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
  const double per_second = static_cast<double>(fields) / seconds;
  state.counters["fields_per_s"] = per_second;
  state.counters["x_real_time"] = per_second / kConsoleFields;
  std::fprintf(stderr,
               "stage 1, hero running: %.0f fields/s beside the console's %.2f: %.1fx real time (goal >= 20x)\n",
               per_second, kConsoleFields, per_second / kConsoleFields);
}
BENCHMARK(BM_Stage1HeroRunning)->Unit(benchmark::kMillisecond);

}  // namespace

// The game runs on the game thread, whose stack lies in main memory.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return host::run_on_game_thread([] {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
