// The event camera of a running scene.
#pragma once

#include "platform/vu/libvu0.h"

// The angles of a camera at pos looking at inte: ang.y the heading, ang.x
// the pitch (positive looking down, y growing downward); ang.z untouched.
void ts_pcam_pi2rot(FVECTOR* pos, FVECTOR* inte, FVECTOR* ang);
