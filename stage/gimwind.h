// Winds that act on the hero: the whirlwind's throw, the wind slider and the
// updraft.
#pragma once

#include "world/objpir0.h"

// Action 41: the whirlwind's push along the route while it lasts.
void Hero_TumujiJump_UgSub(_objwork* objw, HERO_WORK* herow);
// Every frame after the route speed: the wind-slider zones set mispd.
void pwW_Slider(_objwork* objw, HERO_WORK* herow);
// Every frame before the vertical move: the updraft zone lifts the hero.
void pwWindsBlowUp(_objwork* objw, HERO_WORK* herow);
