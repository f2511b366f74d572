// The flare effect (type 47): fades in, settles to its resting size while
// shedding item sparkles, and fades out once told to finish.
#pragma once

#include "effects/framework/cvobject.h"
#include "effects/framework/cvtypes.h"

class CObjFlaerA {
 public:
  static constexpr s16 STAT1 = 47;
  static constexpr float PRIOLITY = -5.0f;  // depth bias of the disc
  static constexpr float SCALE_MIN = 15.0f;
  static constexpr float SCALE_MAX = 60.0f;
  static const CvUpdateRow<CObjFlaerA> UpdateTable[CV_PHASES];

  CFVector m_speed;       // not used to move the flare
  CIVector m_color[2];    // centre (its alpha the fade level) and rim
  float m_scale;          // radius in world units
  float m_zoom_speed[2];  // radius change a frame: running, finishing
  s16 m_alpha_speed;      // fade change a frame

  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjFlaerA) == 64);

typedef CObjectManager<CObjFlaerA, CGlobalContainer> CObjFlaerAManager;

// Start a flare at posi (null: the record keeps its position); 0 when no
// record or no memory was free. A starts large and shrinks, B stays small
// and grows while finishing.
_objwork* cvSetFlaerA(float* posi);
_objwork* cvSetFlaerB(float* posi);
// Lets the flare fade out by alpha_speed a frame (the scripts pass -1, -2).
void cvDeleteFlaerA(_objwork* objw, int alpha_speed);
void cvLocateFlaerA(_objwork* objw, float* vf);
