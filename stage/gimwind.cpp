#include "stage/gimwind.h"

// Pending: the whirlwind gimmick, the wind-slider and updraft zones.
void Hero_TumujiJump_UgSub(_objwork*, HERO_WORK*) {}
void pwW_Slider(_objwork*, HERO_WORK*) {}
void pwWindsBlowUp(_objwork*, HERO_WORK*) {}
