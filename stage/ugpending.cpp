/*
 * Empty bodies that let callers link and run: a call lands here only while the program has no
 * ordinary definition with the same signature, and it then returns with nothing changed.
 */
#include "stage/ugpending.h"

// Weak: the kinds that own these replace them.
#define UG_PENDING __attribute__((weak))

UG_PENDING void UgItemChildSet(OBJWORK*, ITEM_SUB00*, int) {}

UG_PENDING void BalloonRiseSub(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRiseSubX0(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRiseSubX1(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRiseSubX2(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRiseSubX3(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonTAME(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRazod0(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRazod1(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonPoyo(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonPoyo2(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void DrawOinkTest(OBJWORK*) {}
