// The front end's pictures, drawn by our tools where frontend/lmgimplace.h
// places them: the six fonts, the plate bodies, the window pieces and the
// marks of the common pack (entry 7 of the resident system data), and the
// front-end stages' 2D packs (entry 7 of their phase-0 files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/lib/gms_writer.h"

namespace tools {

// A sheet of lmgimplace.h as palette indices, one byte a texel.
struct PictureSheet {
  explicit PictureSheet(int sheet);
  int sheet;
  int w, h;
  std::vector<uint8_t> index;
  void set(int x, int y, int i) { index[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(i); }
  int at(int x, int y) const { return index[static_cast<size_t>(y) * w + x]; }
  // Rows 0 to rows - 1 as one image of the sheet's storage mode.
  GmsImage image(int rows) const;
};

// A 16-colour palette of 32-bit colours (red in the low byte, alpha 0x80
// opaque) as the image that loads it at palette `pal` of lmgimplace.h.
GmsImage palette_image(int pal, const std::vector<uint32_t>& colours);

// The common pictures: their palettes, then sheets A and B.
std::vector<GmsImage> frontend_common_images();
// The common pack: an FHM container whose entry 0 is one GMS chain of the
// common pictures followed by `others` (pictures of other subsystems that
// the same upload restores).
std::vector<uint8_t> frontend_common_pack(const std::vector<GmsImage>& others = {});
// A 256-colour palette as the image that loads it at palette `pal`.
GmsImage palette256_image(int pal, const std::vector<uint32_t>& colours);
// The boot stage's pictures by pack entry: the title picture GIM_LOGO, the
// logo GIM_PBYORT and the cloud layers GIM_KUMO1 and GIM_KUMO2, each with
// its palette first.
std::vector<std::vector<GmsImage>> frontend_title_images();
// The boot stage's 2D pack: one chain of those an entry.
std::vector<uint8_t> frontend_title_pack();
// The house's music buttons GIM_MOM0007 to GIM_MOM0010 with their palette.
std::vector<GmsImage> frontend_house_images();
// The 2D pack of the other front-end stages (save, vision over, world map,
// house): the boot stage's entries, then the house pictures in entry 4.
std::vector<uint8_t> frontend_house_pack();

}  // namespace tools
