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

// Scripted moves (camJobMode).
enum {
  UGCAM_JOB_TRACK = 1,     // motion-tracking camera from ofs
  UGCAM_JOB_LOOK = 2,      // fixed position, turns to the hero
  UGCAM_JOB_STAY = 3,      // stays at the first camera
  UGCAM_JOB_TRACK2 = 17,   // into the first camera, then tracks from fofs/fdir
  UGCAM_JOB_GLIDE = 18,    // into the first camera, then glides to tpos looking at the hero
  UGCAM_JOB_STAGED = 20,   // staged motion tracking
  UGCAM_JOB_STAGED4 = 24,  // as 20 on a level frame, aimed at the hero
  UGCAM_JOB_FROZEN = 32,   // nothing moves
};

// Ride sequences (DirectCam).
enum {
  UGCAM_RIDE_DONE = -1,
  UGCAM_RIDE_JUMP = 1,  // the jump stand: 1, then 2
  UGCAM_RIDE_JUMP2 = 2,
  UGCAM_RIDE_BALLOON = 11,  // the balloon ride: 11 to 16
};

// The trigger's request word (reg5).
constexpr s32 UGCAM_REQ_START = 1;
constexpr s32 UGCAM_REQ_END = 2;

// The per-frame driver, called by the enemy job while the game runs.
void UgHandyCamMan();

// Framing, each called with the hero.
void CamCCD(OBJWORK* objw);
void CamAngFollow(OBJWORK* objw);
void CamCCD2(OBJWORK* objw);
void CamAngFollow2(OBJWORK* objw);
void CamCCD4(OBJWORK* objw);
void CamCCDCore(OBJWORK* objw);
// Core computations into ugCwork.getpos and getang.
void CamCCDCorePos(float* spd, float* base, float* dir, float* ofs);
void CamCCDCorePos1(float* spd, float* base, float* dir, float* ofs);
void CamCCDCorePos2(float* spd, float* base, float* dir, float* ofs);
void CamCCDCoreAng(float* spd, float* dir);
void CamCCDCoreAng1(float* spd, float* dir);
void CamCCDCoreAng2(float* base);

// Services of enemy and gimmick code.
float UgGetViewAngY(float* pos);  // the view work's yaw offset, wrapped
float UgfMoveSetPos(int a, int b, int c);
float UgfGetDis(float x, float z);
float ugtest();

// Debug displays on screen 2.
void UgCamDisp();
void UgCamDisp2();
void UgCamDispI();
// The trigger's debug display, called by the enemy job.
void UgCamDispTest();
struct ZM_WORK;
// Vertical rays at the first objw.reg4 records of zmw, drawn as lines.
void testJL(OBJWORK* objw, ZM_WORK* zmw);

// Camera trigger objects of types 0x3000 to 0x3002 (family 3).
void M_Cam00(OBJWORK* objw);
void M_Cam01(OBJWORK* objw);
void M_Cam02(OBJWORK* objw);
// The last pose record from bake whose time has come at objw.reg6, or -1.
s16 UgMiscPoseCheck(s8 bake, s8 nbake, OBJWORK* objw);
// Turns a trigger into pose record i's kind and record.
void UgPoseMisc(OBJWORK* objw, s16 i);
