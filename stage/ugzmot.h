// Enemy motion control: kinds write a motion request into their work, and
// once per frame the species' handler turns it into an action of the model.
#pragma once

#include "stage/ugdata.h"
#include "stage/ugmodel.h"
#include "world/objwork.h"

constexpr u32 UG_MOT_REQ = 0x80000000u;  // in motno: a request is pending

// Request numbers shared by the kinds.
enum : int {
  UG_MOT_STAND = 0,
  UG_MOT_WALK = 1,
  UG_MOT_JUMP = 2,
  UG_MOT_TURN = 3,
  UG_MOT_LAND = 4,
  UG_MOT_STOP0 = 5,  // 5 to 7 the stop poses
  UG_MOT_START = 0xf0,
};

void UgSetMotStat(ZAKO_WORK* zkw, int no);
void UgResetMotStat(ZAKO_WORK* zkw);
int UgGetMotStat(ZAKO_WORK* zkw);  // the current motion
int UgGetMotTrg(ZAKO_WORK* zkw);   // -1 while a request is pending, else 0
// 1 on the first and on the last frame of the model's current action.
int UgGetMotCntEnd(tOBJECT2* yOp);

// The per-frame driver, after the kind's state function.
void UgZMot(OBJWORK* objw, int tekipic);

// The species handlers.
void UgsetMotion0(OBJWORK* objw);
void UgsetMotion4(OBJWORK* objw);
void setZaz2Motion(OBJWORK* objw);
void setZaz3Motion(OBJWORK* objw);
void setBDRZaz2Motion(OBJWORK* objw);
void setGridzPMotion(OBJWORK* objw);
void setSummitMotion(OBJWORK* objw);
void setFZazMotion(OBJWORK* objw);
void setElbilMotion(OBJWORK* objw);
void setRazodMotion(OBJWORK* objw);
void setTettonMotion(OBJWORK* objw);
void setKittonMotion(OBJWORK* objw);
void setSasarunMotion(OBJWORK* objw);
void setFlyDpMotion(OBJWORK* objw);
void setGullMotion(OBJWORK* objw);
void setVolansMotion(OBJWORK* objw);
void setOuguMotion(OBJWORK* objw);
void setHopZazMotion(OBJWORK* objw);
void setJetpowMotion(OBJWORK* objw);
void setBigGhostZazMotion(OBJWORK* objw);
void setTattoMotion(OBJWORK* objw);
void setOinkMotion(OBJWORK* objw);
void setPargeMotion(OBJWORK* objw);
void setWndMotion(OBJWORK* objw);
void setGunMotion(OBJWORK* objw);
void setGumiMotion(OBJWORK* objw);
void setDoorMotion(OBJWORK* objw);
void setSpindleMotion(OBJWORK* objw);
void setJmpMotion(OBJWORK* objw);
void setTrnMotion(OBJWORK* objw);
void setGridzQMotionT(OBJWORK* objw, int* trg, int no);
