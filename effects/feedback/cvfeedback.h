// Entry points of the character and item feedback effects.
#pragma once

#include "world/objwork.h"

// One sparkle of the item-sparkle singleton at vf, spread over area, in
// colour number color, with velocity speed and size factor zoom; nothing
// without the singleton.
void cvSetItemptclA3(float* vf, float area, int color, float* speed, float zoom);

// Item sparkles: num of them at vf spread over area, in the colours of the
// mask (red 1, green 2, blue 4, yellow 8, cyan 16, purple 32, white 64); the
// collectible pick-up flashes (C the one while the elf is active).
void cvSetItemptclA(float* vf, float area, int color, int num);
void cvSetItemptclB(float* pos, int colour);
void cvSetItemptclC(float* pos, int colour);
// A stone burst at pos: kind 0 yellow, 1 blue, 2 purple.
void cvSetRazodStoneA(float* pos, int kind);
// A bubble sphere of scale `scale` at pos (null: where its record was): its
// record, null when none was free; its rescale; its burst into a ring and
// 16 small bubbles (nothing for null).
void* cvSetShabonA(float* pos, float* scale);
void cvSetShabonAScale(void* shabon, float* scale);
void cvDeleteShabonA(void* shabon);
// The ring of a switch part of kind 24, 25 or 26 at pos, n frames of fading
// in; its end for the owner, at once for life below 1, else over life frames.
void cvSetSwitchA(OBJWORK* owner, float* pos, int kind, int n);
void cvDeleteSwitchA(OBJWORK* owner, int life);
// The aura around an object (presets 0 to 5): the emitter, null for another
// preset or when none was free; the fading out of the first aura of owner.
class CObjAuraA;
CObjAuraA* cvSetAuraA(OBJWORK* objw, int color);
void cvDeleteAuraA(OBJWORK* owner);

// Dispatchers of the wind bullet and its trail (effect types 19 and 20).
void cvObjKazedamaA(_objwork* objw);
void cvObjKazedamaB(_objwork* objw);

// The wind bullet's effects: its ball, trail, ring wave and stars at a
// launch; the wall-hit and rubber-hit bursts; the enemy-catch hook.
void cvKazdSet(OBJWORK* objw);
void cvKazdKabeHit(OBJWORK* objw);
void cvKazdGumiHit(OBJWORK* objw);
void cvKazdTekiHit(OBJWORK* objw);

// The captured enemies' effects: the catch and burst composites, the bomb's
// warning particles, the rocket's jet and the charging species' arcs.
void cvSetEnemyCatch(OBJWORK* enemy);
void cvSetEnemyBreak(OBJWORK* teki);
void cvSetBuppyB(OBJWORK* buppy);
void cvDeleteBuppyB(OBJWORK* buppy);
void cvSetJetimoA(OBJWORK* jetimo);
void cvDeleteJetimoA(OBJWORK* jetimo);
void cvSetElvilA(OBJWORK* elvil);
void cvSetElvilB();
void cvSetElvilC(OBJWORK* elvil);
void cvDeleteElvilC(OBJWORK* elvil);
void cvDeleteElvilA(OBJWORK* elvil);
