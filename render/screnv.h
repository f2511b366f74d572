// The model renderer's screen record.
#pragma once

#include <cstddef>

#include "platform/vu/libvu0.h"

struct tagSCRENV {
  float SrcZ;  // screen distance
  float AspectX, AspectY;
  float CenterX;  // drawing-space centre, both axes
  float CenterY;  // not used
  float MinZ, MaxZ;
  float NearZ, FarZ;
  FVECTOR camera_p;   // camera position
  FVECTOR camera_zd;  // viewing direction
  FVECTOR camera_yd;  // up direction
  FMATRIX WvMtx;      // world to view
  FMATRIX VsMtx;      // view to screen
  FMATRIX WsMtx;      // world to screen
};
typedef tagSCRENV SCRENV;
static_assert(offsetof(tagSCRENV, camera_p) == 48 && offsetof(tagSCRENV, WvMtx) == 96);
static_assert(sizeof(tagSCRENV) == 288);

extern SCRENV Scr;
