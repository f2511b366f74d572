// Waterfall models: a ready-made strip model of the area's model pack
// ("tak") drawn as a fixed model whose texture slides by the effects'
// shared waterfall offset, so that the water flows while the game runs.
#pragma once

#include "effects/framework/cvfixmodel.h"

class CObjTakiB : public CObjFixedModel {
 public:
  // The fixed model's effect type and phases.
  static constexpr s16 STAT1 = CObjFixedModel::STAT1;
  static const CvUpdateRow<CObjTakiB> UpdateTable[CV_PHASES];

  // Every group with its texture shifted by the waterfall offset and its
  // normals turned by the camera for the view fade.
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjTakiB) == sizeof(CObjFixedModel));
