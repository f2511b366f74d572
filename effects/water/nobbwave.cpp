#include "effects/water/nobbwave.h"

nobbWaveStruct* nobbWaveInit(wqDataPtr*) { return nullptr; }
void nobbExecWave() {}

// Pending with the mesh: until it lands no area loads one.
int nobbGetWaveDrawFlag(int) { return -1; }
int nobbWaveDrawEnable(int) { return -1; }
int nobbWaveDrawDisable(int) { return -1; }
