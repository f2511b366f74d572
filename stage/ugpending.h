// Services the captured enemy and the hit job call that belong to other kinds
// of the group: sound requests, debris chips, motion, model set-up and draw
// callbacks, the gimmick hit map, released items and the special species.
// Until those kinds are written their definitions here are weak stand-ins.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

struct tagSFXOBJ;

typedef void (*UGDRAWFUNC)(OBJWORK*);

// Sound request slots of objw's work: key-on, key-on unless the number is
// already held, key-off of a loop, pitch, clear; the slot index or -1.
int UgSeOnReq(OBJWORK* objw, int se_no);
int UgSeOnReqOnly(OBJWORK* objw, int se_no);
int UgSeOffReq(OBJWORK* objw, int se_no);
int UgSePitReq(OBJWORK* objw, int se_no, int pit);
int UgSeClrReq(OBJWORK* objw, int se_no);
// Services objw's request slots with the sound set of species tekipic.
void UgZSe(OBJWORK* objw, int tekipic);
// Debris chips of species type thrown off oya.
void UgSetChip(OBJWORK* oya, int type);

// Clears the pending bit of the work's motion request.
void UgResetMotStat(ZAKO_WORK* zkw);
// The main and the swollen model of species p_id, with draw callbacks.
void UgModelSetT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2);
void UgModelSetBlnT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2);
void UgDrawGeneralT(OBJWORK* objw);
void UgDrawGeneralMirT(OBJWORK* objw);
void UgDrawGeneralFT(OBJWORK* objw);
void UgDrawGeneralMirFT(OBJWORK* objw);
// Steps a holder's uniform scale toward target by 1/div.
void UgyObjScaleUp(u32* yOp, float target, float div);
// x = y = 1 + mult cos rad, z = 1 + mult sin rad.
void UgTObjScaleffXZ(tagSFXOBJ* sfx, float rad, float mult);

// The swollen walker's hit map.
void gimInit2(OBJWORK* objw, void* ptr);
// Releases max items of the ITEM_SUB00-shaped record imov around org.
void UgItemChildSet(OBJWORK* org, ITEM_SUB00* imov, int max);

// The special captured species: their rows of the captured enemy's table,
// the bomb blast (-1 when it removed the bomb) and the bomb's flare.
void BalloonRiseSub(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonRiseSubX0(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonRiseSubX1(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonRiseSubX2(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonRiseSubX3(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonTAME(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonRazod0(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonRazod1(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonPoyo(OBJWORK* objw, ZAKO_WORK4* zakow);
void BalloonPoyo2(OBJWORK* objw, ZAKO_WORK4* zakow);
int UgOnikInovol(OBJWORK* objw, int timer);
void DrawOinkTest(OBJWORK* objw);
