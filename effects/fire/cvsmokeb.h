// Smoke and dust puffs: short-lived camera-facing quads that grow, drift and
// fade, a soft mask carrying two scrolling cloud layers that are subtracted
// from the picture (dark smoke) or added to it (dust). Four effect classes
// share the puff, its update, the draw and the finish phase, and differ in
// when they give birth: a stream (B), a burst (C), a ring (D) and an endless
// source that may follow a point of its caller (E).
#pragma once

#include "effects/fire/cvproc.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

class CParticleSmokeB : public CObject {
 public:
  CFVector m_posi;
  CFVector m_stq[2];  // per cloud layer: x, y the scroll offset in [1, 2], z, w its step
  CFVector m_speed;   // displacement per frame
  float m_dspeed;     // factor on m_speed every frame
  float m_zoom;       // side of the quad
  float m_dzoom;      // growth per frame
  u16 m_alpha;        // opacity, 8.8 (128.0 opaque)
  u16 m_dalpha;       // opacity lost per frame

  // The puffs' model of the area: mask on slot 20, cloud on slot 19.
  static CBillBoardTwin<64, 64>* ptclModelData;

  // One frame: moves, slows, grows and fades; frees itself once its
  // opacity is down to one step or less.
  void Func();
};
static_assert(sizeof(CParticleSmokeB) == 96 && offsetof(CParticleSmokeB, m_speed) == 64 &&
              offsetof(CParticleSmokeB, m_alpha) == 92);

// The stream: one puff every CREATE frames while births are left.
class CObjSmokeB : public CObjwork<CParticleSmokeB> {
 public:
  static constexpr s16 STAT1 = 5;
  static constexpr int CREATE = 4;
  static constexpr u16 D_ALPHA = 288;
  static constexpr float BIG_ZOOM = 30.0f;  // the start side of C's and E's puffs
  static const CvUpdateRow<CObjSmokeB> UpdateTable[CV_PHASES];

  CFVector m_area;       // the birth box around the source
  CIVector m_color;      // r, g, b; a the starting opacity (128 opaque)
  CFVector m_direction;  // ring normal (D)
  u64 m_gs_alpha;        // blend of the cloud layers: 0x52 dark, 0x58 light
  float m_zoom;          // growth scale of a new puff
  CFVector m_speed;      // a new puff's speed; D's ring scale in y
  s16 m_life;            // births left (B), puffs (C)
  s16 m_create;          // frames to the next birth (B)

  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  // Every class's finish: the puffs live out their time, then the block,
  // the object and the record are freed.
  void OnDelete(_objwork* objw);
  // Every class's draw.
  void OnDrEff(_objwork* objw);

  // A puff of side `zoom` at source plus a random offset in the birth box
  // (or plus `ring`, with no offset drawn) with speed `speed`; nothing when
  // the block is full. E's puffs (endless) slow down and fade at a random
  // rate.
  CParticleSmokeB* Birth(const float* source, const CFVector* ring, const CFVector& speed, float zoom, bool endless);
};
static_assert(sizeof(CObjSmokeB) == 112 && offsetof(CObjSmokeB, m_area) == 16 &&
              offsetof(CObjSmokeB, m_gs_alpha) == 64 && offsetof(CObjSmokeB, m_speed) == 80 &&
              offsetof(CObjSmokeB, m_life) == 96);

// The burst: all its puffs in its first frame.
class CObjSmokeC : public CObjSmokeB {
 public:
  static constexpr s16 STAT1 = 6;
  static const CvUpdateRow<CObjSmokeC> UpdateTable[CV_PHASES];
  void OnMain(_objwork* objw);
};

// The ring: LOOP puffs at once on a circle at right angles to m_direction,
// flying outwards.
class CObjSmokeD : public CObjSmokeB {
 public:
  static constexpr s16 STAT1 = 7;
  static constexpr int LOOP = 32;
  static const CvUpdateRow<CObjSmokeD> UpdateTable[CV_PHASES];
  void OnMain(_objwork* objw);
};

// The endless source: one puff every COUNT + 1 frames at *m_posi, or at the
// record's point when m_posi is null, until it is told to stop.
class CObjSmokeE : public CObjSmokeB {
 public:
  static constexpr s16 STAT1 = 8;
  static constexpr int COUNT = 3;
  static const CvUpdateRow<CObjSmokeE> UpdateTable[CV_PHASES];

  alignas(16) EEPtr<CFVector> m_posi;  // after the whole base, as the record lies
  s16 m_count;                         // frames to the next birth
  // The record the source started in: a handle whose record was freed and
  // taken again is told apart by it.
  EEPtr<_objwork> m_owner;

  void OnMain(_objwork* objw);
};
static_assert(sizeof(CObjSmokeE) == 128 && offsetof(CObjSmokeE, m_posi) == 112);
