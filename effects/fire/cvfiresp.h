// The special fire: one fixed fire pit drawn with a glow that rises above
// it. The pit's flames are drawn at a fixed world point, a soft alpha mask
// is written up the walls of an invisible box above it, the finished
// picture is shrunk into a 128 x 128 work picture, smeared upwards with a
// fading copy of the last frame's, and added back over the screen through
// the mask. It uses two areas of graphics memory of its own (page 0xB4 and
// block 0x3600), which nothing else may use while it runs.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvtypes.h"

// The pit's square: corners at +-0.5, the flame picture repeating twice
// across it.
struct CFireSPModel {
  CFVector m_point[4];
  CFVector m_texel[4];
  u64 m_tex0;  // effect texture slot 19
  u64 m_reserve;
};
static_assert(sizeof(CFireSPModel) == 144);

extern CFireSPModel* FireSPModel;

struct SPAD_TYPE_FIRE_SP {
  CGifPacket::CData buffer[2][384];
  CFMatrix lsm0;  // the lower square
  CFMatrix lsm1;  // the upper square
  CGifPacket packet;
  CFireSPModel model;
  s32 flip;
};
static_assert(sizeof(SPAD_TYPE_FIRE_SP) == 12592 && offsetof(SPAD_TYPE_FIRE_SP, model) == 12432);

// Area start: the pit's model.
void cvInitFireSP();
// One frame of the pit and its glow, in the effect pass.
void cvDrawFireSP();
