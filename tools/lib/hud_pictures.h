// The HUD's pictures and models, drawn by our tools: the heart panel, the
// counter panel and the digits 0 to 9 as 4-bit pictures with 32-bit palettes
// where render/hud.h reads them (they travel in the front end's common pack
// of the resident system data), and the HUD models 819 (lives), 820 (heart)
// and 821 (dream piece) of stage 1's model pack.
#pragma once

#include <map>
#include <vector>

#include "tools/lib/gms_writer.h"
#include "tools/lib/model_writer.h"

namespace tools {

// The HUD models' textures, 16 x 16 32-bit each, from this block on.
constexpr int kHudModelGsFirst = 0x2700;

// The pictures and their palettes.
std::vector<GmsImage> hud_images();
// The palette index each texel of a digit's cell holds (0 clear).
int hud_digit_texel(int digit, int x, int y);
void add_hud_models(std::map<int, PackModel>& models);

}  // namespace tools
