// The hero's behind slide: a board steered freely, seen from behind.
#pragma once

#include "world/objpir0.h"

void PirSlideBehind(_objwork* objw);
// Draw callback of the behind and pipe slides.
void DrawPirBhd(_objwork* objw);
// Gravity of the behind and pipe slides, and its flutter: the flutter lifts
// only in the behind slide.
void sbbHero_Jump_Sub(_objwork* objw, HERO_WORK* herow);
void sbbHero_Todomari_Sub(_objwork* objw, HERO_WORK* herow);
// The stage's skid sound at the steering limit, every fifth frame.
void rvPirPsslwt(_objwork* objw);
// Debug: one flat triangle of rgba (four words, packed RGBAQ order) turned
// by rot, moved by posi and drawn at once; the points are left as they are.
void _rvSbDrawTTriangle(FVECTOR* vf0, FVECTOR* vf1, FVECTOR* vf2, FVECTOR* posi, FVECTOR* rot, u_int* rgba);
