/*
 * Waits on the IPU, and saves, stops and restarts its DMA channels, all through registers whose
 * busy and start bits steer the flow.
 */
#include "platform/ipu/libipu.h"

#include "platform/console.h"
#include "platform/dma/regs.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/ipu/ipu.h"

void sceIpuInit() {
  *IPU_CTRL = ipu::Ctrl::kRst;
  sceIpuSync(0, 0);
  *IPU_CMD = ipu::kBclr << 28;
  sceIpuSync(0, 0);
}

int sceIpuSync(int mode, u_short timeout) {
  if (mode != 0) return (*IPU_CTRL & ipu::Ctrl::kBusy) ? 1 : 0;
  // A timeout of 2 gives up with -1 on the third busy reading; a timeout of 0 ends the program on
  // the first.
  for (u_int polls = 0; *IPU_CTRL & ipu::Ctrl::kBusy; ++polls) {
    if (timeout == 0) {
      const char* why = platform::console().ipu->holdup();
      ee::fatal("sceIpuSync: the IPU can never finish (%s): the console would wait here forever", why ? why : "busy");
    }
    if (polls >= timeout) return -1;
  }
  return 0;
}

void sceIpuStopDMA(sceIpuDmaEnv* env) {
  env->d3chcr = *D3_CHCR;
  env->d3madr = *D3_MADR;
  env->d3qwc = *D3_QWC;
  env->d4chcr = *D4_CHCR;
  env->d4madr = *D4_MADR;
  env->d4qwc = *D4_QWC;
  env->d4tadr = *D4_TADR;
  env->ipubp = static_cast<u_int>(*IPU_BP);
  env->ipuctrl = *IPU_CTRL;
  *D3_CHCR = env->d3chcr & ~dma::kChcrStr;
  *D4_CHCR = env->d4chcr & ~dma::kChcrStr;
}

void sceIpuRestartDMA(sceIpuDmaEnv* env) {
  // Only channels saved as running start again, each with CHCR written last: its start bit sets
  // the transfer going from the address and count already in place.
  if (env->d4chcr & dma::kChcrStr) {
    *D4_MADR = env->d4madr;
    *D4_QWC = env->d4qwc;
    *D4_TADR = env->d4tadr;
    *D4_CHCR = env->d4chcr;
  }
  if (env->d3chcr & dma::kChcrStr) {
    *D3_MADR = env->d3madr;
    *D3_QWC = env->d3qwc;
    *D3_CHCR = env->d3chcr;
  }
}
