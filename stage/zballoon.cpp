#include "stage/zballoon.h"

// Pending: the carried hero follows its carrier.
void Hero_Hakobare_UgSub(_objwork*, HERO_WORK*) {}
