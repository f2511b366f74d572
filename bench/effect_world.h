// The world of the effect draw benchmarks: console, memory and block pools
// fresh, the GS in its first half's environments (with the drawing area cut
// to one pixel when asked, which leaves the draw's own work and the GS's
// register handling), the object pool empty, stage 1's effect pictures in
// their slots and the area's models built on them, and the camera 400 units
// back on the z axis looking along +z.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/sample_stages.h"
#include "world/objfunc.h"

namespace bench {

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

  UgTexAllocInit(8000);  // a fresh texture table for every set-up
  const auto block = tools::build_effect_texture_block(tools::sample_effect_textures());
  std::memcpy(ee_ptr<void>(kTexturesAt), block.data(), block.size());
  auto* b = ee_ptr<u8>(kTexturesAt);
  const auto* head = reinterpret_cast<const CVTEXBLOCK*>(b);
  CTexManager::Instance()->Load(b + head->tex_pack, reinterpret_cast<s8*>(b + head->slot_map));
  cvAreaInit();

  alignas(16) FMATRIX wvm, vsm;
  alignas(16) FVECTOR p = {0, 0, -400, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
  sceVu0CameraMatrix(wvm, p, zd, yd);
  sceVu0ViewScreenMatrix(vsm, 582.0f, 1.0f, 0.5f, 2048.0f, 2048.0f, 1.0f, 65535.0f, 1.0f, 65535.0f);
  sceVu0MulMatrix(GameGbl.wsm, vsm, wvm);
  GameGbl.cam.posi[2] = -400.0f;
}

// The plain reference of the particle draws: the two corners of each of n
// squares projected through its model-to-screen matrix, n items an
// iteration.
inline void corner_projections(benchmark::State& state, CFMatrix* m, int n) {
  alignas(16) CFVector corner[2];
  corner[0].Set(-0.5f, -0.5f, 0.0f, 1.0f);
  corner[1].Set(0.5f, 0.5f, 0.0f, 1.0f);
  alignas(16) int out[2][4];
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    for (int k = 0; k < n; ++k) {
      cvVu0RotTransPers(out[0], m[k], corner[0], 0);
      cvVu0RotTransPers(out[1], m[k], corner[1], 0);
      benchmark::DoNotOptimize(out);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

}  // namespace bench
