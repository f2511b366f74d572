// The hero's pipe slide: the behind slide inside a tube, gravity turning
// with the floor.
#pragma once

#include "world/objpir0.h"

// The gravity direction of the pipe slide (unit length; w not used).
extern FVECTOR pwpJyuVec;

void PirSlidePipe(_objwork* objw);
// Gravity straight down again.
void rvKpInitJyuryoku();
// Gravity along vec, normalised.
void rvKpGetJyuryoku(FVECTOR* vec);
// The floor along the hero's own down axis: its distance, or 65535.0 beyond
// the contact limit. hitposi and yukaobj are not used; reg4, *kage_flag and
// *phcode become 0.
float KpAshi_HitSub(_objwork* objw, FVECTOR* hitposi, int* yukaobj, short* kage_flag, int* phcode);
// KpAshi_HitSub with yuka_hit 2 on a floor; the pointers are not used.
float KpAshi_HitCheck(_objwork* objw, int* retflag, int* kage_flag);
// Landing of the pipe slide.
void KpHero_JumpDown_Sub(_objwork* objw, HERO_WORK* herow);
