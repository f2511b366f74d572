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

// The controllers' models forward to the actors' set. Weak: a test may lend
// stand-in records.
__attribute__((weak)) HOT* ts_to_workget() { return ts_pomel_workGet(); }
__attribute__((weak)) void ts_to_workdel(HOT* m) { ts_pomel_workDel(m); }
// Pending: stepping and drawing the controllers' models.
void ts_to_motion(HOT*, int) {}
float ts_to_motionGFMAX(HOT* m) { return ts_pomel_motionGetFMAX(m); }
void ts_to_motionSFRM(HOT*, float) {}
void ts_to_modeldrawRL(HOT*, int) {}
// Pending: the model renderer's frame set-up.
void ts_pomel_initF() {}
void ts_pomel_setM() {}
