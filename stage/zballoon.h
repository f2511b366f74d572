// The captured enemy: an enemy caught by the wind bullet, converted in place
// into an inflated object of family 2 that the hero holds and throws; its
// hits on other objects, its bursting, its slide-mode form and the restorer
// that hands the hero the same species again in the next area.
#pragma once

#include "stage/ugdata.h"
#include "world/objpir0.h"
#include "world/objwork.h"

// Family 2 types.
constexpr s16 BLN_FAMILY = 2;
constexpr s16 BLN_TYPE_NORMAL = 0;  // Z_Balloon00
constexpr s16 BLN_TYPE_SLIDE = 1;   // Z_Balloon01
constexpr s16 BLN_TYPE_RESTORER = 2;

// hitram bits of a captured enemy.
enum : s16 {
  BLN_HIT_BURST = 0x01,   // burst request
  BLN_HIT_STRUCK = 0x02,  // it struck an object
  BLN_HIT_BURST10 = 0x10,
  BLN_HIT_END = 0x20,  // end of flight
  BLN_HIT_BURST40 = 0x40,
  BLN_HIT_BIND = 0x80,    // species 36 struck a bindable enemy
  BLN_HIT_BLAST = 0x100,  // already caught in a blast
  BLN_HIT_CEILING = 0x1000,
  BLN_HIT_WALL = 0x2000,
};
constexpr s16 BLN_HIT_ENDS = BLN_HIT_BURST | BLN_HIT_STRUCK | BLN_HIT_BURST10 | BLN_HIT_END | BLN_HIT_BURST40;

// Balloon classes (option).
enum : s16 {
  BLN_CLASS_RISE = 1,    // species 11
  BLN_CLASS_LONG = 2,    // species 18
  BLN_CLASS_ROCKET = 3,  // species 19
  BLN_CLASS_BOMB = 4,    // species 37, 38
  BLN_CLASS_NONE = -1,   // 0xFFFF
};

// Steps (bun0) of Z_Balloon00; Z_Balloon01 shares 1 to 10.
enum : s16 {
  BLN_STEP_START = 0,
  BLN_STEP_FLYBACK = 1,
  BLN_STEP_HELD = 2,
  BLN_STEP_FALL = 3,
  BLN_STEP_THROWN = 5,
  BLN_STEP_RISE = 6,
  BLN_STEP_DOWN = 7,
  BLN_STEP_BURST = 8,
  BLN_STEP_ROCKET = 9,
  BLN_STEP_SLIDE_ROUTE = 9,  // Z_Balloon01
  BLN_STEP_WINDUP = 10,      // Z_Balloon01
  BLN_STEP_TAME = 13,
  BLN_STEP_BIND = 14,
  BLN_STEP_BOUNCE_WALL = 17,
  BLN_STEP_BOUNCE_GROUND = 18,
  BLN_STEP_STRUCK_BOMB = 62,  // a struck bomb walker
  BLN_STEP_PARKED = 63,
};

// The striking captured enemy's cylinder, and a captured enemy's own against
// the wind bullet and other captured enemies (both forms).
extern HITTBL2 bhit, balloon_hit, balloon_hit2;

void UgInitBalloon(OBJWORK* objw);
void UgInitBalloon2(OBJWORK* objw);
// A captured enemy of species tekipic held by the hero, in objw or (null) a
// free slot; null when there is no slot or no block.
OBJWORK* UgSetBalloon(OBJWORK* objw, int tekipic);
OBJWORK* UgSetBalloonMT(int tekipic);
void UgInitBalloonMT(OBJWORK* objw);
void UgInitBalloonOB(OBJWORK* objw);

void Z_Balloon00(OBJWORK* objw);
void Z_Balloon01(OBJWORK* objw);
void Z_BalloonXX(OBJWORK* objw);

// Action 14: the hero carried by a rising captured enemy or a gimmick.
void Hero_Hakobare_UgSub(_objwork* objw, HERO_WORK* herow);

// Heading and spin of a captured enemy (the species' forms share it).
void UgZBallonSetRot(OBJWORK* objw, ZAKO_WORK4* w);
void UgZBallonKSetRot(OBJWORK* objw, ZAKO_WORK4* w);
void UgZBallonJSetRot(OBJWORK* objw, ZAKO_WORK4* w);
void UgZBallonOSetRot(OBJWORK* objw, ZAKO_WORK4* w);

// The ceiling above p0 for a held captured enemy: pushes and squashes objw;
// *flg non-zero on contact (also returned).
int UgTenHit(OBJWORK* objw, OBJWORK* pir, float* p0, float ofs, int* flg);

// The captured enemy striking cylinder zhit at objw (or at pos, type 0 only),
// marked as the striker; null when none.
OBJWORK* UgBalloonHitCheck3(OBJWORK* objw, HITTBL2* zhit);
OBJWORK* UgBalloonHitCheckGeneral(float* pos, HITTBL2* zhit);
// UgBalloonHitCheck3 with hittbl, ending objw on a hit; the striker.
OBJWORK* UgBalloonHitCheckAll(OBJWORK* objw, ZAKO_COMMON* zakow, HITTBL2* hittbl);
// Ends an enemy struck by a captured enemy (bln the striker, or none).
void UgInitBalloonHitDead(OBJWORK* objw, ZAKO_COMMON* zakow);
void UgInitBalloonHitDead2(OBJWORK* objw, ZAKO_COMMON* zakow, OBJWORK* bln);
// 1 when species 36 can bind objw's species.
int UgHitTameZako(OBJWORK* objw);

// Downward-throw frames and speed of a captured enemy.
void UgSetBalloonSpdTme(OBJWORK* objw, int time, float spd);
void UgReSetBalloonSpdTme(OBJWORK* objw);
void SetBalloonDownSpdTime(OBJWORK* objw, int time, float spd);
void SetBalloonDownSpdTimeDefault(OBJWORK* objw);

// Bursts every captured enemy.
void UgBalloonDie();
