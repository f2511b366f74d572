// Fragments: a burst of 32 small flat squares in one colour that fly up and
// out from a point, fall under a given gravity and tumble for 120 frames.
// They draw in the object draw pass, with depth writes, like solid debris.
#pragma once

#include "effects/fire/cvproc.h"

namespace cvhahena {

constexpr int STAT1 = 16;
constexpr int N_PARTICLE = 32;
constexpr s16 LIFE = 120;
constexpr int SLOT = 21;
constexpr float SIZE = 4.0f;
constexpr float SPEED = 12.0f;
constexpr float SPIN = 0.1f;

struct CParticle : CObject {
  CFVector m_posi;
  CFVector m_speed;
  CFVector m_rot;  // about x, y and z, kept in -pi .. pi
};
static_assert(sizeof(CParticle) == 64 && offsetof(CParticle, m_posi) == 16);

struct CParticleWork : CObjwork<CParticle> {
  alignas(16) float m_color[4];  // r, g, b, a of every fragment, truncated when drawn
  float m_gravity;               // added to the y speed every frame
  s16 m_life;                    // frames left for the burst
};

struct CWork {
  CParticleWork m_pwork;
};
static_assert(sizeof(CWork) == 48);

// The square of every fragment, built at the area start.
extern CBillBoard* ptclModelData;
extern CBillBoard* ptclModel;

}  // namespace cvhahena

// A burst at vf (x, y, z) in colour cf (r, g, b, a) falling with gravity.
void cvSetHahenA(float* vf, float* cf, float gravity);
// Area start: the fragments' square.
void cvInitHahenA();
