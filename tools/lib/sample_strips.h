// The strip particles' band picture (effect texture slot 24): a soft, warm
// band, brightest along its middle row and fading to nothing at its top
// and bottom edges.
#pragma once

#include <vector>

#include "tools/lib/effect_writer.h"

namespace tools {

std::vector<EffectTexture> sample_strip_textures();

}  // namespace tools
