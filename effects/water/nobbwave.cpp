#include "effects/water/nobbwave.h"

nobbWaveStruct* nobbWaveInit(wqDataPtr*) { return nullptr; }
void nobbExecWave() {}
