// The second boss's data on the sample disc (stage 22, one area, 0x1600):
// the boss arena of sample_world.h, whose route 0 is the closed loop about
// the origin the boss rolls on, with the arena's 16 camera records, light
// set, placement (walkers to catch, the four spawners); the boss's six
// models and the dropped item's built of boxes; the smoke puff of stage 23
// in effect-texture slot 28; and the stage sound bank (sample_sounds.h)
// with a tone for each of the boss's sound words.
//
// Also the moving floor's three pieces (texture image, object model, hit
// grid), which the boss stage of stage 26 carries in its data.
//
// The models' textures lie in GS blocks kBoss2GsFirst to kBoss2GsLast,
// inside the sample models' range and clear of the other models' textures
// on this stage.
#pragma once

#include <map>
#include <vector>

#include "tools/lib/model_writer.h"

namespace tools {

constexpr int kSampleBoss2Stage = 22;

constexpr int kBoss2BodyModel = 927;
constexpr int kBoss2ArmoredModel = 928;
constexpr int kBoss2ShellModel = 929;
constexpr int kBoss2AnchorModel = 931;
constexpr int kBoss2ChainModel = 932;
constexpr int kBoss2ArmorModel = 933;
constexpr int kBoss2ItemModel = 656;

constexpr int kBoss2GsFirst = 0x3660;
constexpr int kBoss2GsLast = 0x367B;

// The frames of the body's actions 1 to 33, the armoured model's 1 to 30
// and the walking armour's 1 to 4 (index 0 not used), all different within
// a model. The rocket's top (11) and the hops fit their flights; the clone's
// end of the clown routine (21) is shorter than the boss's (24), so that the
// clones wait for the shuffle before the boss starts it; the armour's arrival
// (32) lasts past 150 frames; the big jump's actions 8 and 9 end while it
// rises and 11 before it lands.
constexpr int kBoss2BodyFrames[34] = {0,  40,  20, 24, 41, 45, 16, 30, 18, 36, 50, 61, 22, 48, 28, 26,  19,
                                      84, 110, 33, 35, 29, 37, 43, 47, 21, 23, 25, 31, 27, 60, 34, 170, 38};
constexpr int kBoss2ArmoredFrames[31] = {0,  40, 42, 44, 12, 14, 15, 13, 20, 26, 17, 30, 19, 24, 11, 9,
                                         10, 8,  21, 27, 18, 31, 23, 25, 35, 29, 32, 36, 33, 37, 34};
constexpr int kBoss2ArmorFrames[5] = {0, 40, 22, 26, 30};

void add_boss2_models(std::map<int, PackModel>& models);

// The stage programs the boss's sound words name: 37 (notes 0 to 11) and 38
// (notes 0 to 10).
constexpr int kBoss2SoundProgramA = 37;
constexpr int kBoss2SoundProgramB = 38;
constexpr int kBoss2SoundNotes = 12;

// The moving floor: a round platform of radius kYukaRadius, its top at
// local y 0, its texture at GS block kYukaGs; entries 0, 1 and 2 of pack
// DATA_DORVA of stage 26's second data file.
constexpr int kSampleBoss6Stage = 26;
constexpr double kYukaRadius = 120;
constexpr int kYukaGs = 0x3680;
Bytes yuka_gms();
Bytes yuka_vpo();
Bytes yuka_hit_map();
// The three as that pack.
Bytes yuka_pack();

}  // namespace tools
