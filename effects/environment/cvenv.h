// Entry points of the environment effects.
#pragma once

#include "effects/framework/cvobject.h"
#include "effects/framework/cvstrip.h"
#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

// The water pool, its ripples, the small splashes and the falling drops.
#include "effects/environment/cvhamonb.h"    // IWYU pragma: export
#include "effects/environment/cvpoola.h"     // IWYU pragma: export
#include "effects/environment/cvshibukic.h"  // IWYU pragma: export
#include "effects/environment/cvshizukua.h"  // IWYU pragma: export
// The splash spots and bursts, the waterfall ribbons and models.
#include "effects/environment/cvshibukia.h"  // IWYU pragma: export
#include "effects/environment/cvtakia.h"     // IWYU pragma: export
#include "effects/environment/cvtakib.h"     // IWYU pragma: export

// Stops the rain (both rain records finish); nothing without rain.
void cvDeleteRainA();
// Re-seeds the live rain drops around the camera after a camera cut.
void cvInitCameraEffect();

// Starts the air-current streaks around the hero; nothing while they run.
void cvSetKiryuA();
// Lets the running streaks finish; 2.
int cvDeleteKiryuA();

// A whirlwind effect on the object tsumuji; the end lets the one of that
// object finish ("Can't delete TsumujiA" on the effect console when none).
void cvSetTsumujiA(_objwork* tsumuji);
void cvDeleteTsumujiA(_objwork* tsumuji);
// The wind particles of an updraft around point, width across and height up.
void cvSetKazeA(float* point, float width, float height);

// Makes the water pool watch part num of a model with offset and power (at
// most 32 watchers); stops the watchers of part num of a model.
struct tagSFXOBJ;
void cvAttachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num, float offset, float power);
// Makes the water pool watch the hero model's parts 9 and 13, each with
// offset 8.0 and power 1.0; the hero argument is not used.
void cvAttachPoolA_Pirwen(_objwork* hero, tagSFXOBJ* model);
void cvDetachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num);
// Makes the water pool watch an object record with offset and power; stops
// every watcher that follows the record.
void cvAttachPoolA_Objwork(_objwork* objw, float offset, float power);
void cvDetachPoolA_Objwork(_objwork* objw);

// Dispatcher of ripple A (effect type 18).
void cvObjHamonA(_objwork* objw);

// A splash spot at posi: spread area, zoom speed and gravity of its drops.
void cvRegistShibukiA(float* posi, float area, float zoomspd, float grav);
// The waterfalls of a waterfall-spline section: s16 spline count, then per
// spline an s16 point count and that many points of three s16 (half units).
// The caller has checked the section against its entry; a spline of fewer
// than 4 or more than 20 points is skipped with a console line.
void cvLoadTakiA(char* data);
// A waterfall model object showing the strip model at header; its record,
// or null when no record was free.
_objwork* cvSetTakiB(CBasicModel::CHeader* header);

// ---- Pending: least forms of the environment effects the area's fixed
// effect list starts; the effects themselves come with the environment
// effects.
// The area's drifting particles, its rain (once) and its thunderstorm.
void cvSetHoushiA();
void cvSetRainA();
void cvSetLightningA();
