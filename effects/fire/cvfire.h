// Entry points of the fire, smoke and explosion effects.
#pragma once

#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

// Small explosion particles at vf: spread area, zoom, life in frames.
void cvSetExp00b(float* vf, float area, float zoom, int life);
// The same with zoom 10.
void cvSetExp00(float* vf, float area, int life);
// Per-area particle models of the explosion particles and the fire.
void cvInitExp00();
void cvInitFireB();

// A placed fire at pos (x, y, z, w copied as they are) with the default
// settings, or with the fixed settings of kind 0, 1 or 2; the record, or null
// when none is free.
_objwork* cvSetFireB(float* pos);
_objwork* cvSetFireB_Test(CVector<float>& pos, int kind);
// A smoke source at pos; the record, or null when none is free.
_objwork* cvSetSmokeA(float* pos);
// A smoke source at posi (ref may be null) drifting with speed; the record, or
// null when none is free. cvSetSmokeE drifts by (8, -4, 0, 0) from posi.
_objwork* cvSetSmokeE2(float* posi, float* ref, float* speed);
_objwork* cvSetSmokeE(float* posi);
// One smoke puff at posi.
void cvSetSmokeC(float* posi);
// The smoke where a jump stand throws the hero, at posi of size.
void cvSetSmokeF(float* posi, float size);
// The cannon's launch blast at posi along direction.
void cvSetExp02(float* posi, float* direction);
// num sparks (at most 32) at vf: alpha step, colour, gravity.
void cvSetSparcA(float* vf, int num, int alpha, CIVector* ci, float gravity);

// The particle burst of a boss hit at pos (pos may be null).
void cvSetBosshitA(float* pos);
// An explosion at pos: presets 0, 1, 2 and 512; any other type three random
// blasts within 150 of pos.
void cvSetExplosion(int type, float* pos);

// Dispatchers of the plain-function effects, by effect type: fire B (3),
// smoke A (4), explosion control (9), sparks (12), Exp00 (13), fragments
// (16), Shougrd (17).
void cvObjFireB(_objwork* objw);
void cvObjSmokeA(_objwork* objw);
void cvObjExpcntA(_objwork* objw);
void cvObjSparcA(_objwork* objw);
void cvObjExp00(_objwork* objw);
void cvObjHahenA(_objwork* objw);
void cvObjShougrdA(_objwork* objw);

// One board-dust puff at posi moving along dir (w 1); kind is the ground
// material: 0 snow, 1 water, 2 sand, 3 none.
void cvSetBoardEffectA(float* posi, float* dir, int kind);
