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

// ---- Models built of boxes, the hero's and the bosses': world units, y
// down, facing -z, stored four to a unit (the geometry's scale 1/4).
constexpr double kBoxStored = 4.0;
struct BoxV3 {
  double x, y, z;
};
// An axis-aligned box bound to one joint: centre, half sizes and the
// colour band (0 to 3) of its band texture.
struct BoxPart {
  int joint;
  BoxV3 c, h;
  int band;
};
// One skinned part of boxes, a joint block per box, on the band texture at
// block tbp.
GeomPart boxes_part(const std::vector<BoxPart>& boxes, int tbp);
// A 16 x 16 32-bit texture of four colour bands of four rows each, every
// band with a darker rim.
GmsImage band_texture(int dbp, const std::array<uint32_t, 4>& colours);
// An empty action of a box model: name, length, whether it stops on its
// last frame, blended in over 4 frames, its values in the stored scale.
ActionData box_action(const char* name, int frames, bool stop);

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
