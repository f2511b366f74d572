#include "world/pirhit.h"

// Pending: the hero's probes against the hit map and the gimmicks.
void HeroKabeCheck(OBJWORK*, HERO_WORK*) {}
void HeroKabeCheck2(OBJWORK*, HERO_WORK*) {}
void HeroKabeCheck3(OBJWORK*, HERO_WORK*) {}
void sbHeroKabeCheck(OBJWORK*, HERO_WORK*) {}
void sbHeroKabeCheck2(OBJWORK*, HERO_WORK*) {}
float Ashi_HitSub(OBJWORK*, float*, int*, u_int*, short*, u_int*) { return 65535.0f; }
float Ashi_HitCheck(OBJWORK*, int*, int*) { return 65535.0f; }
void Hero_JumpDown_Sub(OBJWORK*, HERO_WORK*) {}
void TenjoHit(OBJWORK*, HERO_WORK*) {}
