#include "events/tspomel.h"

// Pending: the model work records on the model system; until it lands no
// actor gets a model.
HOT* ts_pomel_workGet() { return nullptr; }
void ts_pomel_workDel(HOT*) {}
void ts_pomel_modelinit(HOT*, void*) {}
void ts_pomel_modelinit2(HOT*, int) {}
void ts_pomel_motionPause(HOT*, int) {}
float ts_pomel_motionGetFMAX(HOT*) { return 0.0f; }
float ts_pomel_motionGetFrm(HOT*) { return 0.0f; }
void ts_pomel_matrixtrans(HOT*, FVECTOR* out, int) {
  for (int i = 0; i < 3; ++i) (*out)[i] = 0.0f;
  (*out)[3] = 1.0f;
}
void ts_pomel_modelsizeCHG(HOT*, int) {}
void ts_pomel_modelscale(HOT*, float) {}

// Pending: the water surface's wave sets.
void tsWQ_allwaveErase() {}
void tsWQ_waveSet(int) {}
