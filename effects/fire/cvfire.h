// Entry points of the fire, smoke and explosion effects.
#pragma once

#include "world/objwork.h"

// Small explosion particles at vf: spread area, zoom, life in frames.
void cvSetExp00b(float* vf, float area, float zoom, int life);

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
