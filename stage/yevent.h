// The route-following event objects: actors of the stage data's event
// tables that appear when the hero passes a point of a route, run their
// steps (move, motion, stay) along their own event routes and vanish at a
// deletion point or after their passes. They live in a list of their own,
// outside the object pool, and draw their own model objects.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "world/route.h"

struct tagSFXOBJ;

constexpr int yEV_AREA_MAX = 20;    // areas of a stage
constexpr int yEV_TABLE_MAX = 128;  // tables of an area
constexpr int yEV_OBJ_MAX = 64;     // live objects
constexpr int yEV_POINT_MAX = 8;    // appearance and deletion points of a table
constexpr int yEV_MNG = 1;          // the slot manager of the objects

// Step types.
enum { yEV_MOVE = 0, yEV_MOTION = 1, yEV_STAY = 2 };

// The head of an event table; TblNum steps follow it.
struct yEvTHEAD {
  char Code[4];
  s32 Object;    // model number
  s32 OutLine;   // 0: outline off
  s32 DefModel;  // not read
  s32 Boot;      // no new object once Count reaches it; 0 no limit
  s32 Loop;      // passes before the object goes; 0 until a deletion point
  s32 Route;     // event route
  s32 TblNum;    // steps
  s32 AppNum;
  s32 DelNum;
  s32 AppRt[yEV_POINT_MAX];   // hero route, -1 (with AppCnt -1: the area's start)
  s32 AppCnt[yEV_POINT_MAX];  // whole units
  s32 DelRt[yEV_POINT_MAX];   // -1: point ignored
  s32 DelCnt[yEV_POINT_MAX];
  s32 DefRot[3];  // degrees added to pitch, yaw and bank
  s32 Index;      // first step of a new object
  s32 RotPrm[2];  // 0: pitch (yaw) does not follow the route
  s32 Scale;      // percent
  s32 Wait;       // hidden frames after the making and after each pass
  s32 Shadow;
};
static_assert(sizeof(yEvTHEAD) == 204 && offsetof(yEvTHEAD, AppRt) == 40 && offsetof(yEvTHEAD, DelCnt) == 136);
static_assert(offsetof(yEvTHEAD, DefRot) == 168 && offsetof(yEvTHEAD, Index) == 180 && offsetof(yEvTHEAD, Wait) == 196);

// One step.
struct yEvTBODY {
  s32 Type;      // yEV_MOVE, yEV_MOTION, yEV_STAY; others never end
  s32 Point[2];  // route positions of a move, 20.12
  s32 Speed[2];  // 20.12 a frame at its start and end
  s32 Rot[3];    // degrees added to pitch and yaw; [2] not read
  s32 Bank[2];   // degrees at the step's start and end
  s32 Motion;
  s32 MotLoop;    // yEV_MOTION: motion loops the step lasts
  s32 Stay;       // yEV_STAY: frames; 0 forever
  s32 ModelSize;  // the model's Condition is 1 << ModelSize
  s32 Light;      // area light set
  s32 Flag;       // ored into the event flag word at the step's start
  s32 SEprog;     // -1 none
  s32 SEsplt;
};
static_assert(sizeof(yEvTBODY) == 72 && offsetof(yEvTBODY, Bank) == 32 && offsetof(yEvTBODY, SEsplt) == 68);

// A registered table of an area.
struct yEvTABLE {
  s32 ActObj;           // live objects made from it
  s32 Count;            // objects made from it in this stage (kept with restart points)
  s32 StartApp;         // the area's start appearance was used in this visit
  EEPtr<yEvTHEAD> pHd;  // null: the table is skipped
  EEPtr<yEvTBODY> pBd;
};
static_assert(sizeof(yEvTABLE) == 20);

struct yEvOBJECT {
  FVECTOR Scale;
  RT_WRK RtWrk;  // on the event route
  EEPtr<tagSFXOBJ> pSfx;
  EEPtr<yEvTABLE> pTbl;
  s32 Idx;  // its slot
  s32 Wait;
  s32 Loop;     // passes done
  s32 MotLoop;  // motion loops in this step
  s32 Frame;    // frames since the pass began
  s32 Frame2;   // frames since the step began
  s32 TblIdx;
  s32 Infinity;  // a stay step that never ends
  s32 Time;      // frames the step lasts
  s32 Dist;      // Point[1] - Point[0]
  s32 Mcn;       // route position last set
  s64 Accel;     // Speed[1]^2 - Speed[0]^2
  s32 Plc;       // segment of the heading target
  s32 RotCnt;    // frames of heading turn done
  FVECTOR dRot;  // per-frame turn of pitch and yaw, bank change in z
  s32 Light;
  s32 LightBak;  // set blended from, -1 none
  float LightCnt;
};
static_assert(sizeof(yEvOBJECT) == 144 && offsetof(yEvOBJECT, Accel) == 88 && offsetof(yEvOBJECT, dRot) == 112);
static_assert(offsetof(yEvOBJECT, LightCnt) == 136);

extern yEvTABLE EvTbl[yEV_AREA_MAX][yEV_TABLE_MAX];
extern s32 tblMax[yEV_AREA_MAX];
extern s32 EvRestart[yEV_AREA_MAX][yEV_TABLE_MAX];
extern yEvOBJECT EvObj[yEV_OBJ_MAX];
extern EEPtr<yEvOBJECT> pEvObj[yEV_OBJ_MAX];
extern s32 ObjNum;
extern s32 NoStageData, NoEvent;
extern u32 EvFlag;
extern s32 TblNum;         // tables of the current area
extern s32 PirRt, PirCnt;  // the hero's route and whole route position this frame
extern s32 RtBak, CntBak;  // the same last frame; -1 after the area's start
extern s32 areaMax;

// The stage and area flow.
void yEvStageInit();
void yEvAreaInit();
void yEvObjAllDel();
void yEvPushRestart();
void yEvPopRestart();
// The event objects' drawing set-up and their step, inside the frame's draw pass.
void yEvInitFrame();
void yEvObjMain();
// The flag word of this frame's step starts.
u32 yEvGetFlag();

// The steps of yEvObjMain, and the object services under them.
void yEvObjAppear();
void yEvObjCtrl();
void yEvObjDraw();
void yEvObjMake(yEvTABLE* tbl);
void yEvObjDel(int i);
void yEvObjMoveInit(yEvOBJECT* obj);
void yEvObjMove(yEvOBJECT* obj);
void yEvObjMukiChange(yEvOBJECT* obj);
void yEvObjMuki(yEvOBJECT* obj);
void yEvObjBankChange(yEvOBJECT* obj);
// Wraps the three angles into -pi..pi; a non-finite angle becomes 0.
void yAngleClip(float* rot);
