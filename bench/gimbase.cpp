// 32 moving floors' frames (G_Base10: the shuttle's step, its hit map's
// matrix and the ride check) beside 32 bare matrix builds of the same floors
// (UggimmHit), in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>

#include "bench/rate_reporter.h"
#include "platform/ee/memory.h"
#include "render/packet.h"
#include "stage/gimbase.h"
#include "stage/uggim.h"
#include "stage/ugmichi.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "system/stagedata.h"
#include "tools/lib/placement_writer.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_items.h"
#include "tools/lib/stagedata_writer.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

constexpr int kFloors = 32;
constexpr int kSpecies = 87;  // the floor on the stage's shared hit map

HERO_WORK g_hero_work;
OBJWORK* g_floors[kFloors] = {};

// A stage of one route along x with the sample stage words, the hero on it
// far from every floor (none is ridden), and 32 floors shuttling between
// two heights at 100-unit steps.
void setup() {
  ee::clear_memory();
  memorySysFormat();
  memoryStageptrSet();
  memoryAreaptrSet();
  memoryAreaFormat();
  SysGbl.objwork = ObjWorkBuff;
  SysGbl.n_objw = OBJ_POOL_SIZE;
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  fontDispID = 0;
  rvInitDma();  // the stage start sends the item textures
  GameGbl.pause_flag = 0;
  UgZakoFuncOn = 1;
  ySeInitGrp();
  ySeInitObj();
  SndData.Pk = SndPacket + 2;
  SndData.PkNum = 0;

  const auto routes = tools::build_route_table({tools::route_from_points({{0, 0, 0}, {20000, 0, 0}}, false)});
  const u32 at = getBuff(1, static_cast<int>(routes.size()), nullptr, nullptr);
  std::memcpy(ee_ptr<void>(at), routes.data(), routes.size());
  InitMichi(ee_ptr<u32>(at));

  OBJWORK* hero = &ObjWorkBuff[0];
  hero->stat0 = 1;
  hero->Work = &g_hero_work;
  GameGbl.pirwen = hero;
  SetRouteNo(&hero->rtw, 0);
  SetMichinori(&hero->rtw, 15000 * FX12_ONE);
  MichiPosi(&hero->rtw, hero->posi);
  hero->posi[3] = 1.0f;

  tools::PackFile f;
  f.set_pack(DATA_UGRIN,
             tools::build_placement_block({{tools::build_placement_section({}), {}, {}}}, tools::sample_stage_words()));
  const tools::Bytes file = f.build();
  const u32 data = getBuff(1, static_cast<int>(file.size()), nullptr, nullptr);
  std::memcpy(ee_ptr<void>(data), file.data(), file.size());
  GameDataTop = ee_ptr<u32>(data);
  GameDataSize = static_cast<u32>(file.size());
  GameGbl.vision = 0x100;
  UgZakoInitStage();
  UgZakoInitArea();
  ZAKODataBuffp = nullptr;  // the table below is taken as it is

  auto* row = ee_ptr<GIMM_BASE10>(getBuff(1, sizeof(GIMM_BASE10), nullptr, nullptr));
  *row = GIMM_BASE10{};
  row->zgene.herootno = -1;
  row->walkspd = 0x1000;
  row->scale = 4096;
  row->target0 = row->target1 = 1000;
  row->ypos0 = -30.0f;
  row->ypos1 = -90.0f;
  row->wait = 10;
  row->dcnt = 10;
  tekidata.gimm_base10 = row;

  for (int i = 0; i < kFloors; ++i) {
    OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    InitObjWork(o);
    o->stat0 = 3;
    o->stat1 = 0x2005;
    o->Work = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
    std::memset(o->Work.get(), 0, ZAKO_WORK_BLOCK);
    o->Prim = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
    std::memset(o->Prim.get(), 0, ZAKO_WORK_BLOCK);
    auto* w = static_cast<GIMM_COMMON*>(o->Work.get());
    w->tekipic = kSpecies;
    w->xzdis = w->ydis = 30000;
    o->reg6 = 0;
    o->reg7 = (1000 + 100 * i) * FX12_ONE;
    o->posi[1] = -30.0f;
    o->posi[3] = 1.0f;
    g_floors[i] = o;
  }
  for (OBJWORK* o : g_floors) G_Base10(o);  // the set-up frame
}

bool all_alive() {
  for (OBJWORK* o : g_floors)
    if (o->stat0 != 3 || o->stat1 != 0x2005) return false;
  return true;
}

void BM_MovingFloors(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    for (OBJWORK* o : g_floors) G_Base10(o);
    benchmark::ClobberMemory();
  }
  if (!all_alive()) state.SkipWithError("a floor went away");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFloors);
}

// The same floors' matrices and ride checks only.
void BM_BareMatrixBuilds(benchmark::State& state) {
  setup();
  float rot[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (auto _ : state) {
    for (OBJWORK* o : g_floors) UggimmHit(o, rot);
    benchmark::ClobberMemory();
  }
  if (!all_alive()) state.SkipWithError("a floor went away");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFloors);
}

}  // namespace

BENCHMARK(BM_MovingFloors);
BENCHMARK(BM_BareMatrixBuilds);

int main(int argc, char** argv) {
  return bench::run_and_summarise(argc, argv, [](std::map<std::string, double>& rates) {
    // Within 4x of the bare builds: a rate of a quarter of theirs or more.
    bench::print_beside("G_Base10 over 32 shuttling floors beside 32 bare UggimmHit matrix builds (goal >= 0.25x):",
                        "floors", rates["BM_MovingFloors"], rates["BM_BareMatrixBuilds"]);
  });
}
