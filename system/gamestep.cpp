#include "system/gamestep.h"

#include <cstdio>

#include "platform/graph/libgraph.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/pad.h"
#include "system/sound.h"

namespace {

// The end of a game frame: vertical-blank wait and buffer swap.
void end_frame() {
  yLoopBottom();
  GameGbl.inter = sceGsSyncV(0) ? 0 : 1;
  GameGbl.fr += 1;
}

}  // namespace

// Pending: the full steps (load buffer, stage reads and set-ups, the 35 steps
// of a frame of play). Until they land the steps keep the frame rhythm, the
// pads and the quit combination.
int GameInit(SYSGBL* sys) {
  rvInitPS2();
  GameGbl.pirZanki[0] = 3;
  GameGbl.pause_flag2 = 0;
  memoryStageFormat();
  sys->smode += 1;
  std::printf("game init\n");
  return 0;
}

int GameLoad(SYSGBL* sys) {
  end_frame();
  sys->smode += 1;
  return 0;
}

int GameMain(SYSGBL*) {
  rvGetPad();
  for (int n = 0; n < 2; ++n) {
    GameGbl.kpd[n].lvl = rvGetPlvl(n);
    GameGbl.kpd[n].trg = static_cast<u16>(rvGetPtrg(n));
    GameGbl.kpd[n].rep = static_cast<u16>(rvGetPrep(n));
  }
  if ((GameGbl.kpd[0].lvl & 0x10f) == 0x10f && (GameGbl.kpd[0].trg & 0x800)) {
    ySndReset();
    yPre2SetSW(0);
  }
  end_frame();
  return 0;
}
