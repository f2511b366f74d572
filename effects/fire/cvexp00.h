// Explosion particles: for a while after the start, glowing flashes at
// random points of a box around the effect's point, each growing fast,
// slowing, fading out and showing a fire texture scrolling through a soft
// mask; every new flash throws two sparks, and every tenth flash over all
// these effects keys a sound.
#pragma once

#include "effects/fire/cvproc.h"
#include "effects/framework/cvmodel.h"

namespace cvexp00 {

constexpr int STAT1 = 13;
constexpr int N_POOL = 32;
constexpr int CREATE = 48;  // spawn rate of 256
constexpr int MASK_SLOT = 20, FIRE_SLOT = 19;
// The explosion sound, keyed every tenth particle.
constexpr u64 SOUND = 0x001900C800A0A401ull;

struct CParticle : CObject {
  CFVector m_posi;
  CFVector m_stq[2];  // per texture layer s, t in [1, 2] and their steps
  float m_zoom;       // side of the square
  float m_dzoom;      // growth per frame
  s16 m_alpha;        // 127 at birth

  // One frame: growth, fade (freed below 4) and the layers' scroll.
  void Func();
};

struct CParticleWork : CObjwork<CParticle> {
  CFVector m_area;  // spawn box size in x, y, z
  float m_zoom;     // base growth of new particles
  s16 m_life;       // spawn tests left
  s16 m_create;     // spawn rate

  // One main frame: a spawn test, then every particle's step.
  void Func(_objwork* objw);
};

struct CWork {
  CParticleWork m_pwork;
};
static_assert(sizeof(CParticle) == 80);
static_assert(sizeof(CObjwork<CParticle>) == 16 && sizeof(CWork) == 48);

typedef CBillBoardTwin<64, 64> CPtclModel;
// The model built at area start, and the copy a draw reads.
extern CPtclModel* ptclModelData;
extern CPtclModel* ptclModel;
// Particles emitted since start-up over all effects, modulo 10.
extern int count;

}  // namespace cvexp00
