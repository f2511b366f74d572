// Vector and matrix types of the VU0 macro-mode library.
#pragma once

#include "platform/ee/eetypes.h"

typedef float FVECTOR[4] __attribute__((aligned(16)));
typedef int IVECTOR[4] __attribute__((aligned(16)));
typedef float FMATRIX[4][4] __attribute__((aligned(16)));

typedef FVECTOR sceVu0FVECTOR;
typedef IVECTOR sceVu0IVECTOR;
typedef FMATRIX sceVu0FMATRIX;
