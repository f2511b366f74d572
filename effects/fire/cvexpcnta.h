// The explosion controller: a preset record of sub-blasts and sparks, and
// the record (effect type 9) that starts the pieces on a fixed timeline:
// dome, sparks and particle clouds at once, the ring wave at frame 8, its
// own end at frame 16.
#pragma once

#include <cstddef>

#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

struct EXP_DATA_EXP00 {
  CFVector m_posi;  // offset from the explosion point, w 1
  float m_area;     // spread of its particles
  s16 m_num;        // spawn tests of its particles
};
struct EXP_DATA_SPARC {
  CIVector m_color;
  float m_gravity;
  s16 m_num;    // sparks a shower
  s16 m_alpha;  // alpha step a frame
};
struct EXP_DATA {
  static constexpr int N_EXP = 10;
  EXP_DATA_EXP00 m_exp[N_EXP];
  s16 m_expnum;
  EXP_DATA_SPARC m_sparc[1];
};
static_assert(sizeof(EXP_DATA_EXP00) == 32 && sizeof(EXP_DATA_SPARC) == 32 && sizeof(EXP_DATA) == 368 &&
              offsetof(EXP_DATA, m_expnum) == 320 && offsetof(EXP_DATA, m_sparc) == 336);

namespace cvexpcnta {
constexpr s16 STAT1 = 9;
constexpr int RING_FRAME = 8;
constexpr int END_FRAME = 16;
// The thunder strike's preset: a bolt between two fixed points and a fire
// at its foot.
constexpr int STRIKE = 512;
}  // namespace cvexpcnta

// A controller at vf (four words) running the preset objw2, which it owns
// from then on; nothing when no record is free.
void cvSetExpcntA(float* vf, EXP_DATA* objw2);
