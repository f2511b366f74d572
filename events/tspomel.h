// The actors' models: a model object with its own placement, lights, scale
// and size variant; the forwarding set of the map-object controllers; the
// water-surface switches of the scripts.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

struct tagSFXOBJ;
struct TS_HOBJ;
struct TS_OBJW;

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
  s32 ret;  // end flag of the last draw: 1 a stopping motion at its end, 2 a loop wrapped
};
typedef tOBJECT HOT;
static_assert(sizeof(tOBJECT) == 416 && offsetof(tOBJECT, pSfx) == 392);

// The condition mask of a size variant: 0, 1, 2 → 1, 2, 4; any other → 8.
constexpr int ts_pomel_sizemask(int size) { return size == 0 ? 1 : size == 1 ? 2 : size == 2 ? 4 : 8; }

// The model system's set-up for the developer viewers, on a 1 MB buffer of
// its own.
void ts_pomel_init();
// Per frame before models are drawn: the VU0 program and the outline pass.
void ts_pomel_initF();
// The game camera's matrices into the model renderer's screen record.
void ts_pomel_setM();

// A zeroed record from the block pools; null (with a console line) when
// none is free.
HOT* ts_pomel_workGet();
// Null is ignored; the model object, when made, is erased.
void ts_pomel_workDel(HOT* m);
void ts_init_tobject(HOT* m);
void ts_pomel_modelinit(HOT* m, void* entry);
// Model n of the stage's model data.
void ts_pomel_modelinit2(HOT* m, int n);

// LcMtx: turned about Z, then X, then Y by Rot, then moved by Trans.
void ts_pomel_GetLCMatYXZ(HOT* m);
// Places the model (keep not 0: LcMtx as it is); the last draw's end flag.
int ts_pomel_motion(HOT* m, int keep);
// Starts a motion, blending in when its header asks for it (N: at once).
void ts_pomel_motionSet(HOT* m, int motion);
void ts_pomel_motionSetN(HOT* m, int motion);
void ts_pomel_motionPause(HOT* m, int pause);
float ts_pomel_motionGetFMAX(HOT* m);
float ts_pomel_motionGetFrm(HOT* m);
void ts_pomel_motionSetFrm(HOT* m, float frame);
// World position of a part of the model.
void ts_pomel_matrixtrans(HOT* m, FVECTOR* out, int part);

// Draws the model (hold not 0: its pause left as it is, else the game's);
// the motion's end flag.
int ts_pomel_modeldraw(HOT* m, int hold);
int ts_pomel_modeldraw2(HOT* m);
// The mirror pass's image: a copy of the model object drawn paused without
// outline; the model's motion, outline and lip track stay as they were.
void ts_pomel_modeldrawMir(HOT* m);

void ts_pomel_modelsizeCHG(HOT* m, int size);
void ts_pomel_modelscale(HOT* m, float s);
void ts_pomel_modelclip(HOT* m, int on);
// The outline off.
void ts_pomel_rinkaku(HOT* m);
// A blob shadow at pos for this frame.
void ts_pomel_shadow(HOT* m, FVECTOR* pos);
// Starts the mouth's morph track; lipsOFF ends it.
void ts_pomel_lips(HOT* m, void* data);
void ts_pomel_lipsOFF(HOT* m);

// The map-object controllers' model set.
HOT* ts_to_workget();
void ts_to_workdel(HOT* m);
void ts_to_modelinit2(HOT* m, int n);
int ts_to_motion(HOT* m, int keep);
void ts_to_motionpause(HOT* m, int pause);
float ts_to_motionGFMAX(HOT* m);
void ts_to_motionSFRM(HOT* m, float frame);
void ts_to_setscale(HOT* m, float s);
// The loop argument is not used.
void ts_to_motionset(HOT* m, int motion, int loop);
// Clipping off.
void ts_to_modelclip(HOT* m);
void ts_to_setpos(HOT* m, float x, float y, float z);
void ts_to_setrot(HOT* m, float x, float y, float z);
// Drawn with the renderer's set-up: plainly, with the outline off first, or
// lit by the area's light set n at its position for this draw only.
void ts_to_modeldraw(HOT* m);
void ts_to_modeldrawF(HOT* m);
void ts_to_modeldrawRL(HOT* m, int light);
// A debris model placed by its row; then scaled 6.4 and lit by light set 0.
void ts_set_hobject2(HOT* m, const TS_HOBJ* row);
void ts_set_hobject3(TS_OBJW* w);

// The water surface's wave sets 0-7: all off, and set n on.
void tsWQ_allwaveErase();
void tsWQ_waveSet(int n);
