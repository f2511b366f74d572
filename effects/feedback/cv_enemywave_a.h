// Camera-facing ring waves: the break ring that bursts outwards from a point
// while its band narrows (type 25, also the bubble ring), and the catch ring
// that contracts onto a caught enemy while its band widens (type 27).
#pragma once

#include "effects/feedback/cv_sonic_a.h"

class CObjEbWaveA : public CObjSonicA {
 public:
  static constexpr s16 STAT1 = 25;
  static CSonicModel* modelData;  // two rings: over slot 11 and over slot 22
  static const CvUpdateRow<CObjEbWaveA> UpdateTable[CV_PHASES];

  s8 m_texture;            // the ring of modelData drawn
  float m_width;           // band; inner radius = m_zoom - m_width
  EEPtr<CFVector> m_posi;  // the centre

  static void Initialize();
  void Init(CFVector* posi, float zoom, CIVector* color, float width, int tex);
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};

class CObjEcWaveA : public CObjEbWaveA {
 public:
  static constexpr s16 STAT1 = 27;
  static const CvUpdateRow<CObjEcWaveA> UpdateTable[CV_PHASES];

  EEPtr<_objwork> m_mochifuku;  // what the hero held at the last update

  void Init(CFVector* posi, float zoom);
  void OnMain(_objwork* objw);
};

typedef CObjectManager<CObjEbWaveA, CGlobalContainer> CObjEbWaveAManager;
typedef CObjectManager<CObjEcWaveA, CGlobalContainer> CObjEcWaveAManager;

// Row 0 the break ring's colour, row 1 the bubble ring's.
extern CIVector effect_color[2];

// A break ring at a copy of vf.
void cvSetEbWaveA(float* vf);
// A bubble ring of size scale at a copy of vf.
void cvSetShabonWave(float* vf, float scale);
// A catch ring following the vector vf itself.
void cvSetEcWaveA(float* vf);
