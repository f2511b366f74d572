// ---- Pending: least forms of the environment effect classes whose
// per-area models and singletons the area's effect set-up builds or
// clears. Each block holds only what that set-up fills or calls; the
// classes themselves come with the environment effects.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvreflection.h"
#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

void cvInitHamonA();

class CParticleTsumujiA {
 public:
  static CBillBoardSprite* ptclModelData;
};

class CParticleKiryuA {
 public:
  static CBillBoard* ptclModelData;
};

class CObjKiryuA {
 public:
  static _objwork* m_objw;
};

class CParticleHoushiA {
 public:
  static CBillBoardSprite* ptclModelData;
};

class CObjHoushiA {
 public:
  static _objwork* m_objw;
};

class CParticleBubbleA {
 public:
  static CBillBoardSprite* ptclModelData;
};

// Four billboards.
class CParticleKazeA {
 public:
  static CBillBoard* ptclModelTable;
};
