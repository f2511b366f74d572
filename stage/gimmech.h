// What the mechanisms of the hero's object group share: claiming their
// slot, their placed models and hit maps, and the hero's place.
#pragma once

#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/gimsys.h"
#include "world/objwork.h"

constexpr float GIM_PI = 3.141592f;
constexpr float GIM_TWO_PI = 6.283184f;
constexpr s16 GIM_FAMILY = 1;
constexpr s16 GIM_PRIORITY = 129;

// Types of family 1.
enum : s16 {
  GIM_TYPE_TEST = 4,
  GIM_TYPE_TRAIN = 5,
  GIM_TYPE_VIKING = 6,
  GIM_TYPE_BRIDGE_B7 = 7,
  GIM_TYPE_S2BRIDGE = 8,
  GIM_TYPE_GPDOOR0 = 9,
  GIM_TYPE_GPDOOR1 = 10,
  GIM_TYPE_DOOR04 = 11,
  GIM_TYPE_SPOTLIGHT = 12,
  GIM_TYPE_TEST2 = 13,
  GIM_TYPE_SMPLZAZ = 14,
};

float GimAngWrap(float a);

// A cleared slot made family 1 of `type` with priority prty; its route work
// on route rtn at distance mcn (20.12) unless rtn < 0. Null, with a console
// line naming `who`, when the pool is full.
OBJWORK* GimNewObj(const char* who, s16 type, s16 prty, int rtn = -1, int mcn = 0);

// The object's two-row step table {set-up, main}, by bun0.
typedef void (*GIMSTEP)(OBJWORK*);
void GimStep(OBJWORK* objw, const GIMSTEP (&tbl)[2]);

// A placed model: model number, action, Condition 1, scale s, at the
// object's posi turned by (0, ang.y, 0). Null models are kept (nothing is
// drawn then).
void GimModelInit(PsfxMODEL* m, const OBJWORK* objw, int model, int act, float s);
// A PsfxMODEL from the block pools on Prim, set up as GimModelInit; null
// (with a console line) when the pools are full.
PsfxMODEL* GimNewModel(OBJWORK* objw, int model, int act, float s);
inline PsfxMODEL* GimModelOf(const OBJWORK* objw) { return static_cast<PsfxMODEL*>(objw->Prim.get()); }

// 1 below depth d1, 2 below d2, else 4 (w of GameGbl.d_wsm × pos).
short GimDepthCondition(const float* pos, float d1, float d2);
// Places and draws the model at pos turned by rot, with the lights nl and lc
// already chosen.
void GimDrawModel(PsfxMODEL* m, const float* pos, const float* rot, FMATRIX* nl, FMATRIX* lc);
// The lights of the object's route position.
void GimRouteLights(OBJWORK* objw, FMATRIX** nl, FMATRIX** lc);

// hpo_mat: rotation about z by ang.z, about x by ang.x, about y by ang.y,
// then posi; its three axis rows scaled by the GIMWORK's scale.
void GimHpoMatrix(OBJWORK* objw, GIMWORK* g);
// The heading of the object's route direction, atan2(dir.x, dir.z).
float GimRouteHeading(OBJWORK* objw);
// A GIMWORK on objw->gimmick with the hit map hpo and scale s (w 1),
// registered for collision; null (with a console line) when the pools are
// full.
GIMWORK* GimNewGimWork(OBJWORK* objw, u32* hpo, float s);
// Gives back the object's blocks and clears its slot.
void GimFreeObj(OBJWORK* objw);

// The hero, and whether he stands on objw.
OBJWORK* GimHero();
bool GimHeroRides(const OBJWORK* objw);
// The hero's route number and route distance (20.12); -1 without a hero.
int GimHeroRoute();
int GimHeroMichinori();
