// The effect framework's hooks in the game's steps, its per-frame state and
// the full-screen routines effects call while drawing. Effects draw with GS
// context 2.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvtypes.h"
#include "platform/graph/libgraph.h"
#include "system/pad.h"
#include "world/objwork.h"

// The effect package's frame state.
namespace corvy_sys {
extern CFMatrix camrev;       // the camera's inverse rotation
extern CFVector camcheck;     // the camera's position seen last frame
extern CFVector taki_offset;  // waterfall texture scroll, x and y kept at or below 1.0
extern CFVector taki_scroll;  // its change per unpaused frame
extern _objwork* pirwen[2];   // the hero's record in element 0
extern sceGsDrawEnv2* env2;   // context-2 environment of the buffer drawn
extern kPadDATA* kpd0;
extern kPadDATA* kpd1;

// A camera moved further than this between two frames has cut.
constexpr float CUT_DISTANCE = 50.0f;

void Initialize();
void Update();
}  // namespace corvy_sys

// After the frame's object logic, before the camera.
void cvEffectMain(kPadDATA* kpd0, kPadDATA* kpd1);
// Around the effect draw pass.
void cvEff2Begin();
void cvEff2End();
// The effect package's start for the test modes: stage and area set-ups.
void cvEffectInit();
// Alpha of the whole 640 x 224 picture set to alpha; colour and Z kept.
void cvAlphaFill(int alpha);
// Appends an additive full-screen sprite of color (R, G, B, A) to pp. Z
// writes stay masked and the alpha test on for the rest of pp.
void cvScreenFlush(CGifPacket* pp, int* color);
// Appends the effect pass's nine context-2 register writes, closed under
// one A+D tag.
void cvSetEff2GsEnv(CGifPacket* pp);

void cvStageInitA();
void cvStageInitB();
void cvAreaInit();

// The texture-table index that effect texture slot `slot` holds; below 1
// when the stage filled none.
int cvGetTexIndex(int slot);
