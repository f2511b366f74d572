// The wave mesh of the water surface, drawn on vector unit 1.
#pragma once

struct wqDataPtr;
struct nobbWaveStruct;

// Pending: the wave mesh. The start makes no mesh and the frame draws none.
nobbWaveStruct* nobbWaveInit(wqDataPtr* data);
void nobbExecWave();

// The draw switch of wave parameter set n of the wave mesh (0 or 1); -1
// when no mesh is loaded or it has no set n. Enable and Disable answer 1,
// or -1 in the same cases (nothing changes).
int nobbGetWaveDrawFlag(int n);
int nobbWaveDrawEnable(int n);
int nobbWaveDrawDisable(int n);
