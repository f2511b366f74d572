// Scenes whose actors have models: the puppet fixture with the block pools
// formatted, the model system started and the sample model pack as the
// stage's model data, and a frame that also draws the actors.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "events/tspall.h"
#include "events/tspomel.h"
#include "events/tspsys.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "render/screnv.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "system/memory.h"
#include "system/stageinit.h"
#include "tests/events/puppet_fixture.h"
#include "tests/platform/gs_trace.h"
#include "tools/lib/sample_models.h"

namespace testutil {

class ActorTest : public PuppetTest {
 protected:
  void SetUp() override {
    PuppetTest::SetUp();
    memoryAreaptrSet();
    memoryAreaFormat();
    SfxSystemInit(PsfxWorkBuff);
    Vu0ProgTrans();
    rvGsInitEnv();
    static const tools::Bytes pack = tools::sample_model_pack();
    SetSfxData(ee_ptr<u8>(to_main(pack)));
    GameGbl.pause_flag = 0;
    // The game camera as the model system's start-up sets the screen: it
    // looks along +z, so that actors at (0, 0, 300) are in view.
    sceVu0CopyMatrix(GameGbl.wvm, Scr.WvMtx);
    sceVu0CopyMatrix(GameGbl.vsm, Scr.VsMtx);
    sceVu0CopyMatrix(GameGbl.wsm, Scr.WsMtx);
  }
  void TearDown() override {
    PuppetTest::TearDown();
    SetSfxData(nullptr);
  }

  // One frame: the scene's step, the object pass that draws its actors, and
  // the frame's end.
  int step() {
    rvPathReset();
    const int r = ts_pall_work();
    if (ts_pt_check()) {
      ts_pall_draw();
      ts_pall_aftdraw();
    }
    return r;
  }

  // A scene whose main thread starts thread a: an actor with model 500 (of
  // id 1) that runs `body`.
  static std::string with_actor(const std::string& body) {
    return "        CMD_CALL a\n        CMD_END\na:      CMD_TYPE 1 500 -1\n" + body;
  }
  // The actor's body that places it in the camera's view, walking.
  static constexpr const char* kWalking = "CMD_POS 0 0 0 300\nCMD_MOT_PLAY 0 1 0\nCMD_END\n";

  // The vertices that reach the GS while f runs.
  template <class F>
  static int kicks(F f) {
    GsTrace trace;
    f();
    int n = 0;
    for (const auto& w : trace.writes) n += w.reg == SCE_GS_XYZF2 || w.reg == SCE_GS_XYZ2;
    return n;
  }

  // Thread n of the pool and its model's object.
  static TS_CALL& thread(int n) { return pool()[n]; }
  static SFXOBJ* model_of(const TS_CALL& th) { return th.hObj ? th.hObj->pSfx.get() : nullptr; }

  GlobalsGuard more_{SfxDataPtr, Scr};
};

}  // namespace testutil
