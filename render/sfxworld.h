// The motion's per-frame step (decode, cross-fade, counters, end state,
// world-space interpolation and the joints' world matrices) and its matrix
// interpolation routines.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/libvu0.h"
#include "render/sfxmot.h"

struct tagSFXOBJ;

// The game's single-precision constants for pi and 2 pi.
constexpr float SFX_PI = 3.141592f;
constexpr float SFX_PI2 = 6.283184f;

void GetSfxWorldMatrix(tagSFXOBJ* pObj);
void SetActCnt(tagSFXOBJ* pObj, float Cnt);
void SetActSpeed(tagSFXOBJ* pObj, float Speed);
void WorldIpMotion(tagSFXOBJ* pObj);

// Linear blend of the four rows, then re-orthonormalised; dm may be m0 or m1.
void LinerInterPolateMatrix(FMATRIX dm, FMATRIX m0, FMATRIX m1, float Weight);
// The same over num matrices; matrix k only when bits k to k + 15 of flag
// are not all 0.
void LinerInterPolateMatrixBuff(FMATRIX* dm, FMATRIX* m0, FMATRIX* m1, int num, u_long flag, float weight);
// Linear blend of all sixteen elements.
void InterPolateMatrixLightTmp2(FMATRIX dm, FMATRIX m0, FMATRIX m1, float Weight);
// The rotation from StartMtx to EndMtx as (unit axis, angle in radians).
void GetInterPolateAxis(FVECTOR* Axis, FMATRIX StartMtx, FMATRIX EndMtx);
// StartMtx turned by Weight times the axis angle (Axis's angle is scaled in
// place), its translation blended linearly.
void AxisInterPolate(FMATRIX DistMtx, FMATRIX StartMtx, FMATRIX EndMtx, FVECTOR* Axis, float Weight);
void axis2mat(FMATRIX m, FVECTOR* axis);
// Series approximations for angles in -pi to pi.
float __sin(float rad);
float __cos(float rad);
