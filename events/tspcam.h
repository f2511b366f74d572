// The event camera of a running scene.
#pragma once

#include "events/tspchan.h"
#include "platform/vu/libvu0.h"

// A hold: the frame a position or interest channel is expressed in.
struct PCAMSM {
  FVECTOR v;   // the resulting world point
  FMATRIX hm;  // copy of the held matrix
  FVECTOR hv;  // copy of the held vector
  PCAMSC r;    // local rotation, degrees
  FVECTOR rr;  // r.p in radians
  EEPtr<float[4][4]> hdmk;
  EEPtr<float[4]> hdv;
  s32 flag;
};

struct PCAMS {
  PCAMSC wp, wi;  // position and interest, in the frames of their holds
  PCAMSC wa;      // angles, degrees
  FVECTOR pos, ang, inte;
  PCAMSM mp, mi;
  PCAMSL proj;  // projection distance
  PCAMSL len;   // distance from position to interest
  s32 flag;     // working mode
  s32 bmax, bnow;
  EEPtr<float> bptr;
};

// Starts the camera at pos with the angles ang (radians) and the projection
// distance proj.
void ts_pcam_init(FVECTOR* pos, FVECTOR* ang, float proj);
// The countdowns, before the scripts run.
void ts_pcam_work_mae();
// The camera's computation after the scripts, written into GameGbl.cam.
void ts_pcam_work();

// The angles of a camera at pos looking at inte: ang.y the heading, ang.x
// the pitch (positive looking down, y growing downward); ang.z untouched.
void ts_pcam_pi2rot(FVECTOR* pos, FVECTOR* inte, FVECTOR* ang);
