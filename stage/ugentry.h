// The group's object steps and services that the frame, the type tables and
// the basic services call. The kinds that are written have files of their
// own (zwalk00, zballoon, ugchip, gimbase, gimgun, gimwind, gimgum); ugentry.cpp holds the rest as empty
// steps until they are.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"
#include "world/route.h"

// Family 3 types.
void Z_Walk00(OBJWORK* objw);
void Z_Fly00(OBJWORK* objw);
void Z_Fly01(OBJWORK* objw);
void Z_JAlc00(OBJWORK* objw);
void Z_FAlc00(OBJWORK* objw);
void Z_WAlc00(OBJWORK* objw);
void Z_Walk02(OBJWORK* objw);
void Z_Walk01(OBJWORK* objw);
void Z_Walk04(OBJWORK* objw);
void Z_Flic00(OBJWORK* objw);
void Z_Walk10(OBJWORK* objw);
void Z_Walk05(OBJWORK* objw);
void Z_Walk06(OBJWORK* objw);
void Z_Walk34(OBJWORK* objw);
void IT_Jumpdai(OBJWORK* objw);
void G_Wnd00(OBJWORK* objw);
void G_Gum00(OBJWORK* objw);
void G_Gun00(OBJWORK* objw);
void G_Base00(OBJWORK* objw);
void G_Base10(OBJWORK* objw);
void G_Base11(OBJWORK* objw);
void G_Base12(OBJWORK* objw);
void G_Wnd10(OBJWORK* objw);
void G_Door00(OBJWORK* objw);
void G_Fix00(OBJWORK* objw);
void M_Msil00(OBJWORK* objw);

// Family 2 types.
void Z_Balloon00(OBJWORK* objw);
void Z_Balloon01(OBJWORK* objw);
void Z_BalloonXX(OBJWORK* objw);
void M_Chip00(OBJWORK* objw);

// The species' hit cylinder, or null.
HITTBL2* UgZakoDefHITTBL2(int tekipic);
// The hero's contact with cylinder zhit at objw (or at pos): 0 none, 1 or 2
// the side.
int UgZakoPWHitCheck4(OBJWORK* objw, HITTBL2* zhit);
int UgZakoPWHitCheckGeneral(float* pos, HITTBL2* zhit);
// The captured enemy striking cylinder zhit at objw (or at pos), marked as
// the striker; null when none.
OBJWORK* UgBalloonHitCheck3(OBJWORK* objw, HITTBL2* zhit);
OBJWORK* UgBalloonHitCheckGeneral(float* pos, HITTBL2* zhit);
