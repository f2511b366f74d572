// The small services every kind of the enemy group uses: convergence and
// angles, distances and range tests, pool searches, hit cylinders and the
// floor the hero stands on, model scales by species, and the hero accessors.
#pragma once

#include "stage/ugdata.h"
#include "world/k_math.h"
#include "world/objpir0.h"
#include "world/objwork.h"

// Angles wrap with these.
constexpr float UG_PI = 3.141592f;
constexpr float UG_PI2 = 6.283184f;

// Whole route units as 20.12 (wrapping as the console's shift does).
inline s32 ug_fx12(s32 units) { return static_cast<s32>(static_cast<u32>(units) << 12); }

// ---- Values and angles (radians).
float UgfloatConverge(float target, float val, float div);
float UgfloatConvergeT(float target, float val, float div);
// Moves the four components of current toward target by 1/div; returns how
// many were within 0.0001 (those are set to target first).
int UgfloatConvergeFV(float* target, float* current, float div);
// The step that turns org toward target the short way.
float UgAngSupplement(float org, float target, float div);
// The signed shortest angle from ang0 to ang1.
float UgAngDef(float ang0, float ang1);
// Side test on absolute angles: 1 or -1.
int ugradK(float a0, float s0);
// Speed and gravity of a jump of height jumphigh over jumptime frames.
void UgSetZakoNomJumpSpd(int jumphigh, int jumptime, float* jumpspd, float* juryoku);

// ---- Distances on posi, in world units.
float UgGetDistanceY(float* p0, float* p1);  // truncated to a whole number
float UgGetDistanceXZ(float* p0, float* p1);
float UgGetDistanceXYZ(float* p0, float* p1);
// The squares the two distances above take the root of.
inline float ug_dist2_xz(const float* p0, const float* p1) {
  const float dx = p0[0] - p1[0], dz = p0[2] - p1[2];
  return dx * dx + dz * dz;
}
inline float ug_dist2_xyz(const float* p0, const float* p1) {
  const float dx = p0[0] - p1[0], dy = p0[1] - p1[1], dz = p0[2] - p1[2];
  return dx * dx + dy * dy + dz * dz;
}
// Whether the root of d2 exceeds r, as _sqrt(d2) > r answers, taking the
// root only where d2 lies within a millionth of r * r: 2^-20 moves the root
// of r * r by some 2^-21 of it, the roundings of the products and the root
// by a few 2^-24. Below 1 the products may lose bits to underflow.
inline bool ug_beyond(float d2, float r) {
  constexpr float kMargin = 1.0f / 1048576.0f;
  if (r >= 1.0f) {
    const float r2 = r * r;
    if (d2 > r2 * (1.0f + kMargin)) return true;
    if (d2 < r2 * (1.0f - kMargin)) return false;
  }
  return _sqrt(d2) > r;
}
// The truncated distance when below dis, else -1.
int UgDistCheckY(float* p0, float* p1, int dis);
int UgDistCheckXZ(float* p0, float* p1, int dis);
int UgPirDistCheckY(float* pos, int dis);
int UgPirDistCheckXZ(float* pos, int dis);

// ---- Pool searches from slot start: the first object of that family (and
// type); *next gets its slot + 1, or 129 when there is none (then 0).
constexpr int UG_SEARCH_END = OBJ_POOL_SIZE + 1;
OBJWORK* UgGetOBJWORKS(int stat0, int start, int* next);
OBJWORK* UgGetOBJWORKD(int stat0, int stat1, int start, int* next);
// The same for family and placement id (the low 16 bits of htblid).
OBJWORK* UgGetOBJWORKIDS(short stat0, u16 id, int start, int* next);
// The first free slot among the first n_objw, or -1.
int UgSearchOBJWORKID(OBJWORK* objwork, int n_objw);

// ---- Hits. World y grows downward: a cylinder spans [y + yoff - ysize, y + yoff].
constexpr float UG_NO_FLOOR = 28672.0f;
int UgCylinderHitCheck2(float* p0, HITTBL2* hit0, float* p1, HITTBL2* hit1);
// 1 for a negative rno, 0 while the hero is on another route, else 1 when
// the hero is within 24 whole units of mcn.
int UgPWSwitchCheck(int rno, int mcn);
// The floor object teki offers the hero's foot at posi: its top, or
// UG_NO_FLOOR; marks teki ridden (reg2 bit 0x1) on contact.
float NoriHitCheck4X(float* posi, OBJWORK* teki);
int UgFire00HitCheck(OBJWORK* objw);
int UgFire00HitCheckPos(float* pos);
// The ground ahead on objw's route: 1 a rise, 2 a drop, 0 level.
int UgRouteHitEZ(OBJWORK* objw, int tekipic, int zwspd, int mcn);
int UgPolHit(OBJWORK* objw);
int UgZakoWalk(OBJWORK* objw);
void UgReflectWall(OBJWORK* objw, ZAKO_WORK2* zakow);

// ---- Models.
float UgZakoDefScale(int tekipic);
float UgBallonDefScale(int tekipic);
void UgFreeSfxOBJ(OBJWORK* objw);
void UgFreeOBJWORKa(OBJWORK* objw);
// Erases the model of a holder and returns the holder's block; nothing for null.
void UgFreeHolder(u32* holder);
void cvSetBuppyA(float* posi);

// ---- The hero (GameGbl.pirwen). Route positions are 20.12.
constexpr s32 UG_PIR_REG0_OKUYUKA = 0x200;  // the hero rides a background object
OBJWORK* UgGetPirPtr();
OBJWORK* UgGetPirPtr2();
HERO_WORK* UgGetPirWork();
HERO_WORK* UgGetPirWork2();
int UgGetPirrno();
int UgGetPirrno1();
int UgGetPirmcn();
int UgGetPirDefMcn(OBJWORK* objw);
int UgChkPirRoute(ROUTE* rtp);
int UgChkPirRouteYset(OBJWORK* objw, ROUTE* rtp);
OBJWORK* UgGetGimRidePir(OBJWORK* objw);
float UgPirLimGimMove();
void UgSetPirRoute(OBJWORK* objw);
void UgDispPirInfo();
void UgPirDataExport();
void UgPirDataInport();
// The route position of an object (20.12).
int UgObjMcn(OBJWORK* objw);
