// The captured enemies' rows of the hero's action table.
#pragma once

#include "world/objpir0.h"

// Action 14: the hero carried by a rising captured enemy or a gimmick.
void Hero_Hakobare_UgSub(_objwork* objw, HERO_WORK* herow);
