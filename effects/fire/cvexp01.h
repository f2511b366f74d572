// Missile and gun blasts and board-slide flashes: a few flash particles,
// each a fiery streak stretched along a direction plus an expanding glow,
// fading out in 25 frames. Type 15 is the plain flash; type 14 also burns
// what touches its point, like a placed fire.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

class CParticleExp01 : public CObject {
 public:
  CFVector m_posi[2];  // start and end of the streak
  CFVector m_stq[2];   // two fire layers (s, t in [1, 2], ds, dt)
  CIVector m_color;    // r, g, b; the alpha comes from m_alpha
  float m_zoom;        // streak width
  float m_dzoom;       // its growth per frame
  float m_dzoom2;      // the growth's change per frame
  float m_zoom2;       // glow size
  u16 m_alpha;         // 0xff00 at birth
  u16 m_dalpha;        // 0x0a00

  // The streak (mask slot 20, fire slot 19) and the glow (slot 23) of the
  // area.
  static CBillBoardTwin2<64, 64>* ptclModelData;
  static CBillBoard* ptclModelData2;

  // One frame: growth, fade (freed once down to one step) and the layers'
  // scroll.
  void Func();
};
static_assert(sizeof(CParticleExp01) == 128 && offsetof(CParticleExp01, m_color) == 80 &&
              offsetof(CParticleExp01, m_alpha) == 112);

class CObjExp02 : public CObjwork<CParticleExp01> {
 public:
  static constexpr s16 STAT1 = 15;
  static const CvUpdateRow<CObjExp02> UpdateTable[CV_PHASES];

  CFVector m_area;       // spawn box
  CFVector m_direction;  // a particle's streak, start to end (w 0)
  CIVector m_color;
  float m_zoom;    // start width of new particles
  float m_dzoom;   // base growth
  float m_dzoom2;  // growth change per frame
  s16 m_life;      // spawn attempts left
  s16 m_create;    // frames to the next attempt

  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  // The particles fade out; the frame without one frees the block, the
  // object and the record.
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjExp02) == 80 && offsetof(CObjExp02, m_color) == 48 && offsetof(CObjExp02, m_life) == 76);

class CObjExp01 : public CObjExp02 {
 public:
  static constexpr s16 STAT1 = 14;
  static const CvUpdateRow<CObjExp01> UpdateTable[CV_PHASES];

  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
};
