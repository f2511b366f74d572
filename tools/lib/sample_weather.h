// The explosion dome's and the thunderstorm's effect pictures: slot 12, a
// bright pattern the dome scrolls over its rings, and slot 18, the bolt's
// strip, white down its middle and fading to its edges.
#pragma once

#include <vector>

#include "tools/lib/effect_writer.h"

namespace tools {

std::vector<EffectTexture> sample_weather_textures();

}  // namespace tools
