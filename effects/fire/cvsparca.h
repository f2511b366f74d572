// Sparks: a burst of up to 32 points flying out from one point under gravity,
// fading out together, each drawn as a dot with a fading trail of its last
// four screen positions.
#pragma once

#include "effects/fire/cvproc.h"
#include "effects/framework/cvzanzou.h"

// The last N screen positions of a point, newest at m_tailtop: GS x, y, the
// Z word and a flag word (CMimizu<N>::ADC: no drawing kick; INVALID: the
// point did not fit the GS's range).
template <int N>
struct CMimizu : CTrailRing<CIVector, N> {
  static constexpr int ADC = 0x8000;
  static constexpr int INVALID = 0x1;
};

namespace cvsparca {

constexpr int STAT1 = 12;
constexpr int N_MAX = 32;

struct CParticle : CObject {
  CMimizu<4> m_zanzou;
  CFVector m_posi;
  CFVector m_speed;
};

struct CParticleWork : CObjwork<CParticle> {
  CIVector m_color;  // r, g, b, a of every spark; a fades
  float m_gravity;   // added to y speed each frame
  s16 m_alpha;       // taken from m_color.a each frame
};

struct CWork {
  CParticleWork m_pwork;
};
static_assert(sizeof(CParticle) == 128);
static_assert(sizeof(CObjwork<CParticle>) == 16 && sizeof(CWork) == 48);

}  // namespace cvsparca

// Area set-up of the sparks: nothing to build.
void cvInitSparcA(void* buffer);
