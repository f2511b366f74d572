// Stage 1's pictures of the catch and break effects: the bubble (slot 0,
// drawn with its alpha), the six debris pieces (slots 5 to 10), the soft
// band of the break and catch rings and the switch rings (slot 11), the
// arcs' jagged streak (slot 18, tiling along a strip), the ring band of the
// explosion and bubble rings (slot 22, with its alpha), the bubble sphere's
// skin (slot 35) and the aura's soft ring (slot 39). A ring's band runs
// across a picture's width, inner edge left; along the ring the picture
// repeats.
#pragma once

#include <vector>

#include "tools/lib/effect_writer.h"

namespace tools {

std::vector<EffectTexture> sample_feedback_textures();

}  // namespace tools
