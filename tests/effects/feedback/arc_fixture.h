// The feedback world with stage 1's effect pictures loaded (the area's
// models rebuilt on them) and a record's draw captured from a cleared frame.
#pragma once

#include "effects/framework/cveffect.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/gs/gs.h"
#include "tests/effects/feedback/feedback_fixture.h"
#include "tools/lib/sample_stages.h"

namespace testutil {

class StageEffectWorld : public FeedbackWorld {
 protected:
  static void load_stage_textures() {
    load_debug_font();
    auto* block = reinterpret_cast<u8*>(
        in_memory(tools::build_effect_texture_block(tools::sample_effect_textures()), 0x00380000));
    const auto* head = reinterpret_cast<const CVTEXBLOCK*>(block);
    CTexManager::Instance()->Load(block + head->tex_pack, reinterpret_cast<s8*>(block + head->slot_map));
    cvAreaInit();
  }
  // The frame cleared, the record drawn, and the 320 x 160 window around
  // the middle of the drawn half.
  static display::Image draw(_objwork* objw) {
    gs::LocalMemory& vram = platform::console().gs->memory();
    const u32 fb = GameGbl.db.draw02.frame2.FBP * 32;
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 640; ++x) vram.write(gs::Psm::CT32, fb, 10, x, y, 0);
    cvEff2Begin();
    objw->DrEff(objw);
    display::Image img(320, 160);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 320; ++x) img.at(x, y) = vram.read(gs::Psm::CT32, fb, 10, 160 + x, 32 + y) | 0xff000000u;
    return img;
  }
};

}  // namespace testutil
