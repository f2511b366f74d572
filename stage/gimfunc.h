// Stage mechanisms of family 1.
#pragma once

#include "world/objwork.h"

void ObjGimTest(OBJWORK* objw);
void ObjGimTrain(OBJWORK* objw);
void ObjGimViking(OBJWORK* objw);
void ObjGimBridgeB7(OBJWORK* objw);
void ObjGimS2Bridge(OBJWORK* objw);
void ObjGimGpDoor0(OBJWORK* objw);
void ObjGimGpDoor1(OBJWORK* objw);
void ObjGimDoor04Pazzle(OBJWORK* objw);
void ObjSpotLight(OBJWORK* objw);
void ObjGimTest2(OBJWORK* objw);
void SmplZaz(OBJWORK* objw);
