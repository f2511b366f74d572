// ---- Pending: least forms of the fire, smoke and explosion classes whose
// per-area models and tables the area's effect set-up builds. Each block
// holds only what that set-up fills or calls; the classes themselves come
// with the fire effects.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtypes.h"

class CParticleHanabiB {
 public:
  static CBillBoardSprite* ptclModelData;
};

// The fireworks' burst directions: rings of a unit sphere.
class CObjHanabiA {
 public:
  static constexpr int N_SPEED = 106;
  static CFVector* m_speed_tbl;
};

void cvInitHahenA();
void cvInitShougrdA();
void cvInitFireSP();
