#include "effects/water/wqwave.h"

EEPtr<void> wqMovieAdr[WQ_MOVIE_SLOTS];
EEPtr<void> wqWaveAdr;
EEPtr<void> wqSprayAdr;

wqDataPtr wqStartRequest;

void wqInitWave(wqDataPtr* data, int, int) { wqStartRequest = *data; }
void wqExecMovieDecode(int) {}
void wqExecWaveBase() {}
void wqExecWaveEff() {}

// Pending: the wave mesh; until it lands no area loads one.
int nobbGetWaveDrawFlag(int) { return -1; }
int nobbWaveDrawEnable(int) { return -1; }
int nobbWaveDrawDisable(int) { return -1; }
