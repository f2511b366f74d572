// The fixed obstacle (family 3, type 0x200A), a cactus on the stages: it may
// rise out of the ground when the hero passes a route point; touching it
// hurts; a thrown captured enemy, or the hero touching a breakable kind,
// breaks it into its broken model, which drifts and falls away.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

struct GIMM_FIX00 {
  ZAKO_BORN zgene;  // look bit 0: rises when the hero passes (herootno, heroot)
  float height;     // not read
  s32 lno0, lno1;
  s32 pad0;  // yaw in degrees
};
static_assert(sizeof(GIMM_FIX00) == 32);
static_assert(offsetof(GIMM_FIX00, pad0) == 28);

// Its states (bun0).
enum : s16 {
  GF_START = 0,
  GF_WAIT = 1,
  GF_STANDBY = 2,
  GF_BREAK = 3,
  GF_FALL = 4,
  GF_BROKEN = 5,
  GF_RISE = 6,
  GF_HELD = 63,
  GF_RESTART = 100,
};
constexpr int GF_FALL_FRAMES = 60, GF_RISE_FRAMES = 120;

void G_Fix00(OBJWORK* objw);
// The species of the broken model of species p.
int UgFixBrokenSpecies(int p);
// Not called: does nothing.
void UgCactusBrk(OBJWORK* objw);
