// The hero's hit checks: walls, the floors under its feet, landing and
// ceilings, probed from fixed points of its body against the area's hit map
// and the moving gimmicks' polygons.
#pragma once

#include "world/objpir0.h"

// Walls in the side slide.
void HeroKabeCheck(OBJWORK* objw, HERO_WORK* herow);
// Gimmick walls in the normal mode.
void HeroKabeCheck2(OBJWORK* objw, HERO_WORK* herow);
// Map walls in the normal mode.
void HeroKabeCheck3(OBJWORK* objw, HERO_WORK* herow);
// Side walls in the behind slide; the second does nothing.
void sbHeroKabeCheck(OBJWORK* objw, HERO_WORK* herow);
void sbHeroKabeCheck2(OBJWORK* objw, HERO_WORK* herow);
// One foot's floor: its y, or 65535.0; *yukaobj the gimmick object under the
// foot (0 when none).
float Ashi_HitSub(OBJWORK* objw, float* hitposi, int* yflag, u_int* yukaobj, short* kage_flag, u_int* phcode);
// Both feet: the chosen floor's y, or 65535.0.
float Ashi_HitCheck(OBJWORK* objw, int* retflag, int* kage_flag);
// Landing at the end of a fall or jump.
void Hero_JumpDown_Sub(OBJWORK* objw, HERO_WORK* herow);
// Ceilings.
void TenjoHit(OBJWORK* objw, HERO_WORK* herow);
