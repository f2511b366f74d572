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
// A smoke source at pos; the record, or null when none is free. The area
// start builds its model (the argument is not read).
_objwork* cvSetSmokeA(float* pos);
void cvInitSmokeA(int);
// Smoke puffs at posi: a stream of life + 1 puffs every 4 frames spread over
// area, growing by scale (B); a burst of four (C); one dust puff of color
// growing by len / 2 (G); a burst and a ring of 32 at right angles to
// direction (D); a flat dust ring as strong as power, 0 to 1 (F).
void cvSetSmokeB(float* posi, float* area, float scale, int life);
void cvSetSmokeC(float* posi);
void cvSetSmokeG(float* posi, int* color, float len);
void cvSetSmokeD(float* posi, float* direction);
void cvSetSmokeF(float* posi, float power);
// An endless smoke source at *ref (or at posi, movable, when ref is null)
// puffing with speed; the record, or null when none is free. cvSetSmokeE
// follows posi itself and drifts by (8, -4, 0, 0).
_objwork* cvSetSmokeE2(float* posi, float* ref, float* speed);
_objwork* cvSetSmokeE(float* posi);
// Stops and moves such a source; a null handle, or one whose record no
// longer holds the source it started, is ignored.
void cvDeleteSmokeE(_objwork* objw);
void cvLocateSmokeE(_objwork* objw, float* posi);
// The missile's blast at posi: a smoke stream, then `life` + 1 spawn
// attempts of flashes in the box `area` that burn what touches the point
// (scale is not read).
void cvSetExp01(float* posi, float* area, float scale, int life);
// The gun's launch blast at posi: a smoke ring along direction, then one
// flash streaking along it.
void cvSetExp02(float* posi, float* direction);
// num sparks (at most 32) at vf: alpha step, colour, gravity.
void cvSetSparcA(float* vf, int num, int alpha, CIVector* ci, float gravity);

// The particle burst of a boss hit at pos; nothing for a null pos.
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

// Board-slide and walking dust at posi for ground material 0 snow, 1
// water, 2 sand, 3 none: a dust puff growing with the length of normal and,
// but for material 3, a small flash along normal. B does nothing.
void cvSetBoardEffectA(float* posi, float* normal, int material);
void cvSetBoardEffectB(float* posi, float* normal, int material);
