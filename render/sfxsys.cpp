#include "render/sfxsys.h"

// Pending: model memory, the model data pack, the model objects and the VU0
// microprogram.
void SfxSystemInit(int*) {}
void SetSfxData(void*) {}
void SetObjAllPause(int) {}
void Vu0ProgTrans() {}
