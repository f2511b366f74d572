// The world of the fire, spark and blast effects: effect memory, the GS in
// its first half's environments, the area's effect set-up run and a camera
// on the z axis looking along +z.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "effects/fire/cvexp00.h"
#include "effects/fire/cvfire.h"
#include "effects/fire/cvfireb.h"
#include "effects/fire/cvsparca.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvmfifo.h"
#include "effects/framework/cvobjfunc.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/gs/gs.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/sample_stages.h"
#include "world/drawof.h"

namespace testutil {

class FireWorld : public EffectPass {
 protected:
  void SetUp() override {
    EffectPass::SetUp();
    for (int& id : CTexManager::Instance()->m_texID) id = 0;
    cvAreaInit();
    cvexp00::count = 0;
    rndnum = 0;
    look_along_z(-400.0f);
  }

  // Stage 1's effect pictures in their slots, and the area's models built
  // on them.
  static void load_sample_textures() {
    load_debug_font();  // a fresh texture table: loads do not pile up over the tests
    auto* block = reinterpret_cast<u8*>(in_memory(tools::build_effect_texture_block(tools::sample_effect_textures())));
    const auto* head = reinterpret_cast<const CVTEXBLOCK*>(block);
    CTexManager::Instance()->Load(block + head->tex_pack, reinterpret_cast<s8*>(block + head->slot_map));
    cvAreaInit();
  }

  static void run(_objwork* objw, int frames) {
    for (int i = 0; i < frames; ++i) cvObjFunc(objw);
  }
  // One frame of the whole effect family: the object pass, then the draws.
  static void frame() {
    for (_objwork& o : ObjWorkBuff)
      if (o.stat0 == 6) cvObjFunc(&o);
    cvEff2Begin();
    DrEffObjFunc(ObjWorkBuff);
  }
  // The records of effect type `type` in use.
  static std::vector<_objwork*> records(int type) {
    std::vector<_objwork*> out;
    for (_objwork& o : ObjWorkBuff)
      if (o.stat0 == 6 && o.stat1 == type) out.push_back(&o);
    return out;
  }
  static float* at(float x, float y, float z) {
    alignas(16) static float p[4];
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = 1.0f;
    return p;
  }

  // The record's draw sends the same GS writes through the memory FIFO as
  // on the GIF channel.
  static void expect_same_through_the_ring(_objwork* objw) {
    std::vector<testutil::GsWrite> direct;
    {
      testutil::GsTrace gs;
      objw->DrEff(objw);
      direct = gs.writes;
    }
    testutil::GsTrace gs;
    cvMfifoInit();
    cvMfifoBegin();
    MfifoOn = 1;
    objw->DrEff(objw);
    MfifoOn = 0;
    cvMfifoEnd(ee_ptr<void>(0x70003000u));
    EXPECT_EQ(gs.writes, direct);
  }

  // 160 x 112 pixels around the centre (320, 112) of the half drawn.
  static display::Image centre_picture() {
    display::Image img(160, 112);
    const gs::LocalMemory& vram = platform::console().gs->memory();
    const u32 fb = GameGbl.db.draw02.frame2.FBP * 32;
    for (int y = 0; y < 112; ++y)
      for (int x = 0; x < 160; ++x) img.at(x, y) = vram.read(gs::Psm::CT32, fb, 10, 240 + x, 56 + y) | 0xff000000u;
    return img;
  }
};

}  // namespace testutil
