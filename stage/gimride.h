// The train of area 0x705 and the swing boat of area 0x400: mechanisms that
// carry the hero along their route.
#pragma once

#include "world/objwork.h"

// Route, start distances (whole units), models and speed of the train.
constexpr int GIM_TRAIN_ROUTE = 3;
constexpr int GIM_TRAIN_LOCO_CNT = 18352;
constexpr int GIM_TRAIN_CARS = 6;
constexpr int GIM_TRAIN_CAR_CNT[GIM_TRAIN_CARS] = {18688, 18944, 19200, 19456, 19712, 19968};
constexpr int GIM_TRAIN_LOCO_MODEL = 789;
constexpr int GIM_TRAIN_CAR_MODEL = 791;
constexpr s32 GIM_TRAIN_SPEED = -24576;  // 6 units a frame toward lower distances
// The train starts once the hero rises above this height.
constexpr float GIM_TRAIN_START_Y = -6800.0f;

// The swing boat: its route, the middle of its swing (whole units) and its
// height at rest.
constexpr int GIM_VIKING_ROUTE = 1;
constexpr int GIM_VIKING_CNT = 588;
constexpr float GIM_VIKING_Y = 240.0f;

void SetGimTrain();
void SetGimViking();
// Thrown-enemy test of the boat: 1 or -1 (the side struck) when a captured
// enemy reached it, which then bursts; 0 otherwise.
int rvBalloonHit(OBJWORK* boat);
