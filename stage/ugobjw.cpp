#include "stage/ugobjw.h"

#include "system/gamework.h"

OBJWORK* UgGetOBJWORKD(short stat0, short stat1, int start, int* next) {
  OBJWORK* pool = SysGbl.objwork;
  const int n = pool ? SysGbl.n_objw : 0;
  for (int i = start < 0 ? 0 : start; i < n; ++i) {
    if (pool[i].stat0 == stat0 && pool[i].stat1 == stat1) {
      *next = i + 1;
      return &pool[i];
    }
  }
  *next = OBJ_POOL_SIZE + 1;
  return nullptr;
}

// Pending: the hit cylinders of the objects to stand on.
float NoriHitCheck4X(float*, OBJWORK*) { return 28672.0f; }
