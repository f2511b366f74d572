// The area's effect set-up (cvAreaInit: every model, table and singleton of
// the area rebuilt, with stage 1's effect pictures in their slots) beside a
// plain memset of the same main-buffer bytes, in the same run. The area
// memory, block pools and object pool are reset between calls, untimed, as
// the game's area set-up does before each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/effect_world.h"
#include "bench/rate_reporter.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/sample_stages.h"
#include "world/objfunc.h"

namespace {

u32 g_bytes;  // the main-buffer bytes one area start takes

// The console lines of the memory resets go nowhere while timing.
class Quiet {
 public:
  Quiet() : saved_(dup(1)) {
    std::fflush(stdout);
    if (FILE* n = std::fopen("/dev/null", "w")) {
      dup2(fileno(n), 1);
      std::fclose(n);
    }
  }
  ~Quiet() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

void reset_area() {
  memoryAreaFormat();
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
}

void setup() {
  Quiet q;
  bench::effect_world();
  reset_area();
  const u32 before = buffstartptr;
  cvAreaInit();
  g_bytes = buffstartptr - before;
}

// Runs body once per iteration after an untimed area reset.
template <class F>
void area_starts(benchmark::State& state, F body) {
  setup();
  Quiet q;
  for (auto _ : state) {
    state.PauseTiming();
    reset_area();
    state.ResumeTiming();
    body();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_AreaInit(benchmark::State& state) {
  area_starts(state, [] { cvAreaInit(); });
}

// The same bytes cleared, from the same place, under the same pauses.
void BM_MemsetOfItsBytes(benchmark::State& state) {
  area_starts(state, [] {
    std::memset(ee_ptr<void>(buffstartptr), 0, g_bytes);
    benchmark::ClobberMemory();
  });
}

}  // namespace

BENCHMARK(BM_AreaInit);
BENCHMARK(BM_MemsetOfItsBytes);

int main(int argc, char** argv) {
  return bench::run_and_summarise(argc, argv, [](std::map<std::string, double>& r) {
    const double a = r["BM_AreaInit"], m = r["BM_MemsetOfItsBytes"];
    bench::print_beside("Area effect set-up beside a memset of the main-buffer bytes it takes:", "area starts", a, m);
    if (a > 0 && m > 0)
      std::printf("  %.3f ms per area start (goal under 2 ms), memset of %u bytes %.4f ms\n", 1e3 / a, g_bytes,
                  1e3 / m);
  });
}
