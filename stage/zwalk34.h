// The enemy spawner (family 3, type 0x1000): a portal that, while the hero
// is within its scope, bears children from its list one at a time, up to a
// number alive. Children carry the spawner's tag in their htblid.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

struct ZAKO_WALK34 {
  ZAKO_BORN zgene;
  s16 tbl;          // first entry of the child list (zakoshutugen2)
  s16 ntbl;         // entries of the list; 0 bears nothing
  s16 nage;         // the child index runs 0 .. nage - 1
  s16 wait;         // frames between two births
  s16 time;         // frames before the first birth of a cycle
  s16 res0;         // any bit: the warp effect; 1: a 30-frame opening; bit 1: starts stopped
  s16 tbl2, ntbl2;  // the hero scope: entries of hero_root_hani
  s32 res1;         // most children alive
  s32 dummy;
};
static_assert(sizeof(ZAKO_WALK34) == 40);
static_assert(offsetof(ZAKO_WALK34, res1) == 32);

constexpr s16 UG_SPAWNER_TYPE = 0x1000;

// The spawner's states (bun0).
enum : s16 {
  ZS_START = 0,
  ZS_WAIT = 1,
  ZS_OPEN = 2,
  ZS_BEAR = 3,
  ZS_CLOSE = 4,
  ZS_STOP = 5,
  ZS_RESTART = 100,
};
constexpr int ZS_PORTAL_FRAMES = 30;
constexpr int ZS_BORN_XZ = 4096, ZS_BORN_Y = 8192;  // the hero's reach for a birth

void Z_Walk34(OBJWORK* objw);

// The child tag of child index `index` of the spawner with option `option`.
s64 UgChildTag(int option, int index);
// Children alive (family 3 but spawners, and captured enemies, carrying the
// tag of objw's option).
int CheckMyChildlen(OBJWORK* objw);
// Start bearing (the first child at once), stop, the room left for children.
void Born00ZBornCore(OBJWORK* objw);
void Born00ZStopCore(OBJWORK* objw);
int Born00ChkChildCore(OBJWORK* objw);
// The route target (rno, mcn) of the next child's record, for kind stat
// 0x803 or 0x804.
void SetNextChildTarget(OBJWORK* objw, int stat, int rno, int mcn);
// The warp's end and the release of its record (UgKillObj's clean-up).
void UgJigenBufClean(OBJWORK* objw);
void UgDrawJigenGeneral(OBJWORK* objw);
