// The area-change wipe and the clear of the area drawing context 2 points at.
#pragma once

#include "platform/graph/libgraph.h"
#include "render/sfxobj.h"

// The clear of the area context 2 points at: 640 x 224 of colour 0, alpha
// 0 and depth 0, the depth test GREATER afterwards.
struct rvWIPE_EFFBC {
  s32 size_clear;
  s32 pad[3];
  sceGifTag gif_clear;
  sceGsClear clear;
} __attribute__((aligned(16)));
static_assert(sizeof(rvWIPE_EFFBC) == 128);

// The effect buffer as a context-2 texture, with the blend and the test of
// the pass that uses it.
struct rvWIPE_DRAWENV {
  s32 size_texenv;
  s32 pad[3];
  sceGifTag gif_texenv;
  sceGsTexEnv2 texenv;
  u_long alpha, alp_addr;
  u_long test, test_addr;
} __attribute__((aligned(16)));
static_assert(sizeof(rvWIPE_DRAWENV) == 128);

extern PsfxMODEL PsfxWipePir;
extern rvWIPE_EFFBC rvWipeEffBC;
extern rvWIPE_DRAWENV rvWipeDrawEnv;

void rvWipeEffBClear();
// One frame of the wipe-out; the frame calls it while the wipe's outtime runs.
void rvDrawWipe();
// Creates the wipe's figure of the hero; once per area with the hero's model.
void rvWipeInit();
// The wipe's projection into the model screen environment.
void rvWipeSetMatrix();
// Adds a / 128 of mid grey to the whole screen (a 0 to 255).
void rvDrawWhiteOut(int a);
// Lays the effect buffer over the screen.
void rvDrawWipeEff();
// Sends the effect buffer's texture environment with the blend and test
// given (normal mode, waited for).
void rvWipeTexEnv(u_long alpha, u_long test);
// The white wash's alpha of a wipe frame.
constexpr int rvWipeWhiteAlpha(int outtime) { return (64 - outtime) / 2; }
