// Strip particles: an emitter that at random moments releases curved bands
// around its point, each a piece of a dome turned at a random angle that
// grows outwards and upwards as it fades, drawn as one additive textured
// strip whose end columns are transparent. It ends when its last band has
// faded.
#pragma once

#include "effects/fire/cvproc.h"

namespace cvshougrda {

constexpr int STAT1 = 17;
constexpr int N_PARTICLE = 32;
constexpr s16 CREATE = 48;  // of 256: the release chance a frame
constexpr int SLOT = 24;
constexpr int COLUMNS = 10, RINGS = 2;
constexpr s16 ALPHA = 127;

struct CParticle : CObject {
  CFVector m_posi;
  float m_zoom[2];   // radius (x and z), height (y)
  float m_dzoom[2];  // their growth a frame
  float m_rot;       // about y
  s16 m_alpha;

  // One frame: grows and fades; freed below 4.
  void Func();
};
static_assert(sizeof(CParticle) == 64 && offsetof(CParticle, m_posi) == 16);

struct CParticleWork : CObjwork<CParticle> {
  float m_area;  // half the edge of the cube bands start in
  s16 m_life;    // bands still to release, less one
  s16 m_create;
};

struct CWork {
  CParticleWork m_pwork;
};
static_assert(sizeof(CWork) == 24);

// Two rings of ten points over 101.25 degrees of a unit dome: the equator
// and the ring 22.5 degrees above it (ring j's point i at 10 j + i).
struct CShougrdModel {
  CFVector m_point[RINGS * COLUMNS];
  u64 m_tex0;
  s16 m_texid;
};
static_assert(sizeof(CShougrdModel) == 336);

extern CShougrdModel* shougrdModelData;
extern CShougrdModel* shougrdModel;

}  // namespace cvshougrda

// An emitter at vf releasing life + 1 bands within +-area of it.
void cvSetShougrdA(float* vf, short life, float area);
// Area start: the band model on slot 24.
void cvInitShougrdA();
