// An effect world ready to draw: the GS environments set up as at boot and
// sent, frame 1 (the effect pass draws into the first half), a camera
// helper and the area models' pictures in their texture slots.
#pragma once

#include "effects/framework/cvtexmanager.h"
#include "platform/graph/libgraph.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/sample_area_effects.h"

namespace testutil {

class EffectPass : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    rvGsInitEnv();
    sceGsPutDrawEnv(&GameGbl.db.giftag0);
    sceGsSyncPath(0, 0);
    GameGbl.fr = 1;
  }

  // A camera on the z axis at z looking along +z, its screen 582 away; the
  // field's lines are half as many as the columns.
  static void camera_on_z(float z) {
    alignas(16) FVECTOR p = {0, 0, z, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
    sceVu0CameraMatrix(GameGbl.wvm, p, zd, yd);
    sceVu0ViewScreenMatrix(GameGbl.vsm, 582.0f, 1.0f, 0.5f, 2048.0f, 2048.0f, 1.0f, 65535.0f, 1.0f, 65535.0f);
    sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
    GameGbl.cam.posi[2] = z;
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

}  // namespace testutil
