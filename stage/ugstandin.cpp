/*
 * Weak definitions with fixed results, which a strong definition overrides at link time.
 */
#include "stage/ugstandin.h"

#define UG_PENDING __attribute__((weak))

UG_PENDING int UgZHitJob(OBJWORK*, ZAKO_COMMON*, ZAKO_BORN*) { return 1; }
UG_PENDING int UgOnikInovol(OBJWORK*, int) { return 0; }
