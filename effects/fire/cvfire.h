// Entry points of the fire, smoke and explosion effects.
#pragma once

#include "world/objwork.h"

// An explosion at pos: types 0-2 fixed presets, 512 a lightning strike at
// places of its own (pos not used), others three random blasts around pos.
void cvSetExplosion(int type, FVECTOR* pos);

// Small explosion particles at vf: spread area, zoom, life in frames.
void cvSetExp00b(float* vf, float area, float zoom, int life);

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
