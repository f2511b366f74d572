// The effect benchmarks' world: a fresh console, formatted game memory and
// object pool, the GS environments set up and sent (the first half drawn)
// and stage 1's effect pictures in their texture slots.
#pragma once

#include <cstring>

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

namespace bench {

// one_pixel cuts the drawing area to one pixel.
inline void effect_world(bool one_pixel = false) {
  constexpr u32 kTexturesAt = 0x00200000;
  platform::reset_console();
  std::memset(static_cast<void*>(&GameGbl), 0, sizeof GameGbl);
  memorySysFormat();
  memoryStageptrSet();
  memoryAreaptrSet();
  memoryAreaFormat();
  rvInitDma();
  rvGsInitEnv();
  if (one_pixel) {
    sceGsScissor& sc = GameGbl.db.draw02.scissor2;
    sc.SCAX1 = sc.SCAX0;
    sc.SCAY1 = sc.SCAY0;
  }
  sceGsPutDrawEnv(&GameGbl.db.giftag0);
  sceGsSyncPath(0, 0);
  GameGbl.fr = 1;
  GameGbl.vision = 0x100;
  SysGbl.objwork = ObjWorkBuff;
  SysGbl.n_objw = OBJ_POOL_SIZE;
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  corvy_sys::env2 = &GameGbl.db.draw02;

  const auto block = tools::build_effect_texture_block(tools::sample_effect_textures());
  std::memcpy(ee_ptr<void>(kTexturesAt), block.data(), block.size());
  auto* b = ee_ptr<u8>(kTexturesAt);
  const auto* head = reinterpret_cast<const CVTEXBLOCK*>(b);
  CTexManager::Instance()->Load(b + head->tex_pack, reinterpret_cast<s8*>(b + head->slot_map));
}

}  // namespace bench
