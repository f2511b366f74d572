// The IPU library: reset and wait for the unit, and hold and let go of its
// two DMA channels around a change of its input.
#pragma once

#include "platform/ee/eetypes.h"

// The IPU channels' registers as sceIpuStopDMA found them.
struct sceIpuDmaEnv {
  u_int d3madr, d3qwc, d3chcr;          // fromIPU
  u_int d4madr, d4qwc, d4tadr, d4chcr;  // toIPU
  u_int ipubp, ipuctrl;
};

// Resets the IPU (CTRL.RST), waits for it and clears its input (BCLR 0).
void sceIpuInit();
// mode 0 waits until the IPU is idle and returns 0; mode 1 returns 1 while
// it is busy, else 0. A wait with timeout 0 on a command that can never
// finish stops the program (the console would wait forever); with a
// timeout the wait polls CTRL up to timeout times and returns -1.
int sceIpuSync(int mode, u_short timeout);
// Stops both IPU channels, keeping their registers (and BP, CTRL) in env.
void sceIpuStopDMA(sceIpuDmaEnv* env);
// Starts again, from where they stood, the channels that env found running.
void sceIpuRestartDMA(sceIpuDmaEnv* env);
