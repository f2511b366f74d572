// The boss group's objects whose own code is not written yet: the step
// functions of the type table, the setters the area start calls, and the
// fourth boss's control of the sliding hero. They do nothing and create
// nothing; each type's own file replaces its entries.
#pragma once

#include "platform/vu/libvu0.h"
#include "world/objwork.h"

void dvBoss02(OBJWORK* objw);
void dvBoss02Bunsin(OBJWORK* objw);
void dvBoss06(OBJWORK* objw);
void dvBoss06MistBall(OBJWORK* objw);
void dvBoss_Gimm(OBJWORK* objw);
void dvBoss04(OBJWORK* objw);
void dvBoostRing(OBJWORK* objw);
void dvAttackNut(OBJWORK* objw);
void dvBZaz(OBJWORK* objw);
void dvBZazPa(OBJWORK* objw);
void dvAttackIce(OBJWORK* objw);
void dvBoss07(OBJWORK* objw);
void dvB7Bit(OBJWORK* objw);
void dvZakoBalloon(OBJWORK* objw);
void dvBoss08(OBJWORK* objw);
void dvItem(OBJWORK* objw);
void dvZDov(OBJWORK* objw);
void dvZDov2(OBJWORK* objw);
void dvZDov2Pa(OBJWORK* objw);
void dvSound(OBJWORK* objw);
void dvZObake(OBJWORK* objw);

// The setters of the area start: the object, or null when none was made.
OBJWORK* dvSetZDov();
OBJWORK* dvSetZDov2Pa();
OBJWORK* dvSetBoss02();
OBJWORK* dvSetBoss04();
OBJWORK* dvSetBoss06();
OBJWORK* dvSetBoss07();
OBJWORK* dvSetBoss08();

void dvBoss04PirwenControlMain(FVECTOR* kspd);
