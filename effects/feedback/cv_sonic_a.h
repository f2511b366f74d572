// Ring waves: a flat, textured, additive band between two circles that
// grows or shrinks and fades. This file holds the explosion ring, a
// horizontal ring racing outwards (type 11), and the ring drawing every
// ring wave shares.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvtypes.h"

class CObjSonicA {
 public:
  static constexpr s16 STAT1 = 11;
  static constexpr float WIDTH = 400.0f;  // the explosion ring's band
  static constexpr float D_ZOOM = 48.0f;
  static constexpr int D_ALPHA = 2;
  static CSonicModel* modelData;
  static const CvUpdateRow<CObjSonicA> UpdateTable[CV_PHASES];

  CIVector m_color;  // a: the drawn alpha and the life left
  float m_zoom;      // outer radius

  // The area's ring over slot 22.
  static void Initialize();
  void Init(float zoom, int alpha);
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);

  // The scratchpad while a ring is drawn.
  struct SPAD_TYPE : ::SPAD_TYPE {
    CGifPacket::CData buffer[172];
    CSonicModel model;
  };
  // Draws model between the circles lsm[0] and lsm[1] in colour: the
  // texture's alpha used when tcc is 1, alpha test `test`; the effect
  // pass's state restored after.
  static void DrawRing(const CSonicModel* model, CFMatrix* lsm, CIVector* color, u64 test, int tcc);
  // The two radii of a band of width w inside the outer radius, neither
  // below 0.
  static void Radii(float zoom, float width, float* r);
};

typedef CObjectManager<CObjSonicA, CGlobalContainer> CObjSonicAManager;

// An explosion ring at vf.
void cvSetSonicA(float* vf);
