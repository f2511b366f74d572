// Fire B: a standing flame, a column of sprites rising from a small square,
// drawn as a soft mask with two scrolling colour layers added through it.
// The same code runs a pure effect (effect family, type 3, burning until the
// area ends) and the placed hazard of the enemy placement (family 3, type
// 0x4000), which hurts what touches it and removes itself when the hero is
// far away.
#pragma once

#include "effects/fire/cvproc.h"
#include "effects/framework/cvmodel.h"

// The range a placed object stays alive in, as the placement spawner writes
// it at the head of the object's work.
struct UGZ_DIST {
  s16 xzdis;  // horizontal, whole units
  s16 ydis;   // vertical
};
static_assert(sizeof(UGZ_DIST) == 4);

namespace cvfireb {

constexpr int STAT1 = 3;
constexpr int HAZARD_STAT1 = 0x4000;
constexpr int N_POOL = 24;
constexpr int MASK_SLOT = 20, FIRE_SLOT = 19;

struct CParticle0 : CObject {
  CFVector m_posi;
  CFVector m_speed;
  CFVector m_dspeed;
  CIVector m_color;   // R, G, B, A
  CIVector m_dcolor;  // per frame
  CFVector m_stq[2];  // two scroll layers (s, t, ds, dt)
  CFVector m_zoom;    // y is the drawn size
  float m_rot, m_drot, m_neji;
  s16 m_life;  // frames left

  // One frame of the particle; frees it once its life is below 0.
  void Func();
};
static_assert(sizeof(CParticle0) == 160);

struct CParticleWork0 : CObjwork<CParticle0> {
  CIVector m_color, m_dcolor;
  CFVector m_speed, m_speed_max, m_speed_min, m_speed_delta;
  CFVector m_dspeed, m_dspeed_max, m_dspeed_min, m_dspeed_delta;
  s16 m_life;  // particle life, 1/16 frame
  float m_scale;
  float m_area;
  s16 m_create;
  s16 m_clip;  // the last draw saw the emitter's box

  void Init(const CVector<int>* color, const CVector<int>* dcolor, const CVector<float>* speed_max,
            const CVector<float>* speed_min, const CVector<float>* dspeed_max, const CVector<float>* dspeed_min,
            short life_max, float area, short create, float scale);
  // One emitter frame while the box was seen: flare-ups, a spawn test, then
  // every particle's step.
  void Func(_objwork* objw);
};
static_assert(sizeof(CParticleWork0) == 192);

struct CWorkFireB {
  UGZ_DIST dist;
  // What the hit test reads as an enemy's species sits at byte 14: kept 0,
  // so thrown enemies touching the fire are marked and never tame.
  s16 m_rsv[6];
  CParticleWork0 m_pwork0;
};
// The pool starts at byte 16; the species word is m_rsv[5], at byte 14.
static_assert(sizeof(UGZ_DIST) + sizeof(CWorkFireB::m_rsv) == 16 && alignof(CParticleWork0) == 16);
static_assert(sizeof(CWorkFireB) == 208);

// One settings column of the emitter.
struct CSetting {
  int color[4], dcolor[4];
  float speed_max[4], speed_min[4], dspeed_max[4], dspeed_min[4];
  short life_max;
  float area;
  short create;
  float scale;
};
// The default (the set function's and the placed hazard's), then kinds 0,
// 1 and 2.
extern const CSetting SETTINGS[4];

typedef CBillBoardTwin<64, 64> CPtclModel;
extern CPtclModel* ptclModelData;
extern CPtclModel* ptclModel;

}  // namespace cvfireb
