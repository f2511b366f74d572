// The actors' models: a model object with its own placement, lights, scale
// and size variant.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

struct tagSFXOBJ;

struct tCOORD {
  FVECTOR Rot;    // radians
  FVECTOR Trans;  // w 1
  FMATRIX LcMtx, LwMtx, LsMtx, LvMtx, LcLightMtx;
  EEPtr<tCOORD> Super;
  s32 Flag;
};

struct tOBJECT {
  tCOORD Base;
  EEPtr<float[4][4]> pNormalLight;  // handed to the model when drawn; null: its own
  EEPtr<float[4][4]> pLightColor;
  float Scale;
  s32 Size;  // size variant 0-3
  s32 Fuku, OutLine;
  EEPtr<tagSFXOBJ> pSfx;
  EEPtr<void> pMot;
  s32 ret;  // end flag of the last draw
};
typedef tOBJECT HOT;

HOT* ts_pomel_workGet();
void ts_pomel_workDel(HOT* m);
void ts_pomel_modelinit(HOT* m, void* entry);
void ts_pomel_modelinit2(HOT* m, int n);
void ts_pomel_motionPause(HOT* m, int pause);
float ts_pomel_motionGetFMAX(HOT* m);
float ts_pomel_motionGetFrm(HOT* m);
void ts_pomel_matrixtrans(HOT* m, FVECTOR* out, int part);
void ts_pomel_modelsizeCHG(HOT* m, int size);
void ts_pomel_modelscale(HOT* m, float s);

void tsWQ_allwaveErase();
void tsWQ_waveSet(int n);

// The map-object controllers' model set.
HOT* ts_to_workget();
void ts_to_workdel(HOT* m);
void ts_to_motion(HOT* m, int pause);
float ts_to_motionGFMAX(HOT* m);
void ts_to_motionSFRM(HOT* m, float frame);
void ts_to_modeldrawRL(HOT* m, int light);
// The model renderer's frame prologue and matrices.
void ts_pomel_initF();
void ts_pomel_setM();
