// An effect world ready to draw: the GS environments set up as at boot and
// sent, frame 1 (the effect pass draws into the first half), and the area
// models' pictures in their texture slots.
#pragma once

#include "effects/framework/cvtexmanager.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/sample_area_effects.h"

namespace testutil {

class EffectPass : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    first_half();
  }

  // The sample disc's area-model pictures (slots 26 and 27) as the only
  // effect textures.
  static void load_area_textures() {
    load_debug_font();
    for (int& id : CTexManager::Instance()->m_texID) id = 0;
    auto* block = reinterpret_cast<u8*>(
        in_memory(tools::build_effect_texture_block(tools::sample_area_effect_textures()), 0x00380000));
    const auto* head = reinterpret_cast<const CVTEXBLOCK*>(block);
    CTexManager::Instance()->Load(block + head->tex_pack, reinterpret_cast<s8*>(block + head->slot_map));
  }
};

// The same with the area's effects set up and a camera on the z axis at -200
// looking along +z.
class DrawingEffectWorld : public EffectPass {
 protected:
  void SetUp() override {
    EffectPass::SetUp();
    cvAreaInit();
    look_along_z(-200.0f);
  }
};

}  // namespace testutil
