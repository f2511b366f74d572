// Routes carried by moving mechanisms: an ordinary RT_WRK whose rtp points
// into the mechanism's route, in its local units, placed in the world by
// its GIMWORK.hpo_mat.
#pragma once

#include "platform/vu/libvu0.h"
#include "world/objwork.h"
#include "world/route.h"

// The hero's reg0 bit: it rides a mechanism's route.
constexpr s32 PIR_REG0_GIMROUTE = 0x200;

// The first route of the route table at adr.
ROUTE* GimInitMichi(u32* adr);
// Moves rtw onto the route rtp placed by mtx when pos is near one of its
// segments: 0 when moved, -1 when rtp is rtw's route already or no segment
// qualifies.
int GimMichiBunki(RT_WRK* rtw, float* pos, FMATRIX mtx, ROUTE* rtp);
// Offers every mechanism's route to objpw; the last mechanism whose route
// took it, or null.
OBJWORK* rvObjRouteBunki(OBJWORK* objpw);
// The world x and z of rtw on objw's route; nothing without a mechanism.
void GimMichiPosiXZ(RT_WRK* rtw, float* vf, OBJWORK* objw);
// The world direction of rtw's segment on objw's route (all four
// components); nothing without a mechanism.
void GimGetMichiVec(RT_WRK* rtw, float* vf, OBJWORK* objw);
// For the hero riding a mechanism's route: the route number and the route
// distance of the mechanism it stands on; -1 otherwise.
int GimGetMichiNo(OBJWORK* objw);
int GimGetMichinori(OBJWORK* objw);
