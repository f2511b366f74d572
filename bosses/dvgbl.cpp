#include "bosses/dvgbl.h"

#include "system/gamework.h"

u32 dv_g_rand = 1;

void dvInitRand(int seed) { dv_g_rand = seed == 0 ? 1u : static_cast<u32>(seed); }

// A 15-bit shift register: every non-zero state runs through all 32767 values.
int dvGetRand() {
  const u32 x = dv_g_rand;
  dv_g_rand = (((x & 1) << 14) | ((x & 0x7fff) >> 1)) ^ ((x & 1) << 7);
  return static_cast<int>(dv_g_rand) - 1;
}

void dv_InitGbl() { dvInitRand(static_cast<int>(SysGbl.irqc)); }

// Pending: the boss of stages 21 to 28, the boss HUD and the boss types.
void dv_InitGblArea() {}
void dv_MainGbl() {}
void dv_GblDrawScreen() {}
void dvObjFunc(OBJWORK*) {}
void dv_GblBoss04CalledByPirwen(FVECTOR*) {}
