// The enemy hit job: what an enemy's contact with the hero, a strike by a
// captured enemy and the wind bullet do to it, by species; the cylinders of
// the species and the hero's and the bullet's contact tests.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

// Cylinders by species: 1 to 49 and 64 to 86, each table closed by a row of
// radius -1.
constexpr int UG_HIT_ROWS = 49;
constexpr int UG_HIT_ROWS_G = 23;
extern HITTBL2 ugdefhittbl2[UG_HIT_ROWS];
extern HITTBL2 ugdefhittbl2G[UG_HIT_ROWS_G];

// The row of the item hit table of item kind kind (0 none).
int UgGetItemHitID(int kind);

// One frame of objw's hits: 1 it goes on as the same enemy, -1 it was
// removed, captured or ended.
int UgZHitJob(OBJWORK* objw, ZAKO_COMMON* zakow, ZAKO_BORN* zakom);

// The species' hit cylinder, or null.
HITTBL2* UgZakoDefHITTBL2(int tekipic);
// The hero's contact with cylinder zhit at objw (or at pos): 0 none, 1 or 2
// the side; at objw while the hero charges it marks objw struck instead.
int UgZakoPWHitCheck4(OBJWORK* objw, HITTBL2* zhit);
int UgZakoPWHitCheckGeneral(float* pos, HITTBL2* zhit);
// The hero's charging contact (4096 while it charges), the hero object on
// contact, and the hero thrown aside by side hit (2 one way, else the other).
int UgZakoPWHitCheckKB(float* pos, HITTBL2* zhit);
OBJWORK* UgChkPirHit(OBJWORK* objw, HITTBL2* zhit);
void UgHitPirFlick(OBJWORK* objw, int hit);
// The flying wind bullet touching cylinder zhit at objw (or at pos, which
// also marks it hit); null when none.
OBJWORK* UgZakoKAZDHitCheck2(OBJWORK* objw, HITTBL2* zhit);
OBJWORK* UgKazdHitChk(float* pos, HITTBL2* zhit);
