// The first boss's data on the sample disc (stage 21): the models that ride
// on its body (head, nail, weak point) and the tops it throws, all built of
// boxes with actions 1 to 6 each, and the picture its surface is textured
// with in the textured draw modes (texture-table row 13 of the stage).
//
// The models' textures lie in GS blocks kBoss1GsFirst to kBoss1GsLast,
// inside the sample models' range and clear of the other models' textures.
#pragma once

#include <map>
#include <vector>

#include "tools/lib/effect_writer.h"
#include "tools/lib/model_writer.h"
#include "tools/lib/picture.h"

namespace tools {

constexpr int kBoss1HeadModel = 908;
constexpr int kBoss1NailModel = 909;
constexpr int kBoss1WeakModel = 910;
constexpr int kBoss1TopModel = 911;

constexpr int kBoss1GsFirst = 0x3600;
constexpr int kBoss1GsLast = 0x360F;

constexpr int kBoss1Actions = 6;
// What the actions show. The head: 1 moves and chews, 2 holds still, 3
// opens its mouth wide, 4 spits (snaps shut and opens again), 5 closes it, 6
// bites once. The nail: 1 flexes, 2 unfolds, 3 folds. The weak point: 2
// pulses. The top: 2 spins slowly, 3 spins fast and wobbles. Every other
// action holds the model's rest pose.
enum { kBoss1HeadMove = 1, kBoss1HeadStill, kBoss1HeadOpen, kBoss1HeadSpit, kBoss1HeadClose, kBoss1HeadBite };
enum { kBoss1NailFlex = 1, kBoss1NailGrow, kBoss1NailShrink };
enum { kBoss1WeakPulse = 2 };
enum { kBoss1TopSlow = 2, kBoss1TopFast };

// The four models' pack rows, by model number.
void add_boss1_models(std::map<int, PackModel>& models);

// The surface picture: 64 x 64, 32-bit, looked up by the surface normal
// (s from its x, t from its y), grey about 0x80 so that it modulates the
// surface colour, lighter where the normal faces up and to the left.
GimPicture boss1_surface_picture();
// The texture-table row the surface reads, and the effect textures of the
// boss stage: the sample stage's (those that fit below that row), spare
// pictures, then the surface picture, so that it lands on that row (row 0
// holds the debug font).
constexpr int kBoss1SurfaceRow = 13;
std::vector<EffectTexture> boss1_effect_textures(const std::vector<EffectTexture>& stage_textures);

}  // namespace tools
