#include "stage/gimfunc.h"

// Pending: the mechanisms' state tables.
void ObjGimTest(OBJWORK*) {}
void ObjGimTrain(OBJWORK*) {}
void ObjGimViking(OBJWORK*) {}
void ObjGimBridgeB7(OBJWORK*) {}
void ObjGimS2Bridge(OBJWORK*) {}
void ObjGimGpDoor0(OBJWORK*) {}
void ObjGimGpDoor1(OBJWORK*) {}
void ObjGimDoor04Pazzle(OBJWORK*) {}
void ObjSpotLight(OBJWORK*) {}
void ObjGimTest2(OBJWORK*) {}
void SmplZaz(OBJWORK*) {}
