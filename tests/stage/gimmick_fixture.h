// A stage for the placed gimmicks' steps: the sample stage words' hit maps,
// the record tables taken as the tests set them, and gimmick objects placed
// by hand on route 0.
#pragma once

#include <cstring>

#include "render/sfxobj.h"
#include "stage/ugdata.h"
#include "tests/stage/zako_fixture.h"
#include "tools/lib/sample_items.h"

namespace testutil {

struct GimmickStage : ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    start(tools::build_placement_block({{tools::build_placement_section({}), {}, {}}}, tools::sample_stage_words()));
    ZAKODataBuffp = nullptr;  // the tables below are taken as they are
    saved_tekidata = tekidata;
  }
  void TearDown() override {
    SetSfxData(nullptr);
    tekidata = saved_tekidata;
    ZakoStage::TearDown();
  }

  // A record of type R in the main buffer, for table `slot` of tekidata.
  template <class R>
  static R* table(const R& r, EEPtr<R>* slot) {
    R* p = ee_ptr<R>(getBuff(1, sizeof(R), nullptr, nullptr));
    *p = r;
    *slot = p;
    return p;
  }

  // A placed gimmick of type stat1 and species or model tekipic on route 0
  // at cnt, at height y, row 0 of its table, removed by distance beyond dis.
  static OBJWORK* gimmick(s16 stat1, int tekipic, int cnt, float y = 0.0f, s16 dis = 30000) {
    OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    InitObjWork(o);
    o->stat0 = 3;
    o->stat1 = stat1;
    o->Work = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
    std::memset(o->Work.get(), 0, ZAKO_WORK_BLOCK);
    o->Prim = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
    std::memset(o->Prim.get(), 0, ZAKO_WORK_BLOCK);
    work(o)->tekipic = static_cast<s16>(tekipic);
    work(o)->xzdis = work(o)->ydis = dis;
    o->reg6 = 0;
    o->reg7 = cnt * FX12_ONE;
    o->posi[1] = y;
    o->posi[3] = 1.0f;
    return o;
  }
  static GIMM_COMMON* work(OBJWORK* o) { return static_cast<GIMM_COMMON*>(o->Work.get()); }

  TEKI_DATA saved_tekidata{};
};

}  // namespace testutil
