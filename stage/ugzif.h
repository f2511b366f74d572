// What other groups (bosses, spawners, cameras, event scripts, placed fire)
// call to act on the enemies.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

constexpr int UG_WALK00_TYPE = 0x800;
constexpr int UG_ZSTAT_JUMP = 2;

// Status 2 makes a basic walker in step 1, 5 or 6 jump; anything else is
// ignored.
void UgSetZStatus(OBJWORK* objw, int stat);
// Marks the enemy struck (hitram bit 0x01); the new hitram.
int UgSetZDie(OBJWORK* objw);
// The enemy spawner: bearing, rest, the route target of its next child, and
// the count of its children.
void UgSetZBorn(OBJWORK* objw);
void UgSetZRest(OBJWORK* objw);
void UgSetJChild(OBJWORK* objw, int stat, int rno, int mcn);
int UgChkJChild(OBJWORK* objw);

// A placed fire's parameters (sub-table 26), by option.
struct EFCT_FIRE10 {
  ZAKO_BORN zgene;
  s32 wait;
  s32 pad0, pad1, pad2;
};
static_assert(sizeof(EFCT_FIRE10) == 32);
// reg1 and reg2 from the record's bake and nbake; reg0 from its wait.
void GetUgFire10PoseStat(OBJWORK* objw);
void GetUgFire10Data(OBJWORK* objw);

// The basic walker's jump in place (step 12).
void setZwalk00Jump(OBJWORK* objw);
