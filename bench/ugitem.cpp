// The item manager's frame (I_Main) over 256 items all near the hero, beside
// a plain loop of the same 256 distance tests, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "platform/ee/memory.h"
#include "stage/ugitem.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tools/lib/placement_writer.h"
#include "world/objfunc.h"
#include "world/objpir0.h"

namespace {

HERO_WORK g_hero_work;
OBJWORK* g_hero = nullptr;
OBJWORK* g_manager = nullptr;

// 256 items of the kinds that need contact, on a ring of radii 100 to 4000
// about the hero: every one is tested and none is reached, so each frame
// tests all of them again.
void setup() {
  memorySysFormat();
  memoryStageptrSet();
  memoryAreaptrSet();
  memoryAreaFormat();
  SysGbl.objwork = ObjWorkBuff;
  SysGbl.n_objw = OBJ_POOL_SIZE;
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  fontDispID = 0;

  g_hero = &ObjWorkBuff[0];
  g_hero->stat0 = 1;
  g_hero->Work = &g_hero_work;
  g_hero->posi[0] = 5000.0f;
  g_hero->posi[3] = 1.0f;
  GameGbl.pirwen = g_hero;
  GameGbl.pirLife[0] = 3;

  std::vector<tools::ItemRecord> items(ITEM_MAX);
  for (int i = 0; i < ITEM_MAX; ++i) {
    const float a = 0.37f * static_cast<float>(i), r = 100.0f + 15.2f * static_cast<float>(i);
    items[i].si.pos[0] = g_hero->posi[0] + r * std::sin(a);
    items[i].si.pos[1] = -20.0f;
    items[i].si.pos[2] = r * std::cos(a);
    items[i].si.pos[3] = 1.0f;
    items[i].kind = i % 4;  // the gems and the hearts
  }
  const tools::Bytes sec = tools::build_item_section(items);
  ITEMDataBuffp = ee_ptr<u8>(getBuff(1, static_cast<int>(sec.size()), nullptr, nullptr));
  std::memcpy(ITEMDataBuffp, sec.data(), sec.size());
  siworkp = ee_ptr<u8>(getBuff(1, ITEM_MAX * static_cast<int>(sizeof(SI_WORK)), nullptr, nullptr));
  ugitemflag = ee_ptr<s32>(getBuff(1, ZAKO_ITEMFLAGS * 4, nullptr, nullptr));
  std::memset(ugitemflag, 0, ZAKO_ITEMFLAGS * 4);
  itemdataflag = 1;

  g_manager = &ObjWorkBuff[1];
  InitObjWork(g_manager);
  g_manager->stat0 = 2;
  g_manager->stat1 = 0x1000;
  I_Main(g_manager);  // the import
}

void BM_ItemMain(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    I_Main(g_manager);
    benchmark::ClobberMemory();
  }
  int near = 0;
  for (int i = 0; i < ITEM_MAX; ++i) near += uggetItemFlag(i, ugitemflagD);
  if (near != ITEM_MAX || UgDebDPcnt != 0) state.SkipWithError("the items are not all near and untouched");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ITEM_MAX);
}

// The same 256 distance tests against the hero, and nothing else.
void BM_PlainDistanceLoop(benchmark::State& state) {
  setup();
  SI_WORK* r = ee_ptr<SI_WORK>(static_cast<u32>(g_manager->reg0));
  int near = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r);
    for (int i = 0; i < ITEM_MAX; ++i) near += UgGetDistanceXYZ(r[i].pos, g_hero->posi) <= UG_ITEM_NEAR;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(near);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ITEM_MAX);
}

}  // namespace

BENCHMARK(BM_ItemMain);
BENCHMARK(BM_PlainDistanceLoop);

int main(int argc, char** argv) {
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double main = reporter.rates["BM_ItemMain"], plain = reporter.rates["BM_PlainDistanceLoop"];
  if (main > 0 && plain > 0) {
    std::printf("\nI_Main over 256 near items beside a plain loop of their distance tests (goal within 3x):\n");
    std::printf("  %.1f M items/s, plain %.1f M items/s = %.2fx slower\n", main / 1e6, plain / 1e6, plain / main);
  }
  benchmark::Shutdown();
  return 0;
}
