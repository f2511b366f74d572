// The sample disc's hero models in stage 1's model data pack: the figure
// (47 joints, three sub-models of decreasing detail for the conditions 1, 2
// and 4, one texture, every action 1 to 101), the slider under it in the
// slide modes and the board of stage 1's behind slide.
//
// Their textures lie in GS blocks kHeroGsFirst to kHeroGsLast, inside the
// sample models' range and clear of the other sample models' textures.
#pragma once

#include <vector>

#include "tools/lib/model_writer.h"

namespace tools {

constexpr int kHeroModel = 371;
constexpr int kHeroBoardModel = 372;
constexpr int kHeroSliderModel = 378;

constexpr int kHeroGsFirst = 0x3500;
constexpr int kHeroGsLast = 0x3523;

constexpr int kHeroJoints = 47;
constexpr int kHeroActions = 101;
constexpr int kHeroSliderActions = 68;
constexpr int kHeroBoardActions = 5;

// Actions of the figure that have keys of their own; every other action
// plays the standing pose.
enum : int {
  kHeroIdle = 2,
  kHeroIdleLook = 4,
  kHeroIdleStretch = 5,
  kHeroIdleL2 = 6,
  kHeroIdleL1 = 8,
  kHeroRun = 11,
  kHeroRise = 15,
  kHeroRiseHeld = 16,
  kHeroFall = 29,
  kHeroFallHeld = 30,
  kHeroSpin = 39,
};

std::vector<MotionJoint> hero_joints();
// Action n of the figure (1 to kHeroActions).
ActionData hero_action(int n);

Bytes hero_model();
Bytes hero_slider_model();
Bytes hero_board_model();
// The pack rows of the three models, by model number.
void add_hero_models(std::map<int, PackModel>& models);

}  // namespace tools
