// The scripted camera's request block and driver, and the camera trigger
// objects that fill it.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "world/objwork.h"

struct UgCWork {
  FVECTOR posdiv, angdiv;
  FVECTOR posdivbak, angdivbak, posbak, angbak, posdivset, angdivset, posset, angset, posdivD, angdivD;
  s16 StatTrgFlag, pad0;
  EEPtr<s32> trgptr;  // request word of the trigger in charge, or null
  s32 camSetFlag;
  s32 camBakFlag, camRefFlag, camActFlag, camActBack, camMode, camDebug, camSet, pad1, camSetFlagBak, stat, camType;
  s32 DirectCam;  // ride sequence state: 0 idle, -1 finished
  s32 orgCamBakFlg, setCamDatFlg;
  s32 camJobMode;
  FVECTOR fpos, fang, tpos, tang, ofs, fofs, tofs, fdir, tdir, pspd, aspd, ospd, dspd;
  s32 time, count, pad00, pad01;
  float retdiv, acodiv, pcodiv, test1;
  FVECTOR spd;
  s32 preflag;
  float ftz;
  s32 test01;
  s32 act_mode;
  FVECTOR fpspd, faspd;
  s32 time0, time1, time2, time3, time4, time5, time6, time7;
  FVECTOR getpos, getang, cpos, cang, cofs, cdir;
  s32 Directflag, mode, dum1, dum2;
};

extern UgCWork ugCwork;

// The per-frame driver, called by the enemy job while the game runs.
void UgHandyCamMan();
// The trigger's debug display on screen 2, called by the enemy job.
void UgCamDispTest();

// Camera trigger objects of types 0x3000 to 0x3002 (family 3).
void M_Cam00(OBJWORK* objw);
void M_Cam01(OBJWORK* objw);
void M_Cam02(OBJWORK* objw);
