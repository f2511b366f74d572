// Vector and matrix types of the VU0 macro-mode library.
#pragma once

#include "platform/ee/eetypes.h"

typedef float FVECTOR[4] __attribute__((aligned(16)));
typedef int IVECTOR[4] __attribute__((aligned(16)));
typedef float FMATRIX[4][4] __attribute__((aligned(16)));

typedef FVECTOR sceVu0FVECTOR;
typedef IVECTOR sceVu0IVECTOR;
typedef FMATRIX sceVu0FMATRIX;

// Macro-mode matrix and vector routines. Matrices hold columns: m[3] is the
// translation, and a point p maps to m[0] p.x + m[1] p.y + m[2] p.z + m[3] p.w.

void sceVu0UnitMatrix(sceVu0FMATRIX m0);
void sceVu0CopyMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1);
// m0 = m1 x m2 (m2 applied first).
void sceVu0MulMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, const sceVu0FMATRIX m2);
// m0 = rotation about X (Y, Z) by rx radians x m1.
void sceVu0RotMatrixX(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, float rx);
void sceVu0RotMatrixY(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, float ry);
void sceVu0RotMatrixZ(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, float rz);
// m0 = m1 moved by tv (x, y, z).
void sceVu0TransMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, const sceVu0FVECTOR tv);
// v0 = m0 v1 divided by its w: x and y (and, with mode 0, z and w) in 12.4
// fixed point; with mode 1 z and w as plain integers. Saturates as the VU's
// float-to-integer conversion does.
void sceVu0RotTransPers(sceVu0IVECTOR v0, const sceVu0FMATRIX m0, const sceVu0FVECTOR v1, int mode);
// v0 = v1 from 12.4 fixed point.
void sceVu0ITOF4Vector(sceVu0FVECTOR v0, const sceVu0IVECTOR v1);
// Nonzero when any of the three points (GS primitive coordinates in pixels)
// lies outside the GS's 4096 x 4096 drawing space: the triangle is rejected.
int sceVu0ClipScreen3(const sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2);
