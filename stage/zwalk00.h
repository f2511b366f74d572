// The basic walking enemy (family 3, type 0x800): waits for the hero, walks
// its route, turns at walls, ditches and limits, stops, jumps, is pushed
// back, swells into a platform, and one species burns a fuse.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

// One row of the area's walker table, by the object's option. Shared with
// the tools' placement writer.
struct ZAKO_WALK00 {
  ZAKO_BORN zgene;  // hoko: low nibble start direction (0 forward),
                    // high nibble (signed) what a stop ends in
  s32 walkspd;      // 20.12 route units per frame
  s16 jumphigh;     // negative: gravity upward (a ceiling walker)
  s16 jumptime;
  s16 mizo;     // at a ditch: 0 turn, 1 jump over, else walk off
  s16 target0;  // route limits, whole units, -1 none
  s16 target1;
  s16 tachido;  // walking frames before a stop, -1 never
};
static_assert(sizeof(ZAKO_WALK00) == 32);
static_assert(offsetof(ZAKO_WALK00, walkspd) == 16);
static_assert(offsetof(ZAKO_WALK00, tachido) == 30);

// The walker's states (bun0).
enum : s16 {
  ZW_START = 0,
  ZW_WALK = 1,
  ZW_JUMP = 2,
  ZW_TURN = 3,
  ZW_FLYTURN = 4,
  ZW_STOP = 5,
  ZW_STANDBY = 6,
  ZW_PUSHED = 7,
  ZW_JUMP_HERE = 12,
  ZW_SWOLLEN = 13,
  ZW_SHRINK = 14,
  ZW_LAND = 15,
  ZW_PARALYZED = 16,
  ZW_EXPLODE = 62,
  ZW_HELD = 63,
};
constexpr u16 ZW_NEW_STATE = 0xffff;  // the timer of a state's first frame, before its +1

void Z_Walk00(OBJWORK* objw);
// Runs the walker's state `row` (its jump, turn, flying turn and landing
// serve the spawner's walking child too).
void UgWalk00Row(int row, OBJWORK* objw, ZAKO_COMMON* zakow);
void setZwalk00Jump(OBJWORK* objw);
void Walk00_Aruki_And_MapHit(OBJWORK* objw, ZAKO_COMMON* zakow);
// The burning fuse's flare (effect-draw callback).
void DrawOinkTestZ(OBJWORK* objw);

// The swollen platform's scale vector into ang: z = (base + sin rad x mult)
// x itp + base x (1 - itp), x = y likewise with cos, w 0; the A forms
// squash y by 1 - sin rad x mult (AN also x and z by 1 - cos rad x mult).
void UgScaleffXZ2(OBJWORK* objw, float rad, float mult, float base, float itp);
void UgScaleffXZ2A(OBJWORK* objw, float rad, float mult);
void UgScaleffXZ2AN(OBJWORK* objw, float rad, float mult);
