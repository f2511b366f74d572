// Pick-up flashes: a ring of 16 coloured sprites that spreads out from an
// item's place, spins and fades over 42 updates, with a flare at its centre
// (type 34), and the three nested rainbow rings of the same (type 35). Each
// pick-up makes its own record.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvtypes.h"

class CObjItemptclB {
 public:
  static constexpr s16 STAT1 = 34;
  static constexpr int N_SPRITE = 16;
  static constexpr float DZOOM = 1.5f;  // a single ring's first growth step
  static constexpr int D_ALPHA = 6;
  static CBillBoardSprite* ptclModelData;  // the sprite over slot 17
  static const CvUpdateRow<CObjItemptclB> UpdateTable[CV_PHASES];

  CIVector m_color;             // a: the life left and the blending alpha
  CIVector m_color2[N_SPRITE];  // each sprite's r, g, b
  float m_rot;                  // the spin, in -pi to pi
  float m_drot;                 // not read
  float m_zoom;                 // the radius
  float m_dzoom;                // its growth per update
  float m_roty, m_rotz;         // the tilt of the ring's plane
  float m_scale[N_SPRITE];      // each sprite's size

  // Area start: the sprite model.
  static void Initialize();
  // The spin, radius and tilt, and the sprite sizes (18 draws).
  void InitSub(float dzoom);
  // One colour of the mask for the whole ring.
  void Init(int color);
  // The mask's colour for the flare, the rainbow for the sprites.
  void Init(int color, float dzoom);
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
  // The ring drawn from a copy of it at posi.
  void OnDrEffSub(float* posi);
};
static_assert(offsetof(CObjItemptclB, m_color2) == 16 && offsetof(CObjItemptclB, m_rot) == 272 &&
              offsetof(CObjItemptclB, m_roty) == 288 && offsetof(CObjItemptclB, m_scale) == 296);

class CObjItemptclC {
 public:
  static constexpr s16 STAT1 = 35;
  static constexpr int N_RING = 3;
  static const CvUpdateRow<CObjItemptclC> UpdateTable[CV_PHASES];

  CObjItemptclB m_itemptclB[N_RING];

  // Three rainbow rings growing by 3.0, 4.5 and 6.0.
  void Init(int color);
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
};

typedef CObjectManager<CObjItemptclB, CGlobalContainer> CObjItemptclBManager;
typedef CObjectManager<CObjItemptclC, CGlobalContainer> CObjItemptclCManager;

// The rainbow of the three-ring flash: red, yellow, green, blue and back,
// four steps each.
extern const CIVector itemptcl_rainbow[CObjItemptclB::N_SPRITE];
