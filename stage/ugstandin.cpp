#include "stage/ugstandin.h"

#define UG_PENDING __attribute__((weak))

UG_PENDING int UgZHitJob(OBJWORK*, ZAKO_COMMON*, ZAKO_BORN*) { return 1; }
UG_PENDING int UgOnikInovol(OBJWORK*, int) { return 0; }
UG_PENDING void cvSetShadow2(float*, float*, tagSFXOBJ*) {}
UG_PENDING void cvSetBoardEffectA(float*, float*, int) {}
UG_PENDING void cvSetEbWaveA(float*) {}
UG_PENDING void cvSetEbMonoA(float*) {}
