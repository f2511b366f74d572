/*
 * Keeps the spray's entry points callable: the start returns null, the frame does nothing.
 */
#include "effects/water/euwave.h"

euWaveStruct* euWaveInit(wqDataPtr*) { return nullptr; }
void euExecWave() {}
