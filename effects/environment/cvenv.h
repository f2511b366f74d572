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

// Stops the water pool's watchers of part num of a model.
struct tagSFXOBJ;
void cvDetachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num);

// Dispatcher of ripple A (effect type 18).
void cvObjHamonA(_objwork* objw);
