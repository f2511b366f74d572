// The game camera.
#pragma once

#include "platform/vu/libvu0.h"

struct _objwork;

struct CAM_WORK {
  FVECTOR posi;  // camera position; w 1
  FVECTOR ang;   // pitch, yaw, roll (radians); w 1
  float scr_z;   // screen distance of the projection; default 582
  int mode;      // camera mode
} __attribute__((aligned(16)));
static_assert(sizeof(CAM_WORK) == 48);

// Camera modes.
enum { CAM_MODE_ROUTE = 1, CAM_MODE_HERO = 2, CAM_MODE_HANDY = 7, CAM_MODE_BEHIND = 8 };

void CamInit(CAM_WORK* cam);
// The per-frame camera control.
void CamControl();
// The frame's view matrices from the camera into GameGbl.
void CamCalMatrix(CAM_WORK* cam);
// Re-initialises the view work for an object at its route position.
void CamVWorkInit(_objwork* objw, CAM_WORK* cam);
// The blend after a flip.
void CamReverseInit();

// Turn the behind-slide camera to look at the hero from the back or the
// front side.
void _CamChangeOku();
void _CamChangeTemae();
