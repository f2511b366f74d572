// The game camera record.
#pragma once

#include "platform/vu/libvu0.h"

struct CAM_WORK {
  FVECTOR posi;  // camera position; w 1
  FVECTOR ang;   // pitch, yaw, roll (radians); w 1
  float scr_z;   // screen distance of the projection; default 582
  int mode;      // camera mode
} __attribute__((aligned(16)));
static_assert(sizeof(CAM_WORK) == 48);
