// Boss 1's tops: thrown in pairs from its head, each arcs to the point of the
// arena loop opposite the hero, lands and runs along the loop, the second the
// other way round from the first. A top knocks the hero back, makes walking
// enemies near it jump, is destroyed by a thrown captured enemy, and vanishes
// when the two meet or when it has run a whole lap. Tops run every frame:
// their counts are frames.
//
// A top keeps its state in its object record: reg0 the countdown of the
// flight and of the landing pause, reg1 the partner top (0 for the first of
// a pair), reg2 the sense (1 first, -1 second), reg3 the distance run, reg4
// the route speed, reg5 route 0's length (20.12 both), reg6 its model, reg7
// the boss, freg7 the flight's gravity.
#pragma once

#include "platform/vu/libvu0.h"
#include "world/objwork.h"

// The top's states, rows of ObjAttackTopTbl.
enum { dvTOP_NULL, dvTOP_INIT, dvTOP_JUMP, dvTOP_STOP, dvTOP_RTMOVE, dvTOP_DESTROY, dvTOP_END, DV_TOP_STATES };

extern void (*const ObjAttackTopTbl[DV_TOP_STATES])(OBJWORK*);

// A new top thrown by boss in sense muki (1 or -1) with the partner
// other_top (null for the first of a pair); null when no slot is free.
OBJWORK* dvAttackTopSet(OBJWORK* boss, int muki, OBJWORK* other_top);
void dvAttackTop(OBJWORK* objw);
// Puts objw's route work half a route of len from the hero and writes that
// point into out; 1.
int dvGetPirwenReversePoint(OBJWORK* objw, FVECTOR out, int len);
void dvDrawAttackTop(OBJWORK* objw);
