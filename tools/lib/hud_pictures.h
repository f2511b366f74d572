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
// The boss HUD's plate: the lower half (rows 128 to 255) of the 512 x 256
// 4-bit texture at DV_HUD_PLATE_TBP, whose upper half holds the heart
// panel, and its palette at DV_HUD_PLATE_CBP. The plate's 384 x 56 texels
// from row 160 frame a clear window where the boss gauge shows.
std::vector<GmsImage> boss_plate_images();
// The palette index of the plate's texel (u, v); 0 is clear.
int boss_plate_texel(int u, int v);
// The plate's window: texels [u0, u1) x [v0, v1) are clear.
struct PlateWindow {
  int u0, u1, v0, v1;
};
constexpr PlateWindow kBossPlateWindow = {20, 318, 172, 212};
// The palette index each texel of a digit's cell holds (0 clear).
int hud_digit_texel(int digit, int x, int y);
void add_hud_models(std::map<int, PackModel>& models);

}  // namespace tools
