// ---- Pending: least forms of the fire, smoke and explosion classes whose
// per-area models and tables the area's effect set-up builds. Each block
// holds only what that set-up fills or calls; the classes themselves come
// with the fire effects.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtypes.h"

class CParticleBosshitA {
 public:
  static CBillBoard* ptclModelData;
};

// The boss-hit burst's directions.
class CObjBosshitA {
 public:
  static constexpr int N_SPEED = 125;
  static CFVector* m_speed_tbl;
};

class CObjCoreA {
 public:
  static void Initialize();
};
