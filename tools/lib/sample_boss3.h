// The third boss's data on the sample disc (stage 23, one area, 0x1700): the
// boss arena of sample_world.h, whose route 0 is its closed loop (the boss
// keeps 192 units from the loop's start on either side), with the arena's
// camera records, light set and placement (walkers to catch, the four
// spawners); the boss's six models built of boxes; a smoke puff of its own
// in effect-texture slot 28 for the homing shots; and the stage sound bank
// (sample_sounds.h) with a tone for each of the boss's sound words.
//
// The models' textures lie in GS blocks kBoss3GsFirst to kBoss3GsLast,
// inside the sample models' range and clear of the other models' textures
// on this stage.
#pragma once

#include <map>
#include <vector>

#include "tools/lib/effect_writer.h"
#include "tools/lib/model_writer.h"
#include "tools/lib/picture.h"

namespace tools {

constexpr int kSampleBoss3Stage = 23;

constexpr int kBoss3TiresModel = 900;  // the tyre set under the body
constexpr int kBoss3HomingModel = 901;
constexpr int kBoss3TireModel = 902;  // one tyre
constexpr int kBoss3VernierModel = 903;
constexpr int kBoss3BodyModel = 934;
constexpr int kBoss3CoreModel = 935;

constexpr int kBoss3GsFirst = 0x3640;
constexpr int kBoss3GsLast = 0x3657;

// The frames of the body's and the vernier's actions 1 to 15 (index 0 not
// used), all different. 1 holds still, 2 idles (loops), 3 crouches, 4
// springs up, 5 hangs, 6 lands, 7 settles, 8 is struck, 9 recovers, 10 to 14
// aim, open, fire and close the launchers, 15 hovers (loops). The fall of a
// jumping volley (70 frames) holds actions 10, 12 and 13 with room.
constexpr int kBoss3MotionFrames[16] = {0, 40, 48, 14, 22, 18, 10, 26, 30, 16, 12, 20, 15, 11, 24, 36};
// The tyre set's action 2 (the tyres come out) lasts longer than the 51
// frames before the tyres spin up; its action 1 rolls (loops).
constexpr int kBoss3TiresOutFrames = 80;

void add_boss3_models(std::map<int, PackModel>& models);

// The shots' smoke puff: 32 x 32, 32-bit, a soft blue-grey ball.
GimPicture boss3_smoke_picture();
constexpr int kBoss3SmokeSlot = 28;
// The stage's effect textures: the sample stage's and the smoke in slot 28.
std::vector<EffectTexture> boss3_effect_textures(const std::vector<EffectTexture>& stage_textures);

// The stage program the boss's sound words name, and the notes they play.
constexpr int kBoss3SoundProgram = 39;
constexpr int kBoss3SoundNotes = 13;  // notes 0 to 12

}  // namespace tools
