// The wave mesh of the water surface, drawn on vector unit 1.
#pragma once

struct wqDataPtr;
struct nobbWaveStruct;

// Pending: the wave mesh. The start makes no mesh and the frame draws none.
nobbWaveStruct* nobbWaveInit(wqDataPtr* data);
void nobbExecWave();
