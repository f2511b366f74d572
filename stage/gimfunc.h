// Stage mechanisms of family 1: the type steps of rows 4 to 14 and the
// creators of the bridges, gates and test floors.
#pragma once

#include "render/sfxobj.h"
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

// Area 0x400: the bridge that opens on switch event 0, the bridge Dov
// breaks, and the two gates.
void SetGimBridgeB7();
void SetGimS2Bridge();
void SetGimGpDoor0();
void SetGimGpDoor1();
// Area 0x909: the floor read from the development host that carries the
// hero along route 0.
void SetGimTest2();
// Types no area creates: the puzzle door of area code vision, the scripted
// test floor, the spotlight and the sample model.
void SetGimDoor04Pazzle(int vision);
void SetGimTest();
void rvSetSpotLight();
void SetSmplZaz();
// The sample model's three fixed lights.
void SmplZazLightInit();

// Dov: one actor outside the pool, owned by the S2 bridge, and its model.
struct TATTO_MODEL {
  s32 cnt;  // set-ups so far
  s32 act;  // current action
  FVECTOR pos;
  FVECTOR rot;
  EEPtr<SFXOBJ> obj;
  s32 pad[3];
};
static_assert(sizeof(TATTO_MODEL) == 64);
extern OBJWORK rvTattoObj;
extern TATTO_MODEL rvTattoModel;
// Dov's route, where he starts (whole units) and his height.
constexpr int TATTO_ROUTE = 4;
constexpr int TATTO_CNT = 1552;
constexpr float TATTO_Y = -464.0f;
// Dov's reg3 when the bridge breaks, and after.
constexpr s32 TATTO_BREAK = 5;
constexpr s32 TATTO_BROKEN = 6;

void rvInitTatto(OBJWORK* actor);
void rvTattoMain(OBJWORK* actor);
void rvDrawActTatto(OBJWORK* actor);
