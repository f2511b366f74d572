// The mist boss's data on the sample disc (stage 26, one area, 0x1A00): the
// boss arena of sample_world.h with the moving floor's pieces (sample_boss2.h),
// its placement (the arena's spawners, ordinary walkers to throw and walkers
// of species 23 to carry for a boosted jump); the body (904), the last-phase
// body (906) and the mist belt (905) built of boxes; the mist in effect
// texture slot 34; and the pictures the bosses read from the developer host
// folder ("debugdata/ze_e1.gim" to "ze_e6.gim", "test1.gim" to "test3.gim").
//
// The models' textures lie in GS blocks kBoss6GsFirst to kBoss6GsLast, after
// the moving floor's and clear of the other models' textures on this stage.
#pragma once

#include <map>
#include <vector>

#include "tools/lib/effect_writer.h"
#include "tools/lib/host_files.h"
#include "tools/lib/model_writer.h"
#include "tools/lib/picture.h"
#include "tools/lib/placement_writer.h"

namespace tools {

constexpr int kBoss6BodyModel = 904;
constexpr int kBoss6BeltModel = 905;
constexpr int kBoss6LastModel = 906;
constexpr int kBoss6GsFirst = 0x3690;
constexpr int kBoss6GsLast = 0x369F;  // three models and the carried species

// The body's joints: 0 the root, 1 its centre, 3 the body's hit point, 18 the
// head, 20 the jaw, 9 and 13 the feet, kBoss6LegsBelow below the root.
constexpr int kBoss6Joints = 21;
constexpr double kBoss6LegsBelow = 290;
// The frames of the body's actions 1 to 45 (index 0 not used).
int boss6_motion_frames(int action);

void add_boss6_models(std::map<int, PackModel>& models);

// The mist: 32 x 32, 32-bit, a soft pale ball.
GimPicture boss6_mist_picture();
constexpr int kBoss6MistSlot = 34;
std::vector<EffectTexture> boss6_effect_textures(const std::vector<EffectTexture>& stage_textures);

// The arena's placement with the walkers of species 23 beside the ordinary
// ones.
constexpr int kBoss6CarrySpecies = 23;
PlacementSection boss6_placement();

// The bosses' host pictures, each a 32 x 32 32-bit GIM of its own colour.
std::vector<HostFile> boss_host_files();

}  // namespace tools
