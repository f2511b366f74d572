// The area effect block on any bytes: the first byte is the area number,
// the rest the block. The block is loaded as at area start (model pack,
// placement tables, waterfall splines), then the effect objects it started
// run their phases and draw an effect pass. No reader reaches outside the
// block's bytes.
#include <cstdint>
#include <cstring>

#include "effects/framework/cvdata.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjfunc.h"
#include "fuzz/placed.h"
#include "platform/graph/libgraph.h"
#include "platform/host/game_thread.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/drawof.h"
#include "world/objfunc.h"

namespace {

int run(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  memorySysFormat();
  sceGsResetPath();
  rvInitDma();
  rvGsInitEnv();
  GameGbl = GAME_WORK{};
  SysGbl.objwork = ObjWorkBuff;
  SysGbl.n_objw = OBJ_POOL_SIZE;
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  GameGbl.vision = 0x100 | data[0];
  sceVu0UnitMatrix(GameGbl.wsm);
  GameGbl.wsm[3][0] = GameGbl.wsm[3][1] = 2048.0f;
  GameGbl.wsm[3][2] = 100.0f;
  const fuzz::Placed block(data + 1, size - 1);
  cvEffectLoad(block.size() ? block.words() : nullptr, block.size());
  for (int frame = 0; frame < 2; ++frame) {
    for (auto& o : ObjWorkBuff) {
      if (o.stat0 == CV_EFFECT_FAMILY) cvObjFunc(&o);
    }
    cvEff2Begin();
    DrEffObjFunc(ObjWorkBuff);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  return host::run_on_game_thread([&] { return run(data, size); });
}
