// The spray from the wave crests, drawn on vector unit 1.
#pragma once

struct wqDataPtr;
struct euWaveStruct;

// Pending: the spray. The start makes none and the frame draws none.
euWaveStruct* euWaveInit(wqDataPtr* data);
void euExecWave();
