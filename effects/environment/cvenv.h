// Entry points of the environment effects.
#pragma once

#include "world/objwork.h"

// Stops the rain (both rain records finish); nothing without rain.
void cvDeleteRainA();
// Re-seeds the live rain drops around the camera after a camera cut.
void cvInitCameraEffect();

// Starts the air-current streaks around the hero; nothing while they run.
void cvSetKiryuA();
// Lets the running streaks finish; 2.
int cvDeleteKiryuA();

// Makes the water pool watch part num of a model with offset and power (at
// most 32 watchers); stops the watchers of part num of a model.
struct tagSFXOBJ;
void cvAttachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num, float offset, float power);
// Makes the water pool watch the hero model's joints 9 and 13 (radii 8.0 and
// 1.0); the hero argument is not used.
void cvAttachPoolA_Pirwen(_objwork* hero, tagSFXOBJ* model);
void cvDetachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num);
// Makes the water pool watch an object record with offset and power; stops
// every watcher that follows the record.
void cvAttachPoolA_Objwork(_objwork* objw, float offset, float power);
void cvDetachPoolA_Objwork(_objwork* objw);

// Dispatcher of ripple A (effect type 18).
void cvObjHamonA(_objwork* objw);
