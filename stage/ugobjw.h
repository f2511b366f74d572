// Pool searches of the enemy and item objects, and the ride check of the
// objects the hero can stand on.
#pragma once

#include "world/objwork.h"

// The first object of the pool from index start whose family and type are
// stat0 and stat1; *next gets its index + 1 (OBJ_POOL_SIZE + 1 when none).
// Null when none is left.
OBJWORK* UgGetOBJWORKD(short stat0, short stat1, int start, int* next);

// Tests a foot against the object's hit cylinder and marks the object as
// ridden on contact; the object's top height, or 28672.0 without a cylinder.
float NoriHitCheck4X(float* hitposi, OBJWORK* objw);
