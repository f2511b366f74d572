// Smoke A: a permanent smoke source at a point of the area, started by the
// area's effect data. Large soft puffs rise slowly, drift in +x, spin in the
// screen plane and darken what lies behind them. Like the placed fire it
// waits, frozen, while its box is off screen, and spawns less the further
// the camera is.
#pragma once

#include "effects/fire/cvproc.h"
#include "effects/framework/cvmodel.h"
#include "world/objwork.h"

namespace cvsmokea {

constexpr int STAT1 = 4;
constexpr int N_POOL = 30;
constexpr int SLOT = 21;
constexpr int BATCH = 10;  // puffs a packet holds
// Spawning thins out linearly between these camera distances (the sum of
// the axis distances).
constexpr int NEAR = 1000, FADE = 8000;

struct CParticle : CObject {
  alignas(16) float m_posi[4];
  float m_speed[4];   // per frame
  float m_dspeed[4];  // added to the speed per frame
  float m_zoom, m_dzoom;
  float m_rot, m_drot;  // screen-plane angle and its step
  s16 m_life;           // frames left
  s16 m_count;          // fade-in, 0 to 128 in steps of 4

  void Func();
};
static_assert(sizeof(CParticle) == 96 && offsetof(CParticle, m_zoom) == 64 && offsetof(CParticle, m_life) == 80);

struct CParticleWork : CObjwork<CParticle> {
  alignas(16) int m_color[4];        // r, g, b; w the shift of the life that fades a puff out
  float m_speed0[4], m_speed1[4];    // launch speed and its random part
  float m_dspeed0[4], m_dspeed1[4];  // acceleration and its random part
  s16 m_life0, m_life1;              // life and its random spread
  float m_area;                      // half-width of the spawn square
  s16 m_create;                      // spawn rate near the camera
  s16 m_clip;                        // the last draw saw the source

  // One frame while seen: a spawn test, then every puff's step.
  void Func(_objwork* objw);
  // The spawn rate (of 256) at the camera's distance.
  int Rate(const float* posi) const;
};

struct CWorkSmokeA {
  CParticleWork m_pwork;
};
static_assert(sizeof(CWorkSmokeA) == 112 && offsetof(CParticleWork, m_life0) == 96);

// The record of a smoke source; it adds nothing.
struct CObjSmokeA : _objwork {};
static_assert(sizeof(CObjSmokeA) == sizeof(_objwork));

typedef CBillBoard CPtclModel;
// The model built at area start, and the copy a draw reads.
extern CPtclModel* ptclModelData;
extern CPtclModel* ptclModel;

// The boxes whose sight keeps the source running: the large one, and the
// small one for a camera standing inside the large one.
extern const float vMin[4], vMax[4], vMin2[4], vMax2[4];

// Draws the live puffs, BATCH to a packet, after their environment; the
// packets of puffs sent.
int DrawPuffs(const CParticleWork& pw);

}  // namespace cvsmokea
