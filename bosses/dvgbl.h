// The boss group's hooks, type dispatcher and random generator.
#pragma once

#include "platform/vu/libvu0.h"
#include "world/objwork.h"

extern u32 dv_g_rand;

void dvInitRand(int seed);
int dvGetRand();

void dv_InitGbl();
void dv_InitGblArea();
void dv_MainGbl();
void dv_GblDrawScreen();
void dvObjFunc(OBJWORK* objw);
void dv_GblBoss04CalledByPirwen(FVECTOR* kspd);
