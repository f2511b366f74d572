// Fast scalar routines: fixed Taylor series without range reduction, as
// objects, cameras and effects are tuned against them.
#pragma once

#include "platform/vu/libvu0.h"

float _sin(float rad);
float _cos(float rad);
float _atan2(float y, float x);
float _sqrt(float x);
void InvRotMatrixZYX(float* vec, FMATRIX rotm);
void InvRotMatrixYXZ(float* vec, FMATRIX rotm);
void InvRotMatrixZXY(float* vec, FMATRIX rotm);
