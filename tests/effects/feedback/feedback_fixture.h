// The feedback effects' world: the drawing effect world with the object
// pass run frame by frame, a stand-in hero whose held object a test sets,
// and counts of records and live particles.
#pragma once

#include <cstring>

#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjfunc.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/effects/framework/pass_fixture.h"
#include "world/objpir0.h"

namespace testutil {

class FeedbackWorld : public DrawingEffectWorld {
 protected:
  void SetUp() override {
    DrawingEffectWorld::SetUp();
    SysGbl.irqc = 0;
    // The hero, in the last record so that no effect claims it.
    hero_ = &ObjWorkBuff[OBJ_POOL_SIZE - 1];
    hero_->stat0 = 1;
    auto* w = ee_ptr<HERO_WORK>(getBuff(1, sizeof(HERO_WORK), nullptr, nullptr));
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    hero_->Work = w;
    GameGbl.pirwen = hero_;
  }

  void hold(_objwork* objw) { static_cast<HERO_WORK*>(hero_->Work.get())->mochifuku = objw; }

  // One object pass over the effect records, then the frame counter steps.
  static void frame() {
    for (auto& o : ObjWorkBuff) {
      if (o.stat0 == CV_EFFECT_FAMILY) cvObjFunc(&o);
    }
    SysGbl.irqc += 1;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  static int records_of(int stat1) {
    int n = 0;
    for (const auto& o : ObjWorkBuff) n += o.stat0 == CV_EFFECT_FAMILY && o.stat1 == stat1;
    return n;
  }
  static _objwork* record_of(int stat1) {
    for (auto& o : ObjWorkBuff) {
      if (o.stat0 == CV_EFFECT_FAMILY && o.stat1 == stat1) return &o;
    }
    return nullptr;
  }
  // Takes every block of the pool that serves bytes until it has none.
  static void exhaust(int bytes) {
    begin_capture();
    while (!cvMemFailed(getmem(bytes))) {
    }
    end_capture();
  }
  // Steps of the effects' generator from seed.
  static u16 steps(u16 seed, int n) {
    for (int i = 0; i < n; ++i) seed = static_cast<u16>(seed * 109u + 1021u);
    return seed;
  }

  _objwork* hero_ = nullptr;
};

}  // namespace testutil
