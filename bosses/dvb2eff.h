// The bosses' shared effect object (family 7, type dvB2_EFF): short-lived
// effects and attacks that run and end themselves, chosen by bun0: a shock
// wave along the boss's route, flying armour pieces, a homing shot and its
// burst, a smoke puff, a particle swarm and a ring that spreads on the floor.
//
// Most keep their numbers in the object's scratch fields; the homing shot
// and the swarm have work records. Pointers kept in reg fields are console
// addresses. Vertical speeds: the armour piece and the smoke puff subtract
// spd.y from y (a positive speed rises); the homing shot adds spd to its
// position.
#pragma once

#include <cstddef>

#include "bosses/dvsound.h"
#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"

// The rows of the state table.
enum {
  dvB2_WAVE,
  dvB2_ARMOR,
  dvB2_CAMERA,  // a camera script nothing starts: empty
  dvB2_BOMB,    // a falling triangle nothing starts: empty
  dvB2_HOMING,
  dvB2_HOMING_DEL,
  dvB2_SMOKE,
  dvB2_CON,
  dvB2_CIRCLE,
  DV_B2_EFF_ROWS
};

// The homing shot's work record (a 256-byte block).
struct dvHomingData {
  dvSndData se;  // its flight sound
  int pad[2];
};
static_assert(sizeof(dvHomingData) == 32);
constexpr int DV_HOMING_BLOCK = 256;

// One particle of a swarm.
struct dvEffConData {
  int stat;  // 1 live
  int size;
  int time;  // frames left
  int opt;
  FVECTOR pos, tar, spd;
};
static_assert(sizeof(dvEffConData) == 64);
static_assert(offsetof(dvEffConData, pos) == 16 && offsetof(dvEffConData, spd) == 48);
constexpr int DV_CON_PARTICLES = 128;
constexpr int DV_CON_BLOCK = DV_CON_PARTICLES * static_cast<int>(sizeof(dvEffConData));
static_assert(DV_CON_BLOCK == 8192);

// The sounds of a homing shot: two at its launch (the second its flight
// sound), one at its burst.
constexpr u64 DV_SE_HOMING_LAUNCH = 0x4b04b000a0a703ull;
constexpr u64 DV_SE_HOMING_FLIGHT = 0x4b04b001a0a704ull;
constexpr u64 DV_SE_HOMING_BURST = 0xc80c802a0a707ull;

namespace dvb2eff {
extern void (*const ObjB2_EffTbl[DV_B2_EFF_ROWS])(OBJWORK*);
extern void (*const ObjB2_EffTblSub[3])(OBJWORK*);
}  // namespace dvb2eff

// The type's step function.
void dvB2_Eff(OBJWORK* objw);

// The setters; each answers the object, or null when no slot (or no work
// block) was free.
OBJWORK* dvB2_EffWaveAttackSet(OBJWORK* boss, OBJWORK* pair, int spd, int tex);
OBJWORK* dvB2_ArmorButtobiSet(OBJWORK* boss, SFXOBJ* sfx_obj, int tex);
OBJWORK* dvB2_ArmorButtobiSet2(FVECTOR pos, SFXOBJ* sfx_obj, int tex);
// chase_interval 0 makes no shot.
OBJWORK* dvB2_HomingSet(OBJWORK* boss, FVECTOR pos, FVECTOR muki, int life, int chase_interval, int chase_time,
                        float chase, float spd, SFXOBJ* model, int tex);
OBJWORK* dvB2_SmokeSetRGB3(FVECTOR pos, int rr, int gg, int bb, int tex);
OBJWORK* dvB2_ConSet(OBJWORK* boss, int timer, int tex);
OBJWORK* dvB2_ConSet2(OBJWORK* boss, int timer, int tex);
OBJWORK* dvB2_CircleAttackSet(FVECTOR pos, float start_len, float width, float spd, int timer, int tex, int div);
// Removes every homing shot in flight at once, with no burst or smoke; their
// flight sounds are stopped.
void dvDeleteHoming();

// The state functions.
void dvB2_EffWaveAttack(OBJWORK* objw);
void dvB2_EffWaveAttackSubInit(OBJWORK* objw);
void dvB2_EffWaveAttackSubAction(OBJWORK* objw);
void dvB2_EffWaveAttackSubEnd(OBJWORK* objw);
void dvB2_ArmorButtobi(OBJWORK* objw);
void dvB2_Homing(OBJWORK* objw);
void dvB2_HomingDel(OBJWORK* objw);
void dvB2_Smoke(OBJWORK* objw);
void dvB2_Con(OBJWORK* objw);
void dvB2_CircleAttack(OBJWORK* objw);
// The ring against the hero: bit 2 of his hitram while he is inside it and
// below it.
void dvHitCheckCircle(OBJWORK* objw);
// The first free particle of a swarm, or -1.
int dvSearchCon(dvEffConData* con);

// The draw callbacks.
void dvDrawModelB2(OBJWORK* objw);
void dvDrawSmoke3(OBJWORK* objw);
void dvConPaticleDraw(OBJWORK* objw);
void dvDrawAttackCircle(OBJWORK* objw);
void dvDrawEffWaveAttack(OBJWORK* objw);
