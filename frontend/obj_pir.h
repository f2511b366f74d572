// The world-map hero (front-end family, stat1 2): the hero's model walking
// route 0 of the area and facing along the mean route direction of the 32
// units behind and ahead of him; CIRCLE steps through his motions. Created
// only by the developer's world-map test.
#pragma once

#include "platform/vu/libvu0.h"
#include "world/objwork.h"

constexpr int RTV_SIZE = 65;  // directions in the ring; the hero's at the middle
extern FVECTOR RTV_Buffer[RTV_SIZE];
extern s32 RTV_Now;

void lmOPW_Setup();
void lmOPW_Entry(OBJWORK* objw);
void lmOPW_Init(OBJWORK* objw);
void lmOPW_Main(OBJWORK* objw);
void lmOPW_Draw(OBJWORK* objw);
void lmOPW_Init_Light();
void lmOPW_Init_RTV_Buffer(RT_WRK* rtw, short route);
// Moves the ring on by one unit of route: the newest slot 32 units ahead.
void lmOPW_Renew_RTV_Buffer(RT_WRK* rtw);
void lmOPW_Get_Rot(OBJWORK* objw);
