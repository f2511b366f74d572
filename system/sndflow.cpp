#include "system/sndflow.h"

// Pending: the stage bank, the event objects' stage start and the music
// following areas.
void yInitStage0() {}
void yInitStage1() {}
void yGameMain() {}
void yGameAreaStart(int) {}
