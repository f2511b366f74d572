/*
 * Supplies weak fallbacks so that the program links before the real functions exist; a strong
 * definition with the same signature takes over at link time. The step functions leave their
 * object untouched and the setters return null, so callers must accept null.
 */
#include "bosses/dvpending.h"

// Weak: the types that own these replace them.
#define DV_PENDING __attribute__((weak))

// The header also declares dvBoss06, dvBoss06MistBall and dvSetBoss06, which have no fallback here
// and need a definition elsewhere.
DV_PENDING void dvBoss02(OBJWORK*) {}
DV_PENDING void dvBoss02Bunsin(OBJWORK*) {}
DV_PENDING void dvBoss_Gimm(OBJWORK*) {}
DV_PENDING void dvBoss04(OBJWORK*) {}
DV_PENDING void dvBoostRing(OBJWORK*) {}
DV_PENDING void dvAttackNut(OBJWORK*) {}
DV_PENDING void dvBZaz(OBJWORK*) {}
DV_PENDING void dvBZazPa(OBJWORK*) {}
DV_PENDING void dvAttackIce(OBJWORK*) {}
DV_PENDING void dvBoss07(OBJWORK*) {}
DV_PENDING void dvB7Bit(OBJWORK*) {}
DV_PENDING void dvZakoBalloon(OBJWORK*) {}
DV_PENDING void dvBoss08(OBJWORK*) {}
DV_PENDING void dvItem(OBJWORK*) {}
DV_PENDING void dvZDov(OBJWORK*) {}
DV_PENDING void dvZDov2(OBJWORK*) {}
DV_PENDING void dvZDov2Pa(OBJWORK*) {}
DV_PENDING void dvSound(OBJWORK*) {}
DV_PENDING void dvZObake(OBJWORK*) {}

DV_PENDING OBJWORK* dvSetZDov() { return nullptr; }
DV_PENDING OBJWORK* dvSetZDov2Pa() { return nullptr; }
DV_PENDING OBJWORK* dvSetBoss02() { return nullptr; }
DV_PENDING OBJWORK* dvSetBoss04() { return nullptr; }
DV_PENDING OBJWORK* dvSetBoss07() { return nullptr; }
DV_PENDING OBJWORK* dvSetBoss08() { return nullptr; }

DV_PENDING void dvBoss04PirwenControlMain(FVECTOR*) {}
