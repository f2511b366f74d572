// ---- Pending: least forms of the feedback effect classes whose per-area
// models and tables the area's effect set-up builds. Each block holds only
// what that set-up fills or calls; the classes themselves come with the
// feedback effects.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtypes.h"

void cvInitJigen();

void cvInitKazedamaA();

class CParticleJetimoA {
 public:
  static CSonicModel* ptclModelData;
};

// The stones' start velocities, drawn anew at every area start.
class CObjRazodStoneA {
 public:
  static constexpr int N_SPEED = 336;
  static CFVector m_speed_table[N_SPEED];
};

class CParticleOuguA {
 public:
  static CBillBoard* ptclModelData;
};

class CParticleBuppyB {
 public:
  static CBillBoard* ptclModelData;
};

// Three billboards.
class CParticleBuppyStoneA {
 public:
  static CBillBoard* ptclModelTable;
};
