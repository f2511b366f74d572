// Services the captured enemy and the hit job call that belong to other kinds
// of the group: released items and the special captured species. Until those
// kinds are written their definitions here are weak stand-ins.
#pragma once

#include "stage/ugchip.h"
#include "stage/ugdata.h"
#include "stage/ugdraw.h"
#include "stage/ugmodel.h"
#include "stage/ugse.h"
#include "stage/ugstandin.h"
#include "stage/ugzmot.h"
#include "world/objwork.h"

// Releases max items of the ITEM_SUB00-shaped record imov around org.
void UgItemChildSet(OBJWORK* org, ITEM_SUB00* imov, int max);

// The special captured species: their rows of the captured enemy's table and
// the bomb's flare (the blast, UgOnikInovol, is in ugstandin.h).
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
void DrawOinkTest(OBJWORK* objw);
