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
// v0 = v1 with x, y, z turned about X, then Y, then Z by rot's x, y, z:
// m0 = Rz Ry Rx m1.
void sceVu0RotMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, const sceVu0FVECTOR rot);
void sceVu0TransposeMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1);
// The inverse of a rotation and translation (an orthonormal 3 x 3 part):
// the transposed rotation and the translation turned back. Other matrices
// get the same arithmetic, not a general inverse.
void sceVu0InversMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1);
// v0 = m0 v1, all four components.
void sceVu0ApplyMatrix(sceVu0FVECTOR v0, const sceVu0FMATRIX m0, const sceVu0FVECTOR v1);

void sceVu0CopyVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1);
void sceVu0AddVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2);
void sceVu0SubVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2);
void sceVu0MulVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2);
// v0 = v1 t, all four components.
void sceVu0ScaleVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, float t);
// x, y, z scaled; w kept.
void sceVu0ScaleVectorXYZ(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, float t);
// v0 = v1 t + v2 (1 - t).
void sceVu0InterVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2, float t);
// x, y, z of v1 and v2.
float sceVu0InnerProduct(const sceVu0FVECTOR v0, const sceVu0FVECTOR v1);
// v0 = v1 x v2 (x, y, z); w 0.
void sceVu0OuterProduct(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2);
// x, y, z divided by their length; w kept. A zero vector stays zero.
void sceVu0Normalize(sceVu0FVECTOR v0, const sceVu0FVECTOR v1);
// Every component clamped to min..max.
void sceVu0ClampVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, float min, float max);
// Float to integer (truncating, saturating) with 0 or 4 fraction bits, and back.
void sceVu0FTOI0Vector(sceVu0IVECTOR v0, const sceVu0FVECTOR v1);
void sceVu0FTOI4Vector(sceVu0IVECTOR v0, const sceVu0FVECTOR v1);
void sceVu0ITOF0Vector(sceVu0FVECTOR v0, const sceVu0IVECTOR v1);

// The view-to-screen projection. A view-space point (x, y, z) with z > 0
// lands on screen at (cx + scrz ax x / z, cy + scrz ay y / z); its depth is
// az / z + cz, chosen so that z = nearz gives zmax and z = farz gives zmin.
// The matrix's w row is (0, 0, 1, 0): the point's w is its view z.
//   | scrz ax  0        cx  0  |
//   | 0        scrz ay  cy  0  |
//   | 0        0        cz  az |
//   | 0        0        1   0  |
void sceVu0ViewScreenMatrix(sceVu0FMATRIX m, float scrz, float ax, float ay, float cx, float cy, float zmin, float zmax,
                            float nearz, float farz);
// The world-to-view matrix of a camera at p looking along zd with yd as its
// down direction: view z along zd, view y along the part of yd square to it,
// view x = y x z; the camera's position maps to the origin.
void sceVu0CameraMatrix(sceVu0FMATRIX m, const sceVu0FVECTOR p, const sceVu0FVECTOR zd, const sceVu0FVECTOR yd);
// The light matrix of three directions: applied to a unit normal n it gives
// (-l0.n, -l1.n, -l2.n), each l normalised (a light shines along its l).
void sceVu0NormalLightMatrix(sceVu0FMATRIX m, const sceVu0FVECTOR l0, const sceVu0FVECTOR l1, const sceVu0FVECTOR l2);
// The colour matrix: columns the three light colours and the ambient, so
// that applied to (i0, i1, i2, 1) it gives the lit colour.
void sceVu0LightColorMatrix(sceVu0FMATRIX m, const sceVu0FVECTOR c0, const sceVu0FVECTOR c1, const sceVu0FVECTOR c2,
                            const sceVu0FVECTOR a);

// v0 = v1 from 12.4 fixed point.
void sceVu0ITOF4Vector(sceVu0FVECTOR v0, const sceVu0IVECTOR v1);
// Nonzero when any of the three points (GS primitive coordinates in pixels)
// lies outside the GS's 4096 x 4096 drawing space: the triangle is rejected.
int sceVu0ClipScreen3(const sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2);
